#include "common/stock_table.h"

#include "common/exact_figures.h"
#include "common/movement_tables.h"
#include "platform/db/connection.h"

namespace common {

bool changeExistingStock(platform::db::Connection &db, const QString &name, double change, double unitPrice)
{
    return db.execute(QStringLiteral("UPDATE kc SET 数量 = 数量 + ?, 金额 = (数量 + ?) * ? WHERE 名称 = ?"),
                      {goodsFigure(change), goodsFigure(change), goodsFigure(unitPrice), name})
        > 0;
}

void changeStock(platform::db::Connection &db, const StockItem &item, double change, double unitPrice)
{
    if (changeExistingStock(db, item.name, change, unitPrice))
        return;
    // Another counter may insert the first row of this name at the same moment: then ours
    // does nothing and the change goes onto its row.
    const double quantity = goodsFigure(change);
    const qint64 inserted = db.execute(
        QStringLiteral("INSERT INTO kc (名称, 类别, 商品编码, 规格, 品牌, 单位, 单价, 数量, 金额) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (名称) DO NOTHING"),
        {item.name, item.category, storedProductCode(item.productCode), item.packSize, item.brand, item.unit,
         goodsFigure(item.listPrice.value_or(unitPrice)), quantity, goodsFigure(quantity * goodsFigure(unitPrice))});
    if (inserted == 0)
        changeExistingStock(db, item.name, change, unitPrice);
}

} // namespace common
