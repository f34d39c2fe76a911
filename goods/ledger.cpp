/*
 * Builds the stock ledger of one product from a year's movement table. The year label names the
 * table, the month label picks the rows, and codeIs finds the product by its code.
 * readProductLedger adds up the opening balance, the earlier months and the chosen month;
 * ledgerLines then turns that result into text without going back to the database. ledgerMonths
 * and ledgerProducts supply the choices that lead there.
 */
#include "goods/ledger.h"

#include <QDate>

#include "common/exact_figures.h"
#include "common/number_text.h"
#include "goods/carry_over.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace tillora {

namespace {

// A table name cannot be bound to a placeholder, so the dialect turns the year label into text
// that goes into the SQL itself.
QString yearTable(platform::db::Connection &db, const QString &yearLabel) { return db.dialect().tableName(yearLabel); }

// Codes are compared without telling an empty code from a missing one, in a form the index
// of 商品编码 serves. Binds `code` when it is not empty.
QString codeIs(const QString &code, QVariantList &params)
{
    // This condition has no placeholder, so nothing is appended. Condition and params belong in
    // the same statement, with the condition after the placeholders already filled.
    if (code.isEmpty())
        return QStringLiteral("(商品编码 = '' OR 商品编码 IS NULL)");
    params.append(code);
    return QStringLiteral("商品编码 = ?");
}

QString ledgerDate(const QString &stored)
{
    // A stored 2024-03-05 shows as 2024年03月05日; text that is no ISO date is shown as it stands.
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy年MM月dd日")) : stored;
}

} // namespace

QStringList ledgerMonths(platform::db::Connection &db, const QString &yearLabel)
{
    QStringList months;
    // Rows without a month are left out, so the list gets no blank entry.
    auto rows = db.query(QStringLiteral("SELECT DISTINCT 月份 FROM ") + yearTable(db, yearLabel)
                         + QStringLiteral(" WHERE 月份 IS NOT NULL ORDER BY 月份 DESC"));
    for (; !rows.eof(); rows.moveNext())
        months.append(rows.value(0).toString());
    return months;
}

// DISTINCT works on the pair of name and code, so a product renamed within the month comes back
// once per name. Both entries lead to the same ledger, because readProductLedger filters by code
// alone.
QList<LedgerProduct> ledgerProducts(platform::db::Connection &db, const QString &yearLabel, const QString &monthLabel)
{
    QList<LedgerProduct> products;
    // An older database's missing code is the empty one: one product, not two.
    auto rows = db.query(QStringLiteral("SELECT DISTINCT 名称, COALESCE(商品编码, '') AS 商品编码 FROM ") + yearTable(db, yearLabel)
                             + QStringLiteral(" WHERE 月份 = ? ORDER BY 商品编码, 名称"),
                         {monthLabel});
    for (; !rows.eof(); rows.moveNext())
        products.append({rows.value(QStringLiteral("商品编码")).toString(), rows.value(QStringLiteral("名称")).toString()});
    return products;
}

