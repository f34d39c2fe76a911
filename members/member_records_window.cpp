// 会员管理: nothing is written before 保存. A toolbar command that fails stops where it failed and
// reports a refused statement with its error text; the card commands report their own outcomes.
#include "common/period_listing.h"
#include "members/member_records_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/member_password.h"
#include "members/library_state.h"
#include "members/library_windows.h"
#include "members/member_data.h"
#include "members/window_support.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

namespace ui = platform::ui;
using platform::ui::ListView;

namespace {

// Toolbar keys, compared as text in ButtonClick and in the enableButtons calls; a key renamed here
// must be renamed there too.
const QStringList kKeys = {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"),
                           QStringLiteral("保存"), QStringLiteral("发卡"), QStringLiteral("挂失"),
                           QStringLiteral("初始化"), QStringLiteral("充值"), QStringLiteral("退出")};

// List column positions. They must follow the titles added in the constructor and the cells built
// in fillList: Number is the line's own text at 0, and the cells start at Date, 1.
// SelectMemberLine reads the boxes back through these positions.
enum Column { Number, Date, Name, CardNumber, IdNumber, Address, Telephone, Balance, Points };

// A stored value of 0; an empty value does not count.
bool isZero(const QVariant &value)
{
    // NULL is not zero here, just as NULL = 0 is not true in the WHERE clause of saveDelete, so
    // both checks treat an empty balance alike.
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 0;
}

void inform(const QString &text, QWidget *parent) { ui::messageBox(text, ui::Information, kTitle, parent); }

} // namespace

Form1::Form1(LibraryState &state)
    : state_(state), lease_(state.SharedConnection), issueReadBuffer_(common::emptyCardBuffer())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("会员管理"));
    setWindowButtons(this, false);
    setLightYellowBackground(this);

    auto *layout = new QVBoxLayout(this);
    Toolbar1_ = keyedToolbar(this, kKeys, [this](const QString &key) { ButtonClick(key); });
    layout->addWidget(Toolbar1_);
    Picture1_ = texturePicture(this);

    QFrame *frame = boxFrame(this);
    Text5_ = labelledBox(frame, 0, 0, QStringLiteral("Label5"), QStringLiteral("卡号："), QStringLiteral("Text5"));
    Text1_ = labelledBox(frame, 0, 1, QStringLiteral("Label1"), QStringLiteral("姓名："), QStringLiteral("Text1"));
    Text3_ = labelledBox(frame, 0, 2, QStringLiteral("Label3"), QStringLiteral("联系电话："), QStringLiteral("Text3"));
    Text4_ = labelledBox(frame, 0, 3, QStringLiteral("Label4"), QStringLiteral("密码："), QStringLiteral("Text4"));
    Text2_ = labelledBox(frame, 1, 0, QStringLiteral("Label2"), QStringLiteral("地址："), QStringLiteral("Text2"));
    Text6_ = labelledBox(frame, 1, 1, QStringLiteral("Label6"), QStringLiteral("身份证号："), QStringLiteral("Text6"));
    Text1_->setText(QStringLiteral("Vip"));
    platform::ui::maskWithStars(Text4_);
    Text4_->setText(common::defaultMemberPassword());
    // textEdited fires for the user's typing only, not for setText, so the default password filled
    // in by the code does not count as typed.
    connect(Text4_, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
    layout->addWidget(frame);

    auto *listFrame = new QWidget(this);
    ListView1_ = listIn(listFrame);
    layout->addWidget(listFrame, 1);
    connect(ListView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *line) { SelectMemberLine(line); });
    ui::pickByKeys(ListView1_, [this](QTreeWidgetItem *line) { SelectMemberLine(line); });

    placeWindow(this, 15315, 11025);
    // Everything is switched off first, then the four commands that need no selected member are
    // switched on. SelectMemberLine adds those that need one, and 保存 waits for a started edit.
    enableButtons(Toolbar1_, kKeys, false);
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("初始化"), QStringLiteral("充值"), QStringLiteral("退出")},
                  true);
    setBoxesEnabled(false);

    // Load step. A reader another window of the library holds open stays known to the session.
    state_.ReaderSession.ForgetHandle();
    // Receives the lease, and must precede fillList, which queries the shared connection.
    loadListWindow(state_, lease_, Picture1_, Toolbar1_);
    // Nine columns in the order of Column. The widths add up to 1/20 + 8 × 1/10 = 0.85.
    QList<ListColumn> columns = {{QStringLiteral("序号"), 1.0 / 20, ListView::lvwColumnLeft}};
    for (const char16_t *title : {u"日期", u"姓名", u"会员卡号", u"身份证号码", u"联系地址", u"联系电话", u"卡内余额", u"会员积分"})
        columns.append({QString::fromUtf16(title), 1.0 / 10, ListView::lvwColumnCenter});
    addListColumns(ListView1_, columns);
    fillList();
}

Form1::~Form1() = default;

// Gives back what the window held: the reader session is closed and the lease released before the
// window goes.
void Form1::closeEvent(QCloseEvent *event)
{
    state_.ReaderSession.CloseReader();
    lease_.release();
    event->accept();
}

