#pragma once
// What the category and product windows share: their message title, the save-error text, and
// the button states of their edit modes.
#include <QString>
#include <initializer_list>

class QFrame;
class QPushButton;
class QWidget;

namespace platform::db {
class Error;
}

namespace tillora {

inline const QString kGoodsTitle = QStringLiteral("QuenloTillora");

// "错误代码：<number>\r\n<description>\r\n保存数据时发生错误。"
QString saveErrorText(const platform::db::Error &error);
void showSaveError(const platform::db::Error &error, QWidget *parent);
// A save that failed: a unique index refusing the row (another counter saved the same name or
// code first) shows the window's duplicate message, anything else the save error.
void showSaveFailure(const platform::db::Error &error, const QString &duplicateMessage, QWidget *parent);

// The controls both windows are built from: a captioned picture button and the light-yellow frame.
QPushButton *pictureButton(const QString &name, const QString &caption, QWidget *parent);
QFrame *yellowFrame(const QString &name, QWidget *parent);

// Idle: the command buttons enabled and 保存 disabled; editing: the other way round.
void setEditButtons(std::initializer_list<QWidget *> commands, QWidget *save, bool editing);

} // namespace tillora
