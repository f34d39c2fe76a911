/*
 * Lists the sold lines and takes one of them back. Picking a row copies it into PickedSaleLine_;
 * 退货 then asks for confirmation, checks the line's flag, reads the member card if the sale was
 * paid with one, and books the return in the database. Whatever the result, the list is read again
 * and the pick dropped. ReturnDone_ carries the success of the booking to the end of that
 * sequence, where the receipt is printed.
 */
#include "frontdesk/sales_lines_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLineEdit>

#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/date_labels.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_card.h"
#include "frontdesk/return_receipt.h"
#include "platform/db/connection.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace tilvex {

namespace ui = platform::ui;

namespace {

const QString kNothingReturned = QStringLiteral("本次退货没有保存。");
// Told in two cases: the picked line already shows another flag than 否, or the booking finds that
// it was returned after it was listed.
const QString kReturnedBefore = QStringLiteral("该单已经退过货了，不能进行多次退货操作！");

ReportDesign design()
{
    ReportDesign d;
    d.name = QStringLiteral("Form7");
    d.caption = QStringLiteral("销售明细账");
    d.table = QStringLiteral("yyrbbmx");
    d.dateCaption = QStringLiteral("销售日期：");
    d.numberCaption = QStringLiteral("单号：");
    d.numberColumn = QStringLiteral("单号");
    d.headline = QStringLiteral("销售明细表");
    d.toolbarKeys = {QStringLiteral("打印"), QStringLiteral("退货"), QStringLiteral("退出")};
    // saleLineFromList reads cells 1 to 13 by position, so moving, adding or removing a column
    // before 操作员 means changing it too. The width fractions add up to about 1.29, so the columns
    // together are wider than the list.
    d.columns = {
        {QStringLiteral("序号"), 24, {}, CellFormat::Text},
        {QStringLiteral("日期"), 10, QStringLiteral("日期"), CellFormat::Date},
        {QStringLiteral("单号"), 8, QStringLiteral("单号"), CellFormat::Text},
        {QStringLiteral("品名"), 10, QStringLiteral("品名"), CellFormat::Text},
        {QStringLiteral("单位"), 17, QStringLiteral("单位"), CellFormat::Text},
        {QStringLiteral("单价"), 12, QStringLiteral("单价"), CellFormat::Amount},
        {QStringLiteral("数量"), 15, QStringLiteral("数量"), CellFormat::Amount},
        {QStringLiteral("实收金额"), 11, QStringLiteral("金额"), CellFormat::Amount},
        {QStringLiteral("折扣率"), 15, QStringLiteral("折扣率"), CellFormat::Amount},
        {QStringLiteral("打折"), 11, QStringLiteral("打折"), CellFormat::Amount},
        {QStringLiteral("支付方式"), 12, QStringLiteral("支付方式"), CellFormat::Text},
        {QStringLiteral("会员卡号"), 6, QStringLiteral("卡号"), CellFormat::Text},
        {QStringLiteral("积分"), 15, QStringLiteral("积分"), CellFormat::Text},
        {QStringLiteral("标志"), 15, QStringLiteral("标志"), CellFormat::Text},
        {QStringLiteral("操作员"), 12, QStringLiteral("操作员"), CellFormat::Text},
    };
    return d;
}

// Such a box is never seen; it only holds a text for the return and its receipt.
QLineEdit *hiddenBox(const char *name, QWidget *parent)
{
    QLineEdit *box = namedBox(name, parent);
    box->hide();
    return box;
}

} // namespace

Form7::Form7(LibraryState &state, QWidget *parent)
    : ReportWindow(state, design(), parent), Text11_(common::emptyCardBuffer())
{
    Text5_ = hiddenBox("Text5", this);
    Text7_ = hiddenBox("Text7", this);
    Text8_ = hiddenBox("Text8", this);
    Text9_ = hiddenBox("Text9", this);
    connect(ListView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { SelectSaleLine(item); });
    ui::pickByKeys(ListView1_, [this](QTreeWidgetItem *item) { SelectSaleLine(item); });

    ReturnDone_ = false;
    // The first card read of a return opens the reader again.
    state_.ReaderSession.ForgetHandle();
    Text9_->setText(common::readOperatorName());
    state_.OperatorName = Text9_->text();
    // load() is called here and not in the base constructor, where virtual calls would not yet
    // reach a derived class's overrides. It comes last, and a failure in it leaves this
    // constructor as an exception.
    load();
}

void Form7::closeEvent(QCloseEvent *event)
{
    state_.ReaderSession.CloseReader();
    // The base class releases the connection lease and accepts the event, so this call must stay.
    ReportWindow::closeEvent(event);
}

void Form7::otherButton(const QString &key)
{
    if (key == u"退货")
        ReturnSaleLine();
}

void Form7::SelectSaleLine(QTreeWidgetItem *item)
{
    // A null item, or one that is not a top-level line, gives -1 and leaves the earlier pick in
    // place.
    const int row = item ? ListView1_->indexOfTopLevelItem(item) : -1;
    if (row < 0)
        return;
    // Counted from 1 so that 0 can mean nothing picked: the first row gives 1.
    SelectedLine_ = row + 1;
    PickedSaleLine_ = saleLineFromList(*ListView1_, row);
}