// Works forward in time: last year's closing balance, the months before the chosen one, then the
// month itself. Example: opening 10, earlier months 4 in and 6 out, so 10 + 4 - 6 = 8 is carried;
// the month has 5 in and 3 out, so it closes at 8 + 5 - 3 = 10. Amounts run alongside in the same
// way.
ProductLedger readProductLedger(platform::db::Connection &db, const QString &yearLabel, const QString &monthLabel,
                                const QString &code)
{
    ProductLedger ledger;
    LedgerTotals &t = ledger.totals;
    const QString table = yearTable(db, yearLabel);

    // Without a previous year the opening figures stay 0, as they do when ndz has no row for the
    // product.
    const QString previous = previousYear(db, yearLabel);
    if (!previous.isEmpty()) {
        QVariantList params{previous};
        const QString where = codeIs(code, params);
        auto opening = db.query(QStringLiteral("SELECT 数量, 金额 FROM ndz WHERE 日期 = ? AND ") + where
                                    + QStringLiteral(" ORDER BY ") + db.dialect().storageOrder(),
                                params);
        // Only the first row in storage order counts; further rows for the same year and code are
        // not added.
        if (!opening.eof()) {
            t.OpeningQuantity = opening.value(QStringLiteral("数量")).toDouble();
            t.OpeningAmount = opening.value(QStringLiteral("金额")).toDouble();
        }
    }

    t.CarriedQuantity = t.OpeningQuantity;
    t.CarriedAmount = t.OpeningAmount;
    // Month first, code second: both queries below have their placeholders in this order and share
    // the list.
    QVariantList params{monthLabel};
    const QString ofProduct = codeIs(code, params);
    // The < compares the labels themselves, so they have to sort in the order of time.
    auto earlier = db.query(QStringLiteral("SELECT 入库数量, 出库数量, 入库金额, 出库金额 FROM ") + table
                                + QStringLiteral(" WHERE 月份 < ? AND ") + ofProduct + QStringLiteral(" ORDER BY ID"),
                            params);
    for (; !earlier.eof(); earlier.moveNext()) {
        t.CarriedQuantity += earlier.value(0).toDouble() - earlier.value(1).toDouble();
        t.CarriedAmount += earlier.value(2).toDouble() - earlier.value(3).toDouble();
    }

    auto rows = db.query(QStringLiteral("SELECT 日期, 单号, 名称, 类别, 单位, 单价, 入库数量, 出库数量, 入库金额, 出库金额 FROM ")
                             + table + QStringLiteral(" WHERE 月份 = ? AND ") + ofProduct
                             + QStringLiteral(" ORDER BY 日期, ID"),
                         params);
    for (; !rows.eof(); rows.moveNext()) {
        LedgerMovement m;
        m.date = rows.value(QStringLiteral("日期")).toString();
        m.number = rows.value(QStringLiteral("单号")).toString();
        m.name = rows.value(QStringLiteral("名称")).toString();
        m.category = rows.value(QStringLiteral("类别")).toString();
        m.unit = rows.value(QStringLiteral("单位")).toString();
        m.price = rows.value(QStringLiteral("单价")).toDouble();
        m.inQuantity = rows.value(QStringLiteral("入库数量")).toDouble();
        m.outQuantity = rows.value(QStringLiteral("出库数量")).toDouble();
        m.inAmount = rows.value(QStringLiteral("入库金额")).toDouble();
        m.outAmount = rows.value(QStringLiteral("出库金额")).toDouble();
        t.PeriodInQuantity += m.inQuantity;
        t.PeriodOutQuantity += m.outQuantity;
        t.PeriodInAmount += m.inAmount;
        t.PeriodOutAmount += m.outAmount;
        ledger.movements.append(m);
    }
    // Sums of three-place figures are three-place figures: no binary residue shows or compares.
    for (double *figure : {&t.CarriedQuantity, &t.CarriedAmount, &t.PeriodInQuantity, &t.PeriodOutQuantity,
                           &t.PeriodInAmount, &t.PeriodOutAmount})
        *figure = common::goodsFigure(*figure);
    // The parts are already rounded, but adding doubles can bring a residue back, so the result is
    // rounded once more.
    t.PeriodClosingQuantity = common::goodsFigure(t.CarriedQuantity + t.PeriodInQuantity - t.PeriodOutQuantity);
    t.PeriodClosingAmount = common::goodsFigure(t.CarriedAmount + t.PeriodInAmount - t.PeriodOutAmount);
    return ledger;
}

// The cells follow the list's columns: date, number, name, price, quantity in and out, amount in
// and out, stock quantity, stock amount. Cells that do not apply are left empty, not dropped, or
// the later ones would slide to the left.
QList<QStringList> ledgerLines(const ProductLedger &ledger)
{
    using common::moneyText;
    const LedgerTotals &t = ledger.totals;
    QList<QStringList> lines;
    lines.append({QString(), QString(), QStringLiteral("上期结转"), QString(), QString(), QString(), QString(), QString(),
                  moneyText(t.CarriedQuantity), moneyText(t.CarriedAmount)});
    // Movements leave the two stock cells empty; a balance stands only in the first and the last
    // line.
    for (const LedgerMovement &m : ledger.movements)
        lines.append({ledgerDate(m.date), m.number, m.name, moneyText(m.price), moneyText(m.inQuantity),
                      moneyText(m.outQuantity), moneyText(m.inAmount), moneyText(m.outAmount), QString(), QString()});
    lines.append({QString(), QString(), QStringLiteral("本期合计"), QString(), moneyText(t.PeriodInQuantity),
                  moneyText(t.PeriodOutQuantity), moneyText(t.PeriodInAmount), moneyText(t.PeriodOutAmount),
                  moneyText(t.PeriodClosingQuantity), moneyText(t.PeriodClosingAmount)});
    return lines;
}

} // namespace tillora