void Form1::fillList()
{
    platform::db::Recordset rows = lease_.query(
        QStringLiteral("SELECT 日期, 卡号, 姓名, 联系地址, 联系电话, 身份证号, 余额, 积分 FROM mebrin ORDER BY ")
        + lease_.dialect().storageOrder());
    ListView1_->clearListItems();
    for (int number = 1; !rows.eof(); rows.moveNext(), ++number) {
        QStringList cells;
        for (const char16_t *field : {u"日期", u"姓名", u"卡号", u"身份证号", u"联系地址", u"联系电话", u"余额", u"积分"})
            cells.append(common::valueText(rows.value(QString::fromUtf16(field))));
        ListView1_->addListItem(QString::number(number), cells);
    }
}

void Form1::setBoxesEnabled(bool enabled)
{
    // The card number box is not among these, so this method does not change whether it can be
    // edited.
    for (QLineEdit *box : {Text1_, Text3_, Text4_, Text2_, Text6_})
        box->setEnabled(enabled);
}

// Fills the boxes from the list line, without a query. Text4_ is left alone because the list has
// no password column.
void Form1::SelectMemberLine(QTreeWidgetItem *line)
{
    if (!line)
        return;
    // The shown number is the row number: the line "3" sets selectedRow_ to 3, which
    // removeNumberedLine later receives.
    selectedRow_ = line->text(Number).toInt();
    Text1_->setText(line->text(Name));
    Text5_->setText(line->text(CardNumber));
    Text6_->setText(line->text(IdNumber));
    Text2_->setText(line->text(Address));
    Text3_->setText(line->text(Telephone));
    enableButtons(Toolbar1_, {QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("发卡"), QStringLiteral("挂失")},
                  true);
}

// Runs one toolbar command and is the single place where its database errors are caught, so the
// command methods let them pass. An unknown key does nothing. 退出 may close the window from here
// because Qt defers the deletion to the event loop.
void Form1::ButtonClick(const QString &key)
{
    try {
        if (key == u"增加")
            startAdd();
        else if (key == u"修改")
            startModify();
        else if (key == u"删除")
            startDelete();
        else if (key == u"保存")
            save();
        else if (key == u"发卡")
            issueCard();
        else if (key == u"挂失")
            startReportLost();
        else if (key == u"初始化")
            initialiseCard();
        else if (key == u"充值")
            startTopUp();
        else if (key == u"退出")
            close();
    } catch (const platform::db::Error &e) {
        // The command ends where the statement failed, and says so: a clerk never takes a
        // refused save for a saved member.
        showDatabaseError(e, this);
    } catch (const std::exception &) {
        // The command ends where the window it opens failed.
    }
}

void Form1::startAdd()
{
    editMode_ = Adding;
    // Only a proposal: the clerk may overwrite it, and saveAdd checks whatever the box holds then.
    Text5_->setText(proposedCardNumber(QDateTime::currentDateTime()));
    Text1_->setText(QStringLiteral("Vip"));
    Text3_->clear();
    Text4_->setText(common::defaultMemberPassword());
    Text2_->clear();
    Text6_->clear();
    setBoxesEnabled(true);
    enableButtons(Toolbar1_, {QStringLiteral("增加")}, false);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    Text5_->setFocus();
}

void Form1::startModify()
{
    // save() resets the selection to 0 but does not switch 修改 off, so a click can arrive with no
    // member selected.
    if (selectedRow_ == 0)
        return;
    setBoxesEnabled(true);
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("修改")}, false);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    // Decides which statement save() runs; until then the database is untouched.
    editMode_ = Modifying;
    passwordTyped_ = false;  // the list carries no passwords: only a typed one replaces the member's
    Text5_->setFocus();
}

void Form1::startDelete()
{
    if (selectedRow_ == 0)
        return;
    if (ui::messageBox(QStringLiteral("你真的确定删除选定的会员吗？"), ui::YesNo | ui::DefaultButton2, kTitle, this) != ui::Yes)
        return;
    // The number as the list shows it: members kept from before card numbers were digits only
    // can still be deleted.
    const QString cardNumber = Text5_->text().trimmed();
    const auto member = cardNumber.isEmpty() ? std::nullopt : findMember(lease_, cardNumber);
    if (!member)
        return;
    if (!isZero(member->value(QStringLiteral("余额"))) && !isZero(member->value(QStringLiteral("积分")))) {
        inform(QStringLiteral("该卡不能删除，只能挂失!"), this);
        return;
    }
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除")}, false);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    removeNumberedLine(ListView1_, selectedRow_);
    editMode_ = Deleting;
}

// Works like startDelete but looks nothing up: whether the member still exists is settled by
// reportCardLost, inside its transaction.
void Form1::startReportLost()
{
    if (selectedRow_ == 0)
        return;
    if (ui::messageBox(QStringLiteral("你真的确定挂失选定的会员吗？"), ui::YesNo | ui::DefaultButton2, kTitle, this) != ui::Yes)
        return;
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("挂失")},
                  false);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    removeNumberedLine(ListView1_, selectedRow_);
    editMode_ = ReportingLost;
}

