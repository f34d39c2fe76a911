#pragma once
// The stock on hand, kc: one row per product name. Stock-in notes raise it and every sale line
// lowers it, each with one relative statement so that two counters changing the same product
// at once both count; after each change 金额 is the new 数量 × the unit price of the change.
// The functions run inside the caller's transaction when there is one.
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace common {

// What a new kc row is made of; only 数量 and 金额 change afterwards.
struct StockItem {
    QString name;  // 名称: every writer finds the row by it alone
    QString category;
    QString productCode;
    QString packSize;
    QString brand;
    QString unit;
    std::optional<double> listPrice;  // 单价 of a new row; the change's price when none
};

// 数量 + change, 金额 = new 数量 × unitPrice; a name without a row gets one holding the change
// (a sale of a product never stocked starts it below zero).
void changeStock(platform::db::Connection &db, const StockItem &item, double change, double unitPrice);

// The same on an existing row only; false (and nothing written) when the name has none.
bool changeExistingStock(platform::db::Connection &db, const QString &name, double change, double unitPrice);

} // namespace common
