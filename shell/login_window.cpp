/*
 * Signs the operator in and hands over to the main window. Leaving the staff number box runs
 * lookup(), which fills in the name as a convenience; login() repeats the query and makes the
 * actual decision from that one row. On success the name goes to config.ini, name and rights go to
 * the shared Module1 state, and Form4 is built from that state. The lease taken over from the
 * start-up serves the load step and the queries, and is released once the main window shows or the
 * user cancels.
 */
#include "shell/login_window.h"

#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/profile/profile_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "shell/dialog_layout.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/program_exit.h"

namespace tillora {

namespace {
const QString kWarning = QStringLiteral("警告");
const QString kNoSuchOperator = QStringLiteral("没有这个用户，请重新输入工号!");
} // namespace

// The lease is moved into the member first, so when the load step at the end throws, destroying
// that member gives the lease back.
Form3::Form3(Module1 &state, platform::db::ConnectionLease lease, QWidget *parent)
    : QDialog(parent), state_(state), lease_(std::move(lease))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("系统登陆"));
    platform::ui::centreOverMainWindow(this);

    Text1_ = makeTextBox(this, "Text1");
    Text2_ = makeTextBox(this, "Text2");
    // Display only: lookup() and login() fill it with the operator's name.
    Text2_->setEnabled(false);
    Text3_ = makeTextBox(this, "Text3");
    platform::ui::maskWithStars(Text3_);
    Text1_->installEventFilter(this);
    Command1_ = makePushButton(this, "Command1", "登陆");
    Command2_ = makePushButton(this, "Command2", "取消");
    // Buttons in a QDialog are auto-default, so a focused Cancel would otherwise take Enter away
    // from the login button.
    Command2_->setAutoDefault(false);
    platform::ui::setDefaultButtons(this, Command1_, Command2_);
    connect(Command1_, &QPushButton::clicked, this, &Form3::login);
    connect(Command2_, &QPushButton::clicked, this, &Form3::cancel);
    layOutDialog(this, {{"工  号：", Text1_}, {"用户名：", Text2_}, {"密  码：", Text3_}}, {Command1_, Command2_});
    // Tab goes from the number straight to the password, past the disabled name box.
    setTabOrder(Text1_, Text3_);
    Text1_->setFocus();

    // Load step; an error here is the start-up's to report.
    CloseStaleStockInNotes(lease_.connection(), QDate::currentDate());
}

// Only watches: the event is passed on to the base class in every case, so the box still handles
// its own loss of focus.
bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1_ && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the window, not switching to another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lookup();
    }
    return QDialog::eventFilter(watched, event);
}

// An empty box is left without a message, so the user can move about the window freely. Blanks
// alone are not empty: "  " finds no row and gets the unknown-operator message.
void Form3::lookup()
{
    if (Text1_->text().isEmpty())
        return;
    try {
        const std::optional<OperatorRow> found = findOperator(lease_.connection(), Text1_->text());
        if (found) {
            Text2_->setText(found->userName);
            state_.OperatorName = Text2_->text();
            return;
        }
    } catch (const platform::db::Error &) {
        // Reported as an unknown operator, as any failed lookup.
    }
    platform::ui::messageBox(kNoSuchOperator, platform::ui::Exclamation, kWarning, this);
}

// The checks run from cheap to final: number present, operator found, password right, name
// storable, name written. Each failure leaves the window open for another try.
void Form3::login()
{
    if (Text1_->text().trimmed().isEmpty()) {
        platform::ui::messageBox(QStringLiteral("请输入工号,工号不能为空！"), platform::ui::Exclamation, kWarning, this);
        Text1_->setFocus();
        return;
    }
    try {
        // Name, rights and password all come from the one row looked up here.
        platform::db::Connection &db = lease_.connection();
        const std::optional<OperatorRow> found = findOperator(db, Text1_->text());
        if (!found) {
            platform::ui::messageBox(kNoSuchOperator, platform::ui::Exclamation, kWarning, this);
            return;
        }
        Text2_->setText(found->userName);
        // This can also write: a password still stored as typed text is replaced by its hash when
        // it matches.
        if (!checkOperatorPassword(db, *found, Text3_->text())) {
            platform::ui::messageBox(QStringLiteral("密码错误，请重新输入！"), platform::ui::Exclamation, kWarning, this);
            return;
        }
        // The libraries take the operator's name from config.ini: a name it cannot hold would
        // record sales under another name.
        if (!platform::profile::isStorableValue(found->userName)) {
            platform::ui::messageBox(QStringLiteral("操作员姓名中有 config.ini 不能保存的字符，不能登陆。请先在操作员管理中改正姓名。"),
                                     platform::ui::Critical, QStringLiteral("Tillora"), this);
            return;
        }
        if (!common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), found->userName)) {
            platform::ui::messageBox(QStringLiteral("无法在 config.ini 中记下当前操作员，不能登陆。"),
                                     platform::ui::Critical, QStringLiteral("Tillora"), this);
            return;
        }
        // Set only after the write to config.ini succeeded, and before Form4 is built, whose
        // status bar reads the name.
        state_.OperatorName = found->userName;
        state_.OperatorRights = found->userqx;
    } catch (const platform::db::Error &error) {
        showDatabaseError(error, this);
        return;
    }

    // Only rights 1 are an administrator's; the restrictions are in place before the window shows.
    auto *main = new Form4(state_);
    // The window has no parent to delete it, so Qt does so when it closes.
    main->setAttribute(Qt::WA_DeleteOnClose);
    // findOperator() turns rights outside the 16-bit range into 2, so such an operator is
    // restricted here too.
    if (state_.OperatorRights != 1)
        main->restrictForClerk();
    // Shown before this window closes: the application quits with its last visible window, so
    // closing first could end it.
    main->show();
    lease_.release();
    close();
}

void Form3::cancel()
{
    lease_.release();
    endProgram();
}

} // namespace tillora
