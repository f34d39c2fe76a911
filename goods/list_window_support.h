#pragma once
// What the ledger and stock list windows share: report columns as shares of the list's width,
// and the print of the list under the business name.
#include <QString>
#include <initializer_list>

class QLineEdit;
class QWidget;

namespace platform::ui {
class ListView;
}

namespace tillora {

struct ListColumn {
    const char *caption;
    int divisor;  // the column's width is the list's width divided by it
};
// The report columns of a list window: the first left-aligned, the others centred.
void addListColumns(platform::ui::ListView *list, std::initializer_list<ListColumn> columns);

// Gives up topmost, puts the business name ([qjbzl] 单位名称) into nameBox, titles the report
// with it followed by title and opens the modal preview of the list.
void printListReport(QWidget *window, platform::ui::ListView *list, QLineEdit *nameBox, const QString &title);

} // namespace tillora
