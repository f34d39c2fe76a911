#pragma once
// Receipt numbers (sales and returns share yyrbb.单号): drawn inside the save's transaction by
// inserting the receipt header, so that two counters drawing in the same second never get one
// number. The visible form stays the date-time serial; a number already used (by another
// counter now, or on another day: "2024115103005" is both 2024-1-15 10:30:05 and 2024-11-5
// 10:30:05) gives way to the serial of the next free second.
#include <QString>
#include <QVariant>

namespace platform::db {
class Connection;
}

namespace tilvex {

// A yyrbb row. 找零 and 折扣 are left to the table's defaults when invalid (a return gives none).
struct ReceiptHeader {
    QString date;  // yyyy-MM-dd
    double listTotal = 0;  // 合计
    double due = 0;        // 应收
    double received = 0;   // 实收
    QVariant change;       // 找零
    QVariant discount;     // 折扣
    QString operatorName;
};

// Inserts the header under `wanted` or, when that number is taken, under the first free serial
// from now on, and gives the number it holds. A counter drawing the same number at the same
// moment waits here for the other's save and then takes the next one. Runs inside the caller's
// transaction, in the lock order's place of a number being drawn. Throws platform::db::Error.
QString claimReceiptNumber(platform::db::Connection &db, const QString &wanted, const ReceiptHeader &header);

} // namespace tilvex
