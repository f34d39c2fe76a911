// 密码验证: the member password dialog of the checkout.
#include "frontdesk/password_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/member_password.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_card.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/window_utilities.h"

namespace tilvex {

namespace ui = platform::ui;

// The dialog has no parent and so can outlive the checkout window. The QPointer turns null when
// that window is destroyed, which CheckPassword() tests before using it.
Form4::Form4(Form1 *checkout) : QWidget(nullptr, Qt::Window), checkout_(checkout)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("密码验证"));
    platform::ui::centreOverMainWindow(this);
    auto *layout = new QVBoxLayout(this);
    QGroupBox *Frame1 = namedFrame("Frame1", this);
    auto *frame = new QHBoxLayout(Frame1);
    QLabel *Image1 = namedLabel("Image1", QString(), Frame1);
    // The icon is looked up by the window title, so the title has to be set first.
    Image1->setPixmap(ui::captionIcon(windowTitle()).pixmap(32, 32));
    frame->addWidget(Image1);
    Text1_ = namedBox("Text1", Frame1);
    ui::maskWithStars(Text1_);
    frame->addWidget(namedLabel("Label1", QStringLiteral("请输入密码："), Frame1));
    frame->addWidget(Text1_);
    layout->addWidget(Frame1);
    // Sets Command1_ and Command2_, which the connects below use.
    addOkCancelRow(layout, this, Command1_, Command2_);

    connect(Command1_, &QPushButton::clicked, this, &Form4::CheckPassword);
    connect(Command2_, &QPushButton::clicked, this, &QWidget::close);
}

void Form4::CheckPassword()
{
    if (!checkout_) {
        close();
        return;
    }
    LibraryState &state = checkout_->state();
    std::optional<CardMember> member;
    try {
        member = findMemberByBlock(checkout_->connection(), checkout_->cardBlock());
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
        return;
    }
    if (!member) {
        state.CardAccepted = false;
        tell(kUnknownCardText, this);
        return;
    }
    if (!common::memberPasswordMatches(Text1_->text(), member->password)) {
        state.CardAccepted = false;
        tell(QStringLiteral("密码错误，请重新输入！"), this);
        return;
    }
    checkout_->AcceptCard(*member);
    close();
}

} // namespace tilvex
