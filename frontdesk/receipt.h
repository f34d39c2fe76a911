#pragma once
// The customer's receipt of one sale and the cash-drawer ticket, as drawn on the receipt
// printer. The checkout window fills a Receipt from what it shows once the sale is written.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "frontdesk/receipt_printing.h"

namespace tilvex {

// The captions the checkout window shows beside its figures; the receipt prints them as shown.
namespace caption {
inline const QString ReceiptNumber = QStringLiteral("流水单号：");
inline const QString BusinessDate = QStringLiteral("营业日期：");
inline const QString Operator = QStringLiteral("操作员：");
inline const QString ListTotal = QStringLiteral("合计：");
inline const QString Due = QStringLiteral("应收：");
inline const QString Tendered = QStringLiteral("实收：");
inline const QString Change = QStringLiteral("找零：");
inline const QString Discount = QStringLiteral("打折：");
inline const QString CardNumber = QStringLiteral("会员卡号：");
inline const QString AvailablePoints = QStringLiteral("可用积分：");
inline const QString SalePoints = QStringLiteral("本次积分：");
inline const QString CashPaid = QStringLiteral("现金消费：");
inline const QString CardPaid = QStringLiteral("卡消费：");
inline const QString CardBalance = QStringLiteral("卡余额：");
} // namespace caption

struct ReceiptLine {
    QString name;
    QString price;     // 商品单价 as the basket holds it
    QString quantity;  // 商品数量 as the basket holds it
};

// The member block of a member-card sale, the texts as the checkout window shows them.
struct ReceiptMember {
    QString cardNumber;       // the card block
    QString salePoints;
    QString availablePoints;
    QString cardPaid;
    QString cashPaid;
    QString cardBalance;
};

struct Receipt {
    QString businessName;  // [qjbzl] 单位名称
    QString number;
    QString date;
    QString operatorName;
    QList<ReceiptLine> lines;
    QString listTotal;  // 合计
    QString discount;   // 打折
    QString due;        // 应收
    QString tendered;   // 实收
    QString change;     // 找零
    QString paymentMethod;
    std::optional<ReceiptMember> member;
    QString greeting;   // [why] why
};

void drawReceipt(ReceiptPen &pen, const Receipt &receipt);

// "2014-1-5 08:07:09 开钱箱 " between two lines.
void drawCashDrawerTicket(ReceiptPen &pen, const QDateTime &openedAt);

// A member amount with its unit: the checkout's labels already carry 元, the others get " 元".
QString amountWithUnit(const QString &shown);

} // namespace tilvex
