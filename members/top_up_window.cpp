// 会员卡充值: the balance changes by the amount in the database itself, and the balance change and
// its log row are written together or not at all.
#include "members/top_up_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/card_reader_session.h"
#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/number_bounds.h"
#include "common/number_text.h"
#include "members/library_state.h"
#include "members/member_data.h"
#include "members/member_records_window.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

namespace ui = platform::ui;

namespace {
// For Form2's refusals and success notice; database failures go through showDatabaseError, which
// shows them as critical.
void inform(const QString &text, QWidget *parent) { ui::messageBox(text, ui::Information, kTitle, parent); }
}

// Builds the widgets first and loads afterwards, because the load steps at the end write into the
// boxes. lease_ is only bound to the shared connection here; it is taken further down, before the
// first query.
Form2::Form2(LibraryState &state) : state_(state), lease_(state.SharedConnection), boxes_(this, QStringLiteral("余额："))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("会员卡充值"));
    setWindowButtons(this, true);

    // MemberBoxes fills grid rows 0 to 2 and columns 0 to 3, so this window continues at row 3:
    // the line spans all four columns, the amount sits in row 4 and the buttons in row 5. Another
    // row of member boxes would move all three down.
    auto *line = new QFrame(boxes_.Frame1);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    boxes_.grid->addWidget(line, 3, 0, 1, 4);
    boxes_.grid->addWidget(caption(QStringLiteral("Label4"), QStringLiteral("充值金额："), boxes_.Frame1), 4, 0);
    Text7_ = textBox(QStringLiteral("Text7"), boxes_.Frame1);
    boxes_.grid->addWidget(Text7_, 4, 1);
    boxes_.grid->addWidget(caption(QStringLiteral("Label8"), QStringLiteral("元："), boxes_.Frame1), 4, 2);
    auto *buttons = new QHBoxLayout;
    Command1_ = new QPushButton(QStringLiteral("确定"), boxes_.Frame1);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("取消"), boxes_.Frame1);
    Command2_->setObjectName(QStringLiteral("Command2"));
    ui::setDefaultButtons(this, Command1_, Command2_);
    buttons->addWidget(Command1_);
    buttons->addWidget(Command2_);
    boxes_.grid->addLayout(buttons, 5, 0, 1, 4);
    (new QVBoxLayout(this))->addWidget(boxes_.Frame1);
    for (QLineEdit *box : {boxes_.Text1, boxes_.Text3, boxes_.Text6, boxes_.Text2, boxes_.Text4})
        box->setEnabled(false);
    connect(Command1_, &QPushButton::clicked, this, &Form2::ConfirmTopUp);
    connect(Command2_, &QPushButton::clicked, this, &QWidget::close);
    placeWindow(this, 7200, 4200);

    // Load step.
    state_.PasswordPurpose = LibraryState::NoPurpose;
    ui::setTopmost(this, true);
    // Must come before readCard, which uses the lease both for the reader's card identifier and
    // for the member lookup.
    lease_.take(configuredTarget());
    readCard();
    // No member, no top-up: nothing can be written for a card that was not read.
    Command1_->setEnabled(memberLoaded_);
    // Typing starts in the amount, never in the card number that names whom the money goes to.
    Text7_->setFocus();
}

Form2::~Form2() = default;

// Sets memberLoaded_ only when the reader answered with status 0 and the number belongs to a
// member. Nothing sets the flag back, and the constructor is the only caller, so one window serves
// one read.
void Form2::readCard()
{
    const common::CardRead read = state_.ReaderSession.ReadMemberCard(common::readCardIdentifier(lease_.connection()));
    boxes_.Text5->setText(blockText(read.block));
    std::optional<platform::db::Recordset> member;
    if (read.status == 0) {
        state_.ReaderSession.BeepReader();
        // The number is parsed from the text in the box, the same way ConfirmTopUp does it later,
        // so both steps interpret the card text alike.
        member = findMember(lease_, cardNumberOfText(boxes_.Text5->text()));
    }
    if (member) {
        // A card whose number has no member (reported lost, another shop's number) counts as unread.
        boxes_.fill(boxes_.Text5->text(), *member, QStringLiteral("余额"));
        topUpBalance_ = common::cents(member->value(QStringLiteral("余额")).toDouble());
        memberLoaded_ = true;
    } else {
        inform(kCardReadFailed, this);
    }
    // Reached after a failed read as well as a good one; the reader itself stays open until
    // closeEvent.
    state_.ReaderSession.HaltCard();
}