bool Form1::saveAdd()
{
    const QString cardNumber = Text5_->text().trimmed();
    // A card keeps 13 characters of its number, and every look-up expects one member per number;
    // a number reported lost stays taken, or the lost card would be honoured again.
    // A number the card cannot carry (no digits only) would find its member by no card.
    if (cardNumber.size() > common::kCardNumberLength || common::cardNumberOfBlock(cardNumber) != cardNumber) {
        inform(QStringLiteral("会员卡号只能是数字，不能为空，也不能超过13位！"), this);
        return false;
    }
    const NewMember member{common::isoDate(QDate::currentDate()), cardNumber, Text1_->text().trimmed(),
                           Text2_->text().trimmed(), Text3_->text().trimmed(),
                           common::storedMemberPassword(Text4_->text().trimmed()), Text6_->text().trimmed()};
    if (addMember(lease_.connection(), member) == MemberAdd::Duplicate) {
        inform(QStringLiteral("该会员卡号已经存在，请重新输入！"), this);
        return false;
    }
    inform(QStringLiteral("会员添加成功"), this);
    return true;
}

bool Form1::saveModify()
{
    QString sql = QStringLiteral("UPDATE mebrin SET 姓名 = ?, 联系地址 = ?, 联系电话 = ?, 身份证号 = ?");
    QVariantList values = {Text1_->text().trimmed(), Text2_->text().trimmed(), Text3_->text().trimmed(),
                           Text6_->text().trimmed()};
    if (passwordTyped_) {
        sql += QStringLiteral(", 密码 = ?");
        values.append(common::storedMemberPassword(Text4_->text().trimmed()));
    }
    values.append(Text5_->text().trimmed());
    if (lease_.execute(sql + QStringLiteral(" WHERE ") + kCardNumberIs, values) == 0) {
        inform(kMemberGone, this);
        return true;  // back at rest, the list showing who is left
    }
    inform(QStringLiteral("修改成功"), this);
    return true;
}

bool Form1::saveDelete()
{
    const QString cardNumber = Text5_->text().trimmed();
    // The rule of 删除 holds for the row deleted now, whatever changed since it was asked.
    const qint64 deleted = lease_.execute(
        QStringLiteral("DELETE FROM mebrin WHERE ") + kCardNumberIs + QStringLiteral(" AND (余额 = 0 OR 积分 = 0)"),
        {cardNumber});
    if (deleted == 0) {
        if (!findMember(lease_, cardNumber)) {
            inform(kMemberGone, this);
            return true;
        }
        inform(QStringLiteral("该卡不能删除，只能挂失!"), this);
        return true;  // back at rest, the member listed again
    }
    inform(QStringLiteral("删除成功"), this);
    return true;
}

bool Form1::saveReportLost()
{
    const QString cardNumber = Text5_->text().trimmed();
    if (!reportCardLost(lease_.connection(), cardNumber)) {
        inform(kMemberGone, this);
        return true;  // back at rest, the list showing who is left
    }
    inform(QStringLiteral("会员卡挂失成功，可重新补发会员卡！"), this);
    return true;
}

// Runs the write chosen by editMode_, then returns the window to rest. A database error skips the
// rest and reaches ButtonClick, leaving the mode as it was for another try.
void Form1::save()
{
    bool done = true;
    switch (editMode_) {
    case Adding: done = saveAdd(); break;
    case Modifying: done = saveModify(); break;
    case Deleting: done = saveDelete(); break;
    case ReportingLost: done = saveReportLost(); break;
    default: break;
    }
    // False comes only from saveAdd; the other writes return true even when refused, so that the
    // list is read again.
    if (!done)
        return;
    fillList();
    editMode_ = Resting;
    selectedRow_ = 0;
    setBoxesEnabled(false);
    enableButtons(Toolbar1_, {QStringLiteral("增加")}, true);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, false);
}

void Form1::issueCard()
{
    const auto identifier = common::readCardIdentifier(lease_.connection());
    common::IssueCard(state_.ReaderSession, identifier, Text5_->text(), issueReadBuffer_,
                      [this](common::CardOutcome outcome) { inform(common::cardOutcomeMessage(outcome), this); });
}

void Form1::initialiseCard()
{
    const auto identifier = common::readCardIdentifier(lease_.connection());
    common::InitialiseCard(state_.ReaderSession, identifier,
                           [this](common::CardOutcome outcome) { inform(common::cardOutcomeMessage(outcome), this); });
}

void Form1::startTopUp()
{
    const auto identifier = common::readCardIdentifier(lease_.connection());
    const common::CardRead read = state_.ReaderSession.ReadMemberCard(identifier);
    if (!read.keyBuilt)
        return;
    const auto member = findMember(lease_, cardNumberOf(read.block));
    if (!member)
        return;
    memberPasswordRead_ = member->value(QStringLiteral("密码")).toString();
    // The card stays selected on an open reader for the window that follows.
    if (!common::hasOwnMemberPassword(memberPasswordRead_)) {
        showTopUp(state_);
    } else {
        state_.PasswordPurpose = LibraryState::TopUpPurpose;
        showPasswordDialog(state_);
    }
}

} // namespace mebrin
