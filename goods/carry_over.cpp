#include "goods/carry_over.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>

#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace tillora {

namespace {

struct Balance {
    QString name;
    QString code;
    QString unit;
    double quantity = 0;
    double amount = 0;
};

// The movement columns are decimals of three places, so their true sums are too: rounding
// there takes off the binary residue (0.1 + 0.2 - 0.3) that would leave a phantom balance.
double threePlaces(double value) { return std::round(value * 1000.0) / 1000.0; }

QString previousIn(const QStringList &years, const QString &yearLabel)
{
    QString previous;
    for (const QString &year : years) {
        if (year >= yearLabel)
            break;
        previous = year;
    }
    return previous;
}

// Balances by product name, in the order the names first appear.
class Balances {
public:
    Balance &at(const QString &name, bool *added = nullptr)
    {
        auto it = index_.constFind(name);
        if (added)
            *added = it == index_.constEnd();
        if (it != index_.constEnd())
            return rows_[*it];
        index_.insert(name, rows_.size());
        rows_.append(Balance{name, {}, {}, 0, 0});
        return rows_.last();
    }
    bool contains(const QString &name) const { return index_.contains(name); }
    QList<Balance> &rows() { return rows_; }

private:
    QHash<QString, qsizetype> index_;
    QList<Balance> rows_;
};

// One year, inside the caller's transaction: the previous year's balances plus this year's
// net movements per product name. A name carries the code and unit of its latest row.
QList<Balance> closingBalances(platform::db::Connection &db, const QString &yearLabel, const QString &previous,
                               qint64 *lastRowId)
{
    Balances opening;
    if (!previous.isEmpty()) {
        auto rows = db.query(QStringLiteral("SELECT 名称, 商品编码, 单位, 数量, 金额 FROM ndz WHERE 日期 = ? ORDER BY ")
                                 + db.dialect().storageOrder(),
                             {previous});
        for (; !rows.eof(); rows.moveNext()) {
            bool added = false;
            Balance &b = opening.at(rows.value(QStringLiteral("名称")).toString(), &added);
            if (!added)
                continue;  // a repeated row of an earlier run counts once
            b.code = rows.value(QStringLiteral("商品编码")).toString();
            b.unit = rows.value(QStringLiteral("单位")).toString();
            b.quantity = rows.value(QStringLiteral("数量")).toDouble();
            b.amount = rows.value(QStringLiteral("金额")).toDouble();
        }
    }

    Balances moved;
    const QString table = db.dialect().tableName(yearLabel);
    auto rows = db.query(QStringLiteral("SELECT ID, 名称, 商品编码, 单位, 入库数量, 出库数量, 入库金额, 出库金额 FROM ")
                         + table + QStringLiteral(" WHERE 名称 IS NOT NULL ORDER BY ID"));
    *lastRowId = 0;
    for (; !rows.eof(); rows.moveNext()) {
        Balance &b = moved.at(rows.value(QStringLiteral("名称")).toString());
        b.code = rows.value(QStringLiteral("商品编码")).toString();
        b.unit = rows.value(QStringLiteral("单位")).toString();
        b.quantity += rows.value(QStringLiteral("入库数量")).toDouble() - rows.value(QStringLiteral("出库数量")).toDouble();
        b.amount += rows.value(QStringLiteral("入库金额")).toDouble() - rows.value(QStringLiteral("出库金额")).toDouble();
        *lastRowId = std::max(*lastRowId, rows.value(QStringLiteral("ID")).toLongLong());
    }

    // A product without movement keeps its balance; a moved one closes at opening + net,
    // and a balance that comes to nothing has no row (a missing row reads as zero).
    QList<Balance> closing;
    for (Balance &b : opening.rows())
        if (!moved.contains(b.name))
            closing.append(b);
    for (Balance &m : moved.rows()) {
        if (opening.contains(m.name)) {
            const Balance &o = opening.at(m.name);
            m.quantity += o.quantity;
            m.amount += o.amount;
        }
        m.quantity = threePlaces(m.quantity);
        m.amount = threePlaces(m.amount);
        if (m.quantity != 0)
            closing.append(m);
    }
    return closing;
}

// Carries one year in one transaction; false when another counter has carried it already.
bool carryYear(platform::db::Connection &db, const QString &yearLabel, const QString &previous)
{
    return platform::db::runInTransaction(db, [&] {
        // The claim comes first: a second counter waits here and then finds the year taken.
        if (db.execute(QStringLiteral("UPDATE crkn SET 标志 = '1' WHERE 日期 = ? AND 标志 = '0'"), {yearLabel}) != 1)
            return false;
        qint64 lastRowId = 0;
        const QList<Balance> closing = closingBalances(db, yearLabel, previous, &lastRowId);
        // A year's rows are written here only; any already there (a restored database's, say)
        // would count twice.
        db.execute(QStringLiteral("DELETE FROM ndz WHERE 日期 = ?"), {yearLabel});
        for (const Balance &b : closing)
            db.execute(QStringLiteral("INSERT INTO ndz (日期, 数量, 金额, 名称, 商品编码, 单位) VALUES (?, ?, ?, ?, ?, ?)"),
                       {yearLabel, b.quantity, b.amount, b.name, common::storedProductCode(b.code), b.unit});
        // Rows written after the read above were not counted and stay unmarked.
        db.execute(QStringLiteral("UPDATE ") + db.dialect().tableName(yearLabel)
                       + QStringLiteral(" SET 标志 = '1' WHERE 名称 IS NOT NULL AND ID <= ?"),
                   {lastRowId});
        return true;
    });
}

} // namespace

QStringList listedYears(platform::db::Connection &db)
{
    QStringList years;
    for (auto rows = db.query(QStringLiteral("SELECT 日期 FROM crkn")); !rows.eof(); rows.moveNext()) {
        const QString year = rows.value(0).toString();
        if (common::isYearLabel(year))
            years.append(year);
    }
    std::sort(years.begin(), years.end());
    return years;
}

QString previousYear(platform::db::Connection &db, const QString &yearLabel)
{
    return previousIn(listedYears(db), yearLabel);
}

QStringList CarryOverBalances(platform::db::Connection &db, const QDate &today)
{
    const QString current = common::yearLabel(today);
    const QStringList years = listedYears(db);
    QStringList pending;
    for (auto rows = db.query(QStringLiteral("SELECT 日期 FROM crkn WHERE 标志 = '0'")); !rows.eof(); rows.moveNext()) {
        const QString year = rows.value(0).toString();
        if (common::isYearLabel(year) && year < current)
            pending.append(year);
    }
    std::sort(pending.begin(), pending.end());

    QStringList carried;
    for (const QString &year : pending)
        if (carryYear(db, year, previousIn(years, year)))
            carried.append(year);
    return carried;
}

} // namespace tillora
