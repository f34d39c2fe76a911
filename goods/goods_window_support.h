#pragma once
// What the category and product windows share: their message title, the save-error text, and
// the button states of their edit modes.
#include <QString>
#include <initializer_list>

class QWidget;

namespace platform::db {
class Error;
}

namespace tillora {

inline const QString kGoodsTitle = QStringLiteral("QuenloTillora");

// "错误代码：<number>\r\n<description>\r\n保存数据时发生错误。"
QString saveErrorText(const platform::db::Error &error);
void showSaveError(const platform::db::Error &error, QWidget *parent);

// Idle: the command buttons enabled and 保存 disabled; editing: the other way round.
void setEditButtons(std::initializer_list<QWidget *> commands, QWidget *save, bool editing);

} // namespace tillora
