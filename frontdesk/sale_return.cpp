#include "frontdesk/sale_return.h"

#include <cmath>

#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/number_text.h"
#include "frontdesk/receipt_numbers.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/list_view.h"

namespace tilvex {

namespace {

const QString kReturned = QStringLiteral("是");

double listNumber(const platform::ui::ListView &list, int row, int column)
{
    return common::parseNumber(list.cellText(row, column)).value_or(0);
}

// Negated without turning 0 into -0.
double negated(double value) { return 0.0 - value; }

} // namespace

SaleLine saleLineFromList(const platform::ui::ListView &list, int row)
{
    // Cell 0 is 序号; the line's fields follow in the list's order.
    SaleLine line;
    line.date = list.cellText(row, 1);
    line.saleNo = list.cellText(row, 2);
    line.name = list.cellText(row, 3);
    line.unit = list.cellText(row, 4);
    line.price = listNumber(list, row, 5);
    line.quantity = listNumber(list, row, 6);
    line.amount = listNumber(list, row, 7);
    line.discountRate = listNumber(list, row, 8);
    line.discount = listNumber(list, row, 9);
    line.payment = list.cellText(row, 10);
    line.cardNumber = list.cellText(row, 11);
    line.points = int(common::roundHalfEven(listNumber(list, row, 12)));
    line.flag = list.cellText(row, 13);
    return line;
}

int returnLinePoints(double amount)
{
    return int(negated(std::floor(amount)));
}

namespace {

// A card whose member is gone: the flags already changed must not stay.
struct NoMemberLeft {};

// One attempt at the whole return, in the lock order: the sale's header, its lines, the return's
// number (its header), the member.
ReturnOutcome bookReturnOnce(platform::db::Connection &connection, const ReturnBooking &booking)
{
    // The line as the list shows it, to its stored places.
    SaleLine line = booking.line;
    line.price = common::goodsFigure(line.price);
    line.quantity = common::goodsFigure(line.quantity);
    line.amount = common::goodsFigure(line.amount);
    const bool card = line.payment == kMemberCardPayment;
    ReturnOutcome outcome;

    // Two counters returning lines of one sale queue at its header, so neither holds one line
    // while waiting for the other.
    connection.query(QStringLiteral("SELECT 单号 FROM yyrbb WHERE 单号 = ?") + connection.dialect().forUpdate(),
                     {line.saleNo});
    // The list shows two decimals; the return takes back what the line stored (0.005 kg at
    // 1.675, not 0.01 at 1.68), so a sale and its return net to nothing.
    auto stored = connection.query(QStringLiteral("SELECT 单价, 数量, 金额 FROM yyrbbmx WHERE 单号 = ? AND 品名 = ? AND 标志 = ? "
                                                  "ORDER BY ")
                                       + connection.dialect().storageOrder(),
                                   {line.saleNo, line.name, kNotReturned});
    if (!stored.eof()) {
        line.price = common::goodsFigure(stored.value(0).toDouble());
        line.quantity = common::goodsFigure(stored.value(1).toDouble());
        line.amount = common::goodsFigure(stored.value(2).toDouble());
    }
    // The line itself (a sale holds one line per product), and only while it is not returned:
    // a second counter returning it, or another line of its sale, finds nothing left to change.
    const qint64 flagged = connection.execute(
        QStringLiteral("UPDATE yyrbbmx SET 标志 = ? WHERE 单号 = ? AND 品名 = ? AND 标志 = ?"),
        {kReturned, line.saleNo, line.name, kNotReturned});
    if (flagged != 1) {
        outcome.result = ReturnResult::AlreadyReturned;
        return outcome;
    }
    // A sale is returned once: its other lines are marked too.
    connection.execute(QStringLiteral("UPDATE yyrbbmx SET 标志 = ? WHERE 单号 = ? AND 标志 = ?"),
                       {kReturned, line.saleNo, kNotReturned});

    const QString day = common::isoDate(booking.day);
    outcome.returnNo = claimReceiptNumber(connection, booking.returnNo,
                                          {day, negated(line.amount), negated(common::cents(line.amount)),
                                           negated(common::cents(line.amount)), {}, {}, booking.operatorName});

    if (card) {
        // Relative, so a top-up or sale at another counter meanwhile is kept.
        const qint64 members = connection.execute(
            QStringLiteral("UPDATE mebrin SET 余额 = 余额 + ?, 积分 = 积分 - ? WHERE rtrim(卡号) = ?"),
            {common::cents(line.amount), line.points, booking.cardNumber});
        if (members == 0)
            throw NoMemberLeft{};
        auto member = connection.query(QStringLiteral("SELECT 余额, 积分 FROM mebrin WHERE rtrim(卡号) = ? ORDER BY ")
                                           + connection.dialect().storageOrder(),
                                       {booking.cardNumber});
        outcome.cardBalance = common::cents(member.value(QStringLiteral("余额")).toDouble());
        outcome.points = member.value(QStringLiteral("积分")).toInt();
    }

    if (card)
        connection.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 金额, 支付方式, 卡号, 积分, "
                                          "操作员, 标志) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {day, outcome.returnNo, line.name, line.unit, line.price, negated(line.quantity),
                            negated(line.amount), line.payment, booking.cardBlock, returnLinePoints(line.amount),
                            booking.operatorName, kReturned});
    else
        connection.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 金额, 支付方式, 操作员, 标志) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {day, outcome.returnNo, line.name, line.unit, line.price, negated(line.quantity),
                            negated(line.amount), line.payment, booking.operatorName, kReturned});
    return outcome;
}

} // namespace

ReturnOutcome bookReturn(platform::db::Connection &connection, const ReturnBooking &booking)
{
    try {
        return platform::db::runInTransaction(connection, [&] { return bookReturnOnce(connection, booking); });
    } catch (const NoMemberLeft &) {
        ReturnOutcome outcome;
        outcome.result = ReturnResult::NoMember;
        return outcome;
    }
}

} // namespace tilvex
