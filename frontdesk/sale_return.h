#pragma once
// The return of one sold line: a negative copy of the line and a negative receipt header under
// a return number, every line of the sale marked returned, and for a card sale the line amount
// put back onto the member's card.
#include <QDate>
#include <QString>

namespace platform::db {
class Connection;
}
namespace platform::ui {
class ListView;
}

namespace tilvex {

inline const QString kMemberCardPayment = QStringLiteral("会员卡");
inline const QString kNotReturned = QStringLiteral("否");

// A listed sale line (PickedSaleLine), copied from the list's texts: the numbers as the list
// shows them, with two decimals.
struct SaleLine {
    QString date;  // 日期 as shown
    QString saleNo;
    QString name;
    QString unit;
    double price = 0;
    double quantity = 0;
    double amount = 0;  // 实收金额
    double discountRate = 0;
    double discount = 0;  // 打折
    QString payment;
    QString cardNumber;  // 会员卡号: the card block without its trailing blanks
    int points = 0;      // 积分 of the sale; after a card return, the member's points
    QString flag;        // 标志
};

// Columns 2 to 14 of line `row` (0-based) of the sales line list.
SaleLine saleLineFromList(const platform::ui::ListView &list, int row);

// The points a return line carries: the whole part of the amount (the largest whole number not
// above it), negated.
int returnLinePoints(double amount);

struct ReturnBooking {
    SaleLine line;
    QString returnNo;  // the number wanted: the serial of the moment of the return
    QString operatorName;
    QDate day;
    // A card return: the block read from the card without surrounding blanks, and the card
    // number it holds.
    QString cardBlock;
    QString cardNumber;
};

enum class ReturnResult {
    Booked,
    AlreadyReturned,  // the line has been returned meanwhile (maybe at another counter)
    NoMember,         // no member holds the card
};

struct ReturnOutcome {
    ReturnResult result = ReturnResult::Booked;
    // Booked: the number the return was written under, the one asked for unless it was taken.
    QString returnNo;
    // A card return: the member's balance and points after it.
    double cardBalance = 0;
    int points = 0;
};

// Books the return in one transaction: the line's flag (only while it is still "否", so that two
// counters cannot return it twice), the flags of its sale's other lines, the refund and points
// of a card line, the return line and the return header under the return number, which is drawn
// inside the transaction (the next free one when booking.returnNo is taken). Nothing is written
// unless all is; a save that meets another counter's runs again whole. Throws platform::db::Error.
ReturnOutcome bookReturn(platform::db::Connection &connection, const ReturnBooking &booking);

} // namespace tilvex
