#include "common/movement_tables.h"

#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace common {

namespace {

// The quoted name of a year's table; nothing but a year label ever becomes one.
QString yearTable(platform::db::Connection &db, const QString &yearLabel)
{
    if (!isYearLabel(yearLabel))
        throw platform::db::Error(platform::db::Error::InvalidName, QStringLiteral("年份表名无效：%1").arg(yearLabel));
    return db.dialect().tableName(yearLabel);
}

// The stock-in row of a note: the lowest of the rows that match it, so one note reaches one row
// (rows that match in every value are alike).
QString oneStockInRow(const QString &table)
{
    return QStringLiteral(" WHERE ID = (SELECT min(ID) FROM ") + table
        + QStringLiteral(" WHERE 单号 = ? AND 日期 = ? AND 名称 = ? AND 单价 = round(?, 3) AND 入库数量 = round(?, 3)"
                         " AND 入库金额 = round(?, 3))");
}

QVariantList storedValues(const StoredStockIn &stored)
{
    return {stored.number, isoDate(stored.date), stored.name, goodsFigure(stored.unitPrice), goodsFigure(stored.quantity),
            goodsFigure(stored.amount)};
}

void insertRow(platform::db::Connection &db, const QString &yearLabel, const MovementRow &row, const char *quantity,
               const char *amount)
{
    db.execute(QStringLiteral("INSERT INTO ") + yearTable(db, yearLabel) + QStringLiteral(" (日期, 单号, 类别, 名称, 单位, 单价, ")
                   + QString::fromUtf8(quantity) + QStringLiteral(", ") + QString::fromUtf8(amount)
                   + QStringLiteral(", 商品编码, 月份) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {isoDate(row.date), row.number, row.category, row.name, row.unit, goodsFigure(row.unitPrice),
                goodsFigure(row.quantity), goodsFigure(row.amount), storedProductCode(row.productCode), monthLabel(row.date)});
}

} // namespace

QString storedProductCode(const QString &code) { return code.isNull() ? QStringLiteral("") : code; }

QString currentYearLabel() { return yearLabel(QDate::currentDate()); }

bool yearTableExists(platform::db::Connection &db, const QString &yearLabel)
{
    yearTable(db, yearLabel);
    return db.dialect().hasTable(db, yearLabel);
}

bool ensureYearTable(platform::db::Connection &db, const QString &yearLabel)
{
    // Once the year has its crkn row and table, which is every save but the year's first, one
    // look-up.
    yearTable(db, yearLabel);
    if (db.query(QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ? AND ") + db.dialect().tableExists(),
                 {yearLabel, yearLabel})
            .value(0)
            .toInt()
        > 0)
        return false;
    platform::db::Transaction transaction(db);
    // A counter starting the same year waits here for the other one's transaction; the unique
    // 日期 then turns its insert into nothing, and the other's table is there when it looks.
    db.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?) ON CONFLICT (日期) DO NOTHING"), {yearLabel});
    // A table left without its crkn row (or the other way round) is taken as it is.
    const bool create = !yearTableExists(db, yearLabel);
    if (create)
        schema::createYearTable(db, yearLabel);
    transaction.commit();
    return create;
}

void insertStockInRow(platform::db::Connection &db, const QString &yearLabel, const MovementRow &row)
{
    insertRow(db, yearLabel, row, "入库数量", "入库金额");
}

qint64 updateStockInRow(platform::db::Connection &db, const QString &yearLabel, const StoredStockIn &stored,
                        const MovementRow &row)
{
    if (!yearTableExists(db, yearLabel))
        return 0;
    const QString table = yearTable(db, yearLabel);
    return db.execute(QStringLiteral("UPDATE ") + table
                          + QStringLiteral(" SET 日期 = ?, 单号 = ?, 类别 = ?, 商品编码 = ?, 名称 = ?, 单位 = ?, 单价 = ?, 入库数量 = ?, "
                                           "入库金额 = ?, 月份 = ?")
                          + oneStockInRow(table),
                      QVariantList{isoDate(row.date), row.number, row.category, storedProductCode(row.productCode),
                                   row.name, row.unit, goodsFigure(row.unitPrice), goodsFigure(row.quantity),
                                   goodsFigure(row.amount), monthLabel(row.date)}
                          + storedValues(stored));
}

qint64 deleteStockInRow(platform::db::Connection &db, const QString &yearLabel, const StoredStockIn &stored)
{
    if (!yearTableExists(db, yearLabel))
        return 0;
    const QString table = yearTable(db, yearLabel);
    return db.execute(QStringLiteral("DELETE FROM ") + table + oneStockInRow(table), storedValues(stored));
}

void insertStockOutRow(platform::db::Connection &db, const QString &yearLabel, const MovementRow &row)
{
    insertRow(db, yearLabel, row, "出库数量", "出库金额");
}

} // namespace common
