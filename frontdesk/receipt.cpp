/*
 * Lays out the customer's receipt and the cash-drawer ticket, in twips, on a ReceiptPen. The head
 * of the receipt stands at fixed heights down to 2000; from the first item on, everything follows
 * the pen's y, so the slip grows with its lines and the member block. Most figures arrive as
 * finished texts; the line amounts and the quantity total are worked out here. Nothing is sent to
 * the printer here: the y left at the end tells printSlip() how high the page must be.
 */
#include "frontdesk/receipt.h"

#include "common/number_text.h"

namespace tilvex {

namespace {

constexpr double kTextSize = 10;
constexpr double kTitleSize = 11;

// A caption and its value on one line: the value starts past the caption (220 twips a character).
void headerRow(ReceiptPen &pen, double y, const QString &caption, const QString &value)
{
    // Each print moves the pen to the next line, so both calls name y. "操作员：" has 4 characters, so
    // its value starts at 4 × 220 + 20 = 900.
    pen.printAt(10, y, caption);
    pen.printAt(caption.size() * 220 + 20, y, value);
}

double number(const QString &text)
{
    // A text that is no number counts as 0, so the line still prints and adds nothing to the
    // quantity total.
    return common::parseNumber(text).value_or(0);
}

} // namespace

QString amountWithUnit(const QString &shown)
{
    // "12元" stays as it is and "12" becomes "12 元".
    return shown.endsWith(u'元') ? shown : shown + QStringLiteral(" 元");
}

void drawReceipt(ReceiptPen &pen, const Receipt &receipt)
{
    // The size holds for all text printed after it, until the next call.
    pen.size(kTitleSize);
    pen.printAt(ReceiptPen::centred(receipt.businessName), 300, receipt.businessName);
    pen.line(800);
    pen.line(900);

    pen.size(kTextSize);
    headerRow(pen, 1000, caption::ReceiptNumber, receipt.number);
    headerRow(pen, 1250, caption::BusinessDate, receipt.date);
    headerRow(pen, 1500, caption::Operator, receipt.operatorName);
    pen.printAt(0, 1750, QStringLiteral("品名"));
    pen.printAt(746, 1750, QStringLiteral("单价"));
    pen.printAt(1492, 1750, QStringLiteral("数量"));
    pen.printAt(2238, 1750, QStringLiteral("金额"));
    pen.line(2000);

    double quantities = 0;
    for (const ReceiptLine &line : receipt.lines) {
        pen.size(kTextSize);
        // An item takes two rows: the name, then its figures beneath. The first name prints at
        // 2000 + 100 = 2100; with a text height of 200 the pen is then at 2300, where the figures
        // go.
        pen.printAt(0, pen.y + 100, line.name);
        // Taken once after the name, because each figure printed moves y down again and the three
        // must share one height.
        const double r = pen.wholeY();
        pen.printAt(746, r, line.price);
        pen.printAt(1492, r, line.quantity);
        // The amount before the line's discount: the discount shows in 打折.
        pen.printAt(2238, r, printedNumber(number(line.price) * number(line.quantity)));
        quantities += number(line.quantity);
    }
    pen.line(pen.y + 100);

    // The caption is printed first, while pen.y is still the height of the row. After that pen.y
    // is one line lower, so the values use r. The rows below work the same way.
    double r = pen.row();
    pen.printAt(0, pen.y, caption::ListTotal);
    pen.printAt(550, r, common::numberText(quantities) + QStringLiteral(" 件"));
    pen.printAt(1700, r, receipt.listTotal + QStringLiteral(" 元"));

    r = pen.row();
    pen.printAt(0, pen.y, caption::Discount);
    pen.printAt(540, r, receipt.discount + u'元');
    pen.printAt(1350, r, caption::Due);
    pen.printAt(1850, r, receipt.due + u'元');

    r = pen.row();
    pen.printAt(0, pen.y, caption::Tendered);
    pen.printAt(540, r, receipt.tendered + u'元');
    pen.printAt(1350, r, caption::Change);
    pen.printAt(1850, r, receipt.change + u'元');

    r = pen.row();
    pen.printAt(0, pen.y, QStringLiteral("支付方式："));
    pen.printAt(1000, r, receipt.paymentMethod);
    pen.line(pen.y + 100);

    // A sale without a member card skips this block, and the greeting moves up.
    if (receipt.member) {
        const ReceiptMember &m = *receipt.member;
        const QList<std::pair<QString, QString>> rows = {
            {caption::CardNumber, m.cardNumber},
            {caption::SalePoints, m.salePoints},
            {caption::AvailablePoints, m.availablePoints},
            {caption::CardPaid, amountWithUnit(m.cardPaid)},
            {caption::CashPaid, amountWithUnit(m.cashPaid)},
            {caption::CardBalance, amountWithUnit(m.cardBalance)},
        };
        for (const auto &[text, value] : rows) {
            r = pen.row();
            pen.size(kTextSize);
            pen.printAt(0, pen.y, text);
            pen.size(kTextSize);
            pen.printAt(1500, r, value);
        }
        pen.line(pen.y + 100);
        pen.line(pen.y + 100);
    }

    pen.size(kTextSize);
    // The last print of the receipt: the y it leaves, plus kReceiptFoot, becomes the page height.
    pen.printAt(ReceiptPen::centred(receipt.greeting), pen.y + 100, receipt.greeting);
}

void drawCashDrawerTicket(ReceiptPen &pen, const QDateTime &openedAt)
{
    pen.line(100);
    pen.size(kTextSize);
    pen.printAt(10, 200, openedAt.toString(QStringLiteral("yyyy-M-d hh:mm:ss")) + QStringLiteral(" 开钱箱 "));
    // Leaves y at 500, so the ticket's page is 500 + 300 = 800 twips high.
    pen.line(500);
}

} // namespace tilvex
