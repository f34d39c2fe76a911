#pragma once
// A stock-in note of bottled drinks, as the stock, ledger and race tests save them.
#include <QDate>
#include <QString>

#include "goods/stock_in_note.h"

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

} // namespace testsupport
