#pragma once
// What the category and product windows share: their message title, the save-error text, and
// the button states of their edit modes.
#include <QString>
#include <QPointer>
#include <initializer_list>

#include "platform/db/connection_lease.h"
#include "platform/ui/caption_icons.h"

class QFrame;
class QPushButton;
class QWidget;

namespace platform::db {
class Error;
}

namespace tillora {

class Module1;

inline const QString kGoodsTitle = QStringLiteral("QuenloTillora");

// "错误代码：<number>\r\n<description>\r\n保存数据时发生错误。"
QString saveErrorText(const platform::db::Error &error);
void showSaveError(const platform::db::Error &error, QWidget *parent);
// A save that failed: a unique index refusing the row (another counter saved the same name or
// code first) shows the window's duplicate message, anything else the save error.
void showSaveFailure(const platform::db::Error &error, const QString &duplicateMessage, QWidget *parent);

// The controls both windows are built from: a captioned picture button and the light-yellow frame.
using platform::ui::pictureButton;
QFrame *yellowFrame(const QString &name, QWidget *parent);

// What a goods window holds while it is open: its lease of the program's connection, taken
// from config.ini, and the main window kept disabled. Given back once, when the window closes
// or at the latest when it is destroyed, so a load step that throws gives it back too.
class GoodsWindowHold {
public:
    GoodsWindowHold(Module1 &state, QWidget *mainWindow);
    ~GoodsWindowHold() { release(); }
    GoodsWindowHold(const GoodsWindowHold &) = delete;
    GoodsWindowHold &operator=(const GoodsWindowHold &) = delete;

    void take(); // throws platform::db::Error, and then holds nothing
    void release();
    // The window's own session, which its statements go to.
    platform::db::ConnectionLease &lease() { return lease_; }

private:
    platform::db::ConnectionLease lease_;
    QPointer<QWidget> mainWindow_;
    bool disabled_ = false;
};

// Idle: the command buttons enabled and 保存 disabled; editing: the other way round.
void setEditButtons(std::initializer_list<QWidget *> commands, QWidget *save, bool editing);

} // namespace tillora
