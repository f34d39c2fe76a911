/*
 * Gives a list its report columns and prints it under the business name. addListColumns reads the
 * list's width once, so the list must be laid out before the call. printListReport sets the
 * headline on the print job first, because PrintPage is not given it as an argument.
 */
#include "goods/list_window_support.h"

#include <QLineEdit>

#include "common/config_settings.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"

namespace tillora {

void addListColumns(platform::ui::ListView *list, std::initializer_list<ListColumn> columns)
{
    using platform::ui::ListView;
    const double width = list->widthTwips();
    bool first = true;
    for (const ListColumn &column : columns) {
        // In a list 7000 twips wide, divisor 7 gives a column of 1000.
        list->addColumnHeader(QString::fromUtf8(column.caption), width / column.divisor,
                              first ? ListView::lvwColumnLeft : ListView::lvwColumnCenter);
        first = false;
    }
}

void printListReport(QWidget *window, platform::ui::ListView *list, QLineEdit *nameBox, const QString &title)
{
    platform::ui::setTopmost(window, false);
    nameBox->setText(common::readSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称")));
    printJob().PrintHeadline = nameBox->text() + title;
    GridPrintClass().PrintPage(list, true, QStringLiteral("ListView"), QString());
}

} // namespace tillora
