#include "goods/goods_window_support.h"

#include <QWidget>

#include "platform/db/error.h"
#include "platform/ui/message_box.h"

namespace tillora {

QString saveErrorText(const platform::db::Error &error)
{
    return QStringLiteral("错误代码：") + QString::number(error.number()) + QStringLiteral("\r\n") + error.text()
         + QStringLiteral("\r\n保存数据时发生错误。");
}

void showSaveError(const platform::db::Error &error, QWidget *parent)
{
    platform::ui::messageBox(saveErrorText(error), platform::ui::OKOnly, QStringLiteral("Tillora"), parent);
}

void setEditButtons(std::initializer_list<QWidget *> commands, QWidget *save, bool editing)
{
    for (QWidget *button : commands)
        button->setEnabled(!editing);
    save->setEnabled(editing);
}

} // namespace tillora
