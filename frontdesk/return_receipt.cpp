/*
 * Draws the return slip from top to bottom: title, a header block, the returned line with its
 * discount and refund, then the sale's details and the greeting. Down to the rule under the column
 * heads the heights are constants; from the product name on, each step starts from pen.y, so the
 * order of the calls decides the layout.
 */
#include "frontdesk/return_receipt.h"

#include "common/date_labels.h"
#include "common/number_text.h"

namespace tilvex {

namespace {

// A row: 100 twips down, the caption there, and each value at the row's own height.
double row(ReceiptPen &pen, const QString &caption)
{
    pen.y += 100;
    // Kept before the caption is printed, so callers can place values level with it wherever
    // printing leaves pen.y.
    const double r = pen.y;
    pen.size(10);
    pen.printAt(0, r, caption);
    return r;
}

} // namespace

void drawReturnReceipt(ReceiptPen &pen, const ReturnReceipt &receipt)
{
    const SaleLine &line = receipt.line;

    pen.size(11);
    pen.printAt(ReceiptPen::centred(receipt.businessName), 300, receipt.businessName);
    pen.printAt(707.5, 600, QStringLiteral("（退货单）"));
    pen.line(900);
    pen.line(1000);

    const std::pair<QString, QString> header[] = {{QStringLiteral("退货单号："), receipt.returnNo},
                                                  {QStringLiteral("退货日期："), common::shortDate(receipt.returnDate)},
                                                  {QStringLiteral("操作员："), receipt.operatorName}};
    // Three entries at steps of 250 take 1100, 1350 and 1600, which leaves 1850 for the column
    // heads; a fourth would be drawn over them.
    double headerY = 1100;
    for (const auto &[caption, value] : header) {
        pen.size(10);
        pen.printAt(10, headerY, caption);
        pen.size(10);
        pen.printAt(1000, headerY, value);
        headerY += 250;
    }

    pen.size(10);
    const std::pair<double, QString> heads[] = {{0, QStringLiteral("品名")}, {746, QStringLiteral("单价")},
                                                {1492, QStringLiteral("数量")}, {2238, QStringLiteral("金额")}};
    for (const auto &[x, head] : heads)
        pen.printAt(x, 1850, head);
    pen.line(2100);

    pen.size(10);
    pen.printAt(0, pen.y + 100, line.name);
    double r = pen.y;
    pen.printAt(746, r, printedNumber(line.price));
    pen.printAt(1492, r, printedNumber(line.quantity));
    // Worked out from price and quantity, so it can differ from the 实收 below: 2 at 10.00 gives 20
    // here even when 18.00 was received.
    pen.printAt(2238, r, printedNumber(line.quantity * line.price));
    pen.line(pen.y + 50);

    r = row(pen, QStringLiteral("折扣率："));
    pen.size(10);
    pen.printAt(650, r, printedNumber(line.discountRate));
    pen.size(10);
    pen.printAt(1700, r, QStringLiteral("折扣：") + common::numberText(line.discount) + QStringLiteral("元"));

    r = row(pen, QStringLiteral("实收："));
    pen.size(10);
    pen.printAt(640, r, common::numberText(line.amount) + QStringLiteral(" 元"));
    pen.size(10);
    pen.printAt(1700, r, QStringLiteral("实退："));
    pen.size(10);
    pen.printAt(2300, r, common::numberText(line.amount) + QStringLiteral("元"));
    pen.line(pen.y + 100);

    QList<std::pair<QString, QString>> rows = {{QStringLiteral("销售单号："), line.saleNo},
                                               {QStringLiteral("销售日期："), line.date},
                                               {QStringLiteral("支付方式："), line.payment}};
    // Only a card sale has a member to report on. 本次积分 is negative, -12 for an amount of 12.50,
    // while the points and balance after it are the member's own, which the caller must have
    // updated from the booking.
    if (line.payment == kMemberCardPayment)
        rows += {{QStringLiteral("会员卡号："), line.cardNumber},
                 {QStringLiteral("本次积分："), printedNumber(returnLinePoints(line.amount))},
                 {QStringLiteral("可用积分："), printedNumber(line.points)},
                 {QStringLiteral("卡内余额："), printedNumber(receipt.cardBalance)}};
    for (const auto &[caption, value] : rows) {
        r = row(pen, caption);
        pen.size(10);
        pen.printAt(1000, r, value);
    }

    pen.line(pen.y + 100);
    pen.line(pen.y + 100);

    pen.size(10);
    pen.printAt(ReceiptPen::centred(receipt.greeting), pen.y + 100, receipt.greeting);
}

} // namespace tilvex
