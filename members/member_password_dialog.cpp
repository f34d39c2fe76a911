// 密码验证: reads the card itself at 确定, so the member checked is the one whose card lies on the
// reader now. A typed password is not kept once the dialog is hidden.
#include "members/member_password_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/card_reader_session.h"
#include "common/member_password.h"
#include "members/library_state.h"
#include "members/library_windows.h"
#include "members/member_data.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "members/top_up_window.h"
#include "members/window_support.h"
#include "platform/db/error.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

namespace ui = platform::ui;

namespace {
void inform(const QString &text, QWidget *parent) { ui::messageBox(text, ui::Information, kTitle, parent); }
}

// Builds the widgets first and loads last. lease_ is only bound to the shared connection here; it
// is taken at the end of the constructor.
Form3::Form3(LibraryState &state) : state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("密码验证"));
    setWindowButtons(this, false);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);
    auto *image = new QLabel(frame);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    grid->addWidget(image, 0, 0, 2, 1);
    grid->addWidget(caption(QStringLiteral("Label1"), QStringLiteral("请输入密码："), frame), 0, 1);
    Text1_ = textBox(QStringLiteral("Text1"), frame);
    platform::ui::maskWithStars(Text1_);
    grid->addWidget(Text1_, 0, 2);
    Command1_ = new QPushButton(QStringLiteral("确定"), frame);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("取消"), frame);
    Command2_->setObjectName(QStringLiteral("Command2"));
    ui::setDefaultButtons(this, Command1_, Command2_);
    grid->addWidget(Command1_, 1, 1);
    grid->addWidget(Command2_, 1, 2);
    (new QVBoxLayout(this))->addWidget(frame);
    connect(Command1_, &QPushButton::clicked, this, &Form3::ConfirmPassword);
    connect(Command2_, &QPushButton::clicked, this, &Form3::CancelPassword);
    placeWindow(this, 5400, 2400);

    // Load step: runs once; a hidden dialog shown again keeps its state.
    ui::setTopmost(this, true);
    // ConfirmPassword queries the shared connection, so the lease must be held before the dialog
    // can be used.
    lease_.take(configuredTarget());
}

Form3::~Form3() = default;

// Runs for close() but not for hide(), so a dialog put away by 取消 keeps its lease until it is
// really closed.
void Form3::closeEvent(QCloseEvent *event)
{
    // The top-up window this dialog opened keeps the member records window disabled.
    if (state_.MemberRecords && !(state_.TopUp && state_.TopUp->isVisible()))
        state_.MemberRecords->setEnabled(true);
    state_.ReaderSession.CloseReader();
    lease_.release();
    event->accept();
}

// The window stays loaded, and showPasswordDialog brings this same object back later. Without the
// clear, the next member would find the previous one's password in the box.
void Form3::hideDialog()
{
    Text1_->clear();
    hide();
}

void Form3::CancelPassword() { hideDialog(); }

// The member is checked where the window that asked found them: this dialog stays loaded while
// hidden, and config.ini may name another database by now than when it loaded.
platform::db::ConnectionLease &Form3::askingSession()
{
    if (state_.PasswordPurpose == LibraryState::PointsPurpose && state_.Points)
        return state_.Points->lease();
    if (state_.PasswordPurpose == LibraryState::TopUpPurpose && state_.MemberRecords)
        return state_.MemberRecords->lease();
    return lease_;
}

void Form3::ConfirmPassword()
{
    try {
        platform::db::ConnectionLease &session = askingSession();
        const common::CardRead read = state_.ReaderSession.ReadMemberCard(common::readCardIdentifier(session.connection()));
        const auto member = findMember(session, cardNumberOf(read.block));
        if (!member) {
            inform(kCardReadFailed, this);
            return;
        }
        if (!common::memberPasswordMatches(Text1_->text(), member->value(QStringLiteral("密码")).toString())) {
            inform(QStringLiteral("密码错误，请重新输入！"), this);
            return;
        }
        switch (state_.PasswordPurpose) {
        case LibraryState::TopUpPurpose:
            showTopUp(state_);
            close();
            break;
        case LibraryState::PointsPurpose:
            if (state_.Points)
                state_.Points->ShowMember(blockText(read.block), *member);
            state_.ReaderSession.BeepReader();
            hideDialog();
            break;
        default:
            break;
        }
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

} // namespace mebrin