void Form7::ReturnSaleLine()
{
    // Cleared first, so that a refused or failed return does not print a receipt for an earlier
    // one.
    ReturnDone_ = false;
    if (ui::messageBox(QStringLiteral("你是否要进行退货操作？"), ui::YesNo, kCheckoutTitle, this) == ui::Yes) {
        if (SelectedLine_ == 0) {
            tell(QStringLiteral("必须选择销售明细单才能进行退货操作！"), this);
        } else if (PickedSaleLine_.flag != kNotReturned) {
            tell(kReturnedBefore, this);
        } else {
            ReturnNo_ = common::dateTimeSerial(QDateTime::currentDateTime());
            QString cardBlock, cardNumber;
            // The card is read only for a sale paid by 会员卡. For other payments the test ends at
            // its first half, and book() gets two empty strings.
            if (PickedSaleLine_.payment != kMemberCardPayment || readReturnCard(cardBlock, cardNumber))
                book(cardBlock, cardNumber);
        }
    }

    // Every 退货 ends on today's lines with nothing picked.
    try {
        listDefaultPeriod();
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
    }
    // Only the row number is cleared. The copy in PickedSaleLine_ must last a little longer,
    // because the receipt below is drawn from it.
    SelectedLine_ = 0;
    if (ReturnDone_) {
        PrintReturnReceipt();
        tell(QStringLiteral("退货操作成功！"), this);
    }
}

// The two output strings are set only after all checks have passed; on false the caller's strings
// are unchanged.
bool Form7::readReturnCard(QString &cardBlock, QString &cardNumber)
{
    tell(QStringLiteral("请正确放置你的会员卡！"), this);
    std::optional<QString> identifier;
    try {
        identifier = common::readCardIdentifier(connection());
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this, kNothingReturned);
        return false;
    }
    const common::CardRead read = state_.ReaderSession.ReadMemberCard(identifier, Text11_);
    if (!read.keyBuilt) {
        tell(QStringLiteral("没有正确的会员卡标识，不能读取会员卡！"), this);
        return false;
    }
    Text11_ = read.block;
    // A missing card or a failed read leaves a buffer that matches no sale.
    const QString block = QString::fromLatin1(Text11_).trimmed();
    // This comparison comes before the status check, so a failed read is usually told as a wrong
    // card. 读卡失败 appears only when the block matches although the status is not 0.
    if (block != PickedSaleLine_.cardNumber.trimmed()) {
        tell(QStringLiteral("会员卡号不对，请放置正确的会员卡！"), this);
        return false;
    }
    if (read.status != 0) {
        tell(QStringLiteral("读卡失败！"), this);
        return false;
    }
    const std::optional<QString> number = memberCardNumber(QString::fromLatin1(Text11_));
    if (!number) {
        tell(kUnknownCardText, this);
        return false;
    }
    state_.ReaderSession.BeepReader();
    cardBlock = block;
    cardNumber = *number;
    return true;
}

void Form7::book(const QString &cardBlock, const QString &cardNumber)
{
    // The values fill ReturnBooking in the order its fields are declared. Several neighbours are
    // strings, so swapping two of them would still compile.
    ReturnBooking booking{PickedSaleLine_, ReturnNo_, Text9_->text().trimmed(), QDate::currentDate(), cardBlock,
                          cardNumber};
    ReturnOutcome outcome;
    try {
        outcome = bookReturn(connection(), booking);
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this, kNothingReturned);
        return;
    }
    // Only Booked goes past this switch. The other two results return with ReturnDone_ still
    // false, so no receipt is printed.
    switch (outcome.result) {
    case ReturnResult::AlreadyReturned:
        tell(kReturnedBefore, this);
        return;
    case ReturnResult::NoMember:
        tell(kUnknownCardText, this);
        return;
    case ReturnResult::Booked:
        break;
    }
    // The booking may have had to take another number than the one asked for, and the receipt must
    // show the number stored.
    ReturnNo_ = outcome.returnNo;
    if (PickedSaleLine_.payment == kMemberCardPayment) {
        ReturnCardBalance_ = outcome.cardBalance;
        // The receipt shows the member's points, not the sale's: returning a line of 50 points for
        // a member with 500 puts 450 here.
        PickedSaleLine_.points = outcome.points;
    }
    ReturnDone_ = true;
}

void Form7::PrintReturnReceipt()
{
    // The settings are read at each print, not when the window loads.
    Text8_->setText(common::readSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), common::kConfigValueBytes));
    Text5_->setText(common::readSetting(QStringLiteral("why"), QStringLiteral("why"), common::kConfigValueBytes));
    Text7_->setText(common::readSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), common::kConfigValueBytes));
    const ReturnReceipt receipt{Text8_->text(), Text5_->text(), Text9_->text(), ReturnNo_, QDate::currentDate(),
                                PickedSaleLine_, ReturnCardBalance_};
    // The return is complete in the database: a receipt that cannot be printed is only told.
    try {
        printSlip(state_, Text7_->text(), [&](ReceiptPen &pen) { drawReturnReceipt(pen, receipt); });
    } catch (const platform::printer::SurfaceError &e) {
        tell(QStringLiteral("退货单没有打印：") + e.message + QStringLiteral("\r\n本次退货已经保存。"), this, ui::Exclamation);
    }
}

} // namespace tilvex
