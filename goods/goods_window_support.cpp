/*
 * Supplies the category and product windows with their save messages, edit-mode button switching
 * and the hold on connection and main window. A failed save enters through showSaveFailure(),
 * which hands everything but a duplicate to showSaveError(). take() and release() form a pair that
 * shares disabled_.
 */
#include "goods/goods_window_support.h"

#include <QFrame>
#include <QPushButton>

#include "common/config_settings.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/ui/message_box.h"

namespace tillora {

QString saveErrorText(const platform::db::Error &error)
{
    return QStringLiteral("错误代码：") + QString::number(error.number()) + QStringLiteral("\r\n") + error.description()
         + QStringLiteral("\r\n保存数据时发生错误。");
}

void showSaveError(const platform::db::Error &error, QWidget *parent)
{
    platform::ui::messageBox(saveErrorText(error), platform::ui::OKOnly, QStringLiteral("Tillora"), parent);
}

void showSaveFailure(const platform::db::Error &error, const QString &duplicateMessage, QWidget *parent)
{
    if (error.isUniqueViolation())
        platform::ui::messageBox(duplicateMessage, platform::ui::Information, kGoodsTitle, parent);
    else
        showSaveError(error, parent);
}

QFrame *yellowFrame(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // Without auto-fill a plain child frame would not paint the palette colour set below.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    frame->setPalette(palette);
    return frame;
}

GoodsWindowHold::GoodsWindowHold(Module1 &state, QWidget *mainWindow)
    : lease_(state.SharedConnection), mainWindow_(mainWindow)
{
}

void GoodsWindowHold::take()
{
    // The lease comes first: if it throws, the main window has not been disabled yet.
    lease_.take(common::connectionTarget(common::readServerSettings()));
    if (mainWindow_) {
        mainWindow_->setEnabled(false);
        disabled_ = true;
    }
}

void GoodsWindowHold::release()
{
    // disabled_ keeps a hold that never disabled the main window from enabling it; the QPointer
    // turns null if that window was destroyed first.
    if (disabled_ && mainWindow_)
        mainWindow_->setEnabled(true);
    disabled_ = false;
    lease_.release();
}

void setEditButtons(std::initializer_list<QWidget *> commands, QWidget *save, bool editing)
{
    for (QWidget *button : commands)
        button->setEnabled(!editing);
    save->setEnabled(editing);
}

} // namespace tillora
