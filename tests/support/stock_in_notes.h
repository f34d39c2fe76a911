#pragma once
// A stock-in note of bottled drinks, as the stock, ledger and race tests save them.
#include <QDate>
#include <QString>

#include "goods/stock_in_note.h"
#include "platform/db/connection.h"

namespace testsupport {

inline tillora::StockInNote bottledNote(const QString &number, const QString &product, double price, double quantity,
                                        const QDate &date, const QString &code = QStringLiteral("001"))
{
    tillora::StockInNote n;
    n.supplier = QStringLiteral("华联");
    n.date = date;
    n.number = number;
    n.productName = product;
    n.category = QStringLiteral("饮料");
    n.packSize = QStringLiteral("500ml");
    n.brand = QStringLiteral("无");
    n.unit = QStringLiteral("瓶");
    n.unitPrice = price;
    n.quantity = quantity;
    n.amount = price * quantity;
    n.handler = QStringLiteral("张三");
    n.productCode = code;
    return n;
}

// The note's product in the catalogue: a saved note takes its code and category from there.
inline void addBottledProduct(platform::db::Connection &db, const QString &product, const QString &code,
                              const QString &category = QStringLiteral("饮料"))
{
    db.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
                              "VALUES (?, ?, ?, '', '', '500ml', '无', '瓶', 2, 1)"),
               {category, product, code});
}

} // namespace testsupport