void Form2::showEvent(QShowEvent *event)
{
    // The records window may not exist, hence the null check here and in closeEvent. Whatever is
    // disabled here has to be enabled again there.
    if (state_.MemberRecords)
        state_.MemberRecords->setEnabled(false);
    QWidget::showEvent(event);
}

// Both 取消 and the close box end up here. The reader, the lease and the records window are given
// back in this handler and the destructor has no code for them, so the window should be ended
// through close().
void Form2::closeEvent(QCloseEvent *event)
{
    if (state_.MemberRecords)
        state_.MemberRecords->setEnabled(true);
    state_.ReaderSession.CloseReader();
    lease_.release();
    event->accept();
}

// Checks the typed amount, changes the balance and logs it in one transaction, then shows the
// stored result. Each refusal returns with the window still open and the displayed balance
// unchanged.
void Form2::ConfirmTopUp()
{
    if (!memberLoaded_)
        return;
    // typed.value is used only after typed tests true; otherwise typed.fault selects the refusal
    // text and the focus returns to the amount.
    const common::TypedFigure typed = common::readFigure(Text7_->text(), common::kTopUpFigure);
    if (!typed) {
        inform(common::figureRefusal(common::kTopUpFigure, Text7_->text(), typed.fault), this);
        Text7_->setFocus();
        return;
    }
    const double amount = typed.value;
    const auto cardNumber = cardNumberOfText(boxes_.Text5->text());
    std::optional<double> stored;
    QString refusal = QStringLiteral("找不到该卡号的会员，充值没有完成！");
    try {
        // The WHERE clause does the range check, so check and change are one statement. With a
        // lower bound of 0, a balance of 30 and an amount of -50 would give -20, and no row
        // changes. The test for amount >= 0 lets a top-up through even when the result is still
        // negative: -20 plus 5 is stored as -15. A missing balance counts as 0.
        stored = platform::db::runInTransaction(lease_.connection(), [&]() -> std::optional<double> {
            // A correction may lower the balance, never below 0; nor may a top-up lift it past what
            // the column holds. The balance of this moment decides, whatever another counter did
            // meanwhile.
            const qint64 changed = cardNumber
                ? lease_.execute(QStringLiteral("UPDATE mebrin SET 余额 = COALESCE(余额, 0) + ? WHERE ") + kCardNumberIs
                                     + QStringLiteral(" AND (? >= 0.0 OR COALESCE(余额, 0) + ? >= ?) AND COALESCE(余额, 0) + ? <= ?"),
                                 {amount, *cardNumber, amount, amount, common::kBalanceRange.low, amount,
                                  common::kBalanceRange.high})
                : 0;
            // Zero covers three cases: no card number in the text, no such member, or a result out
            // of range. Returning here keeps a log row from being written without a balance
            // change.
            if (changed == 0)
                return std::nullopt;
            // Dereferencing cardNumber is sound here, since without it changed would be 0. The
            // amount keeps its sign, so a correction of -50 is logged as -50 under 充值.
            lease_.execute(QStringLiteral("INSERT INTO hyjl (日期, 卡号, 持卡人, 业务, 金额, 操作员) VALUES (?, ?, ?, ?, ?, ?)"),
                           {common::isoDate(QDate::currentDate()), *cardNumber, boxes_.Text1->text().trimmed(),
                            QStringLiteral("充值"), amount, state_.OperatorName});
            // Reads the balance back instead of adding to the one on screen. If the window shows
            // 100, another counter has since taken 20 and 50 is added, the result is 130, not 150.
            // The ordering settles which row comes first should several share the number.
            return lease_
                .query(QStringLiteral("SELECT 余额 FROM mebrin WHERE ") + kCardNumberIs + QStringLiteral(" ORDER BY ")
                           + lease_.dialect().storageOrder(),
                       {*cardNumber})
                .value(0)
                .toDouble();
        });
        // Without a stored balance, a second lookup tells the causes apart: if the member exists,
        // the range refused the amount; otherwise the not-found text set above stays.
        if (stored)
            stored = common::cents(*stored);
        else if (findMember(lease_, cardNumber))
            refusal = QStringLiteral("充值后的余额不能小于0，也不能超出上限，充值没有完成！");
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    if (!stored) {
        inform(refusal, this);
        return;
    }
    const double balance = *stored;
    state_.ReaderSession.BeepReader();
    inform(QStringLiteral("充值成功！"), this);
    // Set together with the box, and only after success, so TopUpBalance() and the displayed
    // balance stay in step.
    topUpBalance_ = balance;
    boxes_.Text4->setText(common::numberText(balance));
}

} // namespace mebrin
