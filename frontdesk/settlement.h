#pragma once
// The writing of one sale. Everything a sale writes is one transaction: the receipt lines
// (yyrbbmx), the stock changes (kc), for cash and bank-card sales the stock-out rows of the
// current year's movement table, the receipt header (yyrbb), and for a member-card sale the
// member's balance and points and the spending row (xfjr). A failing statement leaves nothing of
// the sale behind.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "frontdesk/member_card.h"

namespace platform::db {
class Connection;
}

namespace tilvex {

enum class Payment { None, Cash, BankCard, MemberCard };
// "现金", "银行卡", "会员卡"; empty for None.
QString paymentWord(Payment payment);

struct SoldLine {
    QString name;
    QString unit;
    double price = 0;     // 商品单价
    double quantity = 0;  // 商品数量
    double rate = 1;      // 折扣率
    double amount = 0;    // 金额, after the rate
};

struct CheckoutSale {
    QDate businessDate;  // the day the checkout window opened
    QString number;      // 流水单号
    QString operatorName;
    double listTotal = 0;  // 合计
    double due = 0;        // 应收
    double tendered = 0;   // 实收
    double change = 0;     // 找零
    double discount = 0;   // 打折
    Payment payment = Payment::None;
    QString cardBlock;   // the 16 characters read from the card
    QString memberName;  // 姓名 read with the card
    QList<SoldLine> lines;
};

// The whole part of the amount due: the points a sale earns (25.80 gives 25).
qint64 salePoints(double due);

// What the card pays of a sale: all of the amount due when the balance covers it, otherwise the
// whole balance, the rest in cash.
struct CardCharge {
    double balanceBefore = 0;
    double charged = 0;
    double cashDue = 0;  // 0 when covered
    bool covered = true;
    qint64 pointsAfter = 0;
};
CardCharge planCardCharge(const CardMember &member, double due);
// Points are a 16-bit count.
inline constexpr qint64 kMaxPoints = 32767;
inline constexpr qint64 kMinPoints = -32768;

// A card never pays out: a sale whose amount due is below 0 is a return, made through 退货.
inline constexpr char kNegativeCardSale[] = "应收金额小于0，不能用会员卡结账；退货请使用退货功能！";
// A basket whose totals leave what the sales columns hold.
inline constexpr char kTotalsOutOfRange[] = "本单金额超出范围，请分开结账！";

// A sale refused before anything was written; the text is for the cashier.
struct SaleRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SettledSale {
    QString number;  // the sale's number as written (the next free one when another receipt had it)
    std::optional<double> cardBalanceAfter;  // a member-card sale: the balance now stored
};

// Writes the sale in one transaction (run again whole when it meets another counter's save);
// the sale number is drawn inside it. charge is the plan of a member-card sale (from the member as
// read before). yearLabel names the movement table of cash and bank-card sales. Throws
// platform::db::Error or SaleRefused (the member is gone, or the balance or points changed since
// the card was read so that the plan no longer holds); either way nothing is written.
SettledSale writeSale(platform::db::Connection &db, const CheckoutSale &sale, const std::optional<CardCharge> &charge,
                      const QString &yearLabel);

} // namespace tilvex
