// Every search and listing of the product, sales and movement tables runs on an index, on both
// engines: the statements the code sends are caught as it runs and their query plans read.
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "common/movement_tables.h"
#include "common/period_listing.h"
#include "common/schema.h"
#include "frontdesk/basket.h"
#include "frontdesk/member_card.h"
#include "frontdesk/settlement.h"
#include "goods/ledger.h"
#include "goods/stock_in_note.h"
#include "goods/stock_in_search.h"
#include "platform/db/dialect.h"
#include "platform/db/maintenance.h"
#include "tests/support/db_fixture.h"
#include "tests/support/stock_in_notes.h"

using platform::db::Connection;
using platform::db::Engine;

namespace {

// Also the name of the yearly table. The day below lies in the same year, so the sale and the note
// dated on it belong to the table they are written with.
const QString kYear = QStringLiteral("2026年");
const QDate kDay(2026, 3, 9);

// One statement as the observer saw it: the SQL with its question marks, and the values in the
// order they fill them.
struct Statement {
    QString sql;
    QVariantList params;
};

// Writes a value as SQL text for EXPLAIN. Strings are quoted and inner quotes doubled, so it's
// becomes 'it''s'; other types are written bare, so 3.5 stays 3.5.
QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return value.toString();
}

// The plan's lines. PostgreSQL is asked with the values written in, as it plans each
// execution of a prepared statement with its values, and told to avoid a sequential scan
// wherever an index can serve: a small table would otherwise be scanned whatever its indexes.
QStringList plan(Connection &c, const Statement &s)
{
    QStringList lines;
    if (c.engine() == Engine::SQLite) {
        auto rows = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
        for (; !rows.eof(); rows.moveNext())
            lines.append(rows.value(QStringLiteral("detail")).toString());
        return lines;
    }
    QString sql = s.sql;
    // Each pass replaces the first question mark still left, so the values must be taken in order:
    // "a = ? AND b = ?" with k and 7 becomes "a = 'k' AND b = 7".
    for (const QVariant &value : s.params)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, literal(value));
    // Plain EXPLAIN plans the statement without running it, and returns one text column, a line of
    // the plan per row.
    auto rows = c.query(QStringLiteral("EXPLAIN ") + sql);
    for (; !rows.eof(); rows.moveNext())
        lines.append(rows.value(0).toString());
    return lines;
}

// The single group captures the table's name, and its last choice matches a yearly table with or
// without quotes. The patterns built on it end in a space or the end of the line, which makes
// yyrbbmx match as a whole and not stop at yyrbb.
const QString kWatched = QStringLiteral("(spzl|yyrbb|yyrbbmx|xfjr|hyjl|lpdhjr|mebrin|\"?[0-9]{4}年\"?)");

void addRows(Connection &c)
{
    c.execute(QStringLiteral("INSERT INTO spzl (品名, 编码, 简码, 条形码, 单位, 单价, 折扣率) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("东街红烧牛肉面"), QStringLiteral("0101"), QStringLiteral("ksf"), QStringLiteral("6920152400012"),
               QStringLiteral("袋"), 3.5, 1});
    c.execute(QStringLiteral("INSERT INTO kc (名称, 商品编码, 单位, 单价, 数量, 金额) VALUES (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("东街红烧牛肉面"), QStringLiteral("0101"), QStringLiteral("袋"), 3.5, 100, 350});
    // The three tables share the date and card number columns, so one statement serves them with
    // the name changed.
    for (const char *table : {"hyjl", "lpdhjr", "xfjr"})
        c.execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" (日期, 卡号) VALUES (?, ?)"),
                  {QStringLiteral("2026-03-09"), QStringLiteral("0007")});
}

void sell(Connection &c)
{
    tilvex::CheckoutSale sale;
    sale.businessDate = kDay;
    sale.number = QStringLiteral("202603091");
    sale.operatorName = QStringLiteral("张三");
    sale.payment = tilvex::Payment::Cash;
    // Two equal lines of 3.5 make the total of 7 set below; the amounts have to be changed
    // together.
    for (int i = 0; i < 2; ++i)
        sale.lines.append({QStringLiteral("东街红烧牛肉面"), QStringLiteral("袋"), 3.5, 1, 1, 3.5});
    sale.listTotal = sale.due = sale.tendered = 7;
    tilvex::writeSale(c, sale, std::nullopt, kYear);
}

} // namespace

// The first test reads the plans of statements caught from the real calls; the other two compare
// index names, after an older database is brought up to date and after a backup is restored.
class tst_QueryPlans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchesAndListingsUseIndexes_data() { testsupport::addEngineRows(); }
    void searchesAndListingsUseIndexes();
    void olderDatabaseGetsItsIndexes_data() { testsupport::addEngineRows(); }
    void olderDatabaseGetsItsIndexes();
    void restoredDatabaseHasItsIndexes_data() { testsupport::addEngineRows(); }
    void restoredDatabaseHasItsIndexes();
};

void tst_QueryPlans::searchesAndListingsUseIndexes()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    addRows(c);
    common::ensureYearTable(c, kYear);
    // The setting does not forbid sequential scans but makes them look very costly, so one still
    // shows up in a plan where no index can serve. It belongs to the session, so the plans must be
    // read on this same connection.
    if (c.engine() == Engine::PostgreSQL)
        c.execute(QStringLiteral("SET enable_seqscan = off"));

    QList<Statement> sent;
    // Set after the rows and the yearly table are in place, so the setup is not recorded.
    // Statements that do not begin with SELECT are dropped, which leaves out the inserts made by
    // the sale and the note.
    c.setStatementObserver([&](const QString &sql, const QVariantList &params) {
        if (sql.startsWith(QLatin1String("SELECT")))
            sent.append({sql, params});
    });
    // Covers the start of the short code, the start of the name, a whole barcode, and text with
    // the LIKE wildcards _ and % that fits no product.
    for (const QString &typed : {QStringLiteral("k"), QStringLiteral("东街红"), QStringLiteral("6920152400012"),
                                 QStringLiteral("no_such%")}) {
        tilvex::searchProducts(c, typed);
        tillora::findProductsByPrefix(c, typed);
    }
    sell(c);
    tillora::addStockInNote(c, testsupport::bottledNote(QStringLiteral("R1"), QStringLiteral("东街红茶"), 2, 5, kDay), kYear);
    tilvex::findMemberByBlock(c, QStringLiteral("0002024121512345"));
    const common::DateRange month = common::monthRange(kDay);
    const QList<std::pair<QString, QString>> numbered{{QStringLiteral("yyrbb"), QStringLiteral("单号")},
                                                      {QStringLiteral("yyrbbmx"), QStringLiteral("单号")},
                                                      {QStringLiteral("xfjr"), QStringLiteral("卡号")},
                                                      {QStringLiteral("hyjl"), QStringLiteral("卡号")},
                                                      {QStringLiteral("lpdhjr"), QStringLiteral("卡号")}};
    // Every table is read by date range and by number, as the two can need different indexes.
    for (const auto &[table, column] : numbered) {
        common::rowsInRange(c, table, {QStringLiteral("日期"), column}, month);
        common::rowsWithNumber(c, table, {QStringLiteral("日期"), column}, column, QStringLiteral(" 007"));
    }
    // value(0) gives an empty string when the list is empty, so the check below stops the test
    // before the ledger is read with no month.
    const QString monthLabel = tillora::ledgerMonths(c, kYear).value(0);
    QVERIFY(!monthLabel.isEmpty());
    tillora::ledgerProducts(c, kYear, monthLabel);
    tillora::readProductLedger(c, kYear, monthLabel, QStringLiteral("0101"));
    // The empty product code is a case of its own, so its statements are caught as well.
    tillora::readProductLedger(c, kYear, monthLabel, QString());
    // Taken off before the plans are read, so that the test's own queries are not passed to it.
    c.setStatementObserver({});

    // SQLite writes SCAN for a walk through a whole table or index and SEARCH for a lookup, so
    // "SCAN spzl USING INDEX" fails here too. PostgreSQL puts arrows and indents before its nodes,
    // so that pattern is not tied to the start of the line.
    const QRegularExpression fullScan(c.engine() == Engine::SQLite ? QStringLiteral("^SCAN ") + kWatched + QStringLiteral("( |$)")
                                                                   : QStringLiteral("Seq Scan on ") + kWatched + QStringLiteral("( |$)"));
    const QRegularExpression reads(QStringLiteral("FROM ") + kWatched + QStringLiteral("( |$)"));
    QSet<QString> tablesRead;
    for (const Statement &s : sent) {
        // Quotes are removed so that a yearly table written both ways counts once.
        for (auto m = reads.globalMatch(s.sql); m.hasNext();)
            tablesRead.insert(m.next().captured(1).remove(QLatin1Char('"')));
        const QStringList lines = plan(c, s);
        for (const QString &line : lines)
            QVERIFY2(!fullScan.match(line.trimmed()).hasMatch(),
                     qPrintable(s.sql + QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "))));
    }
    // Every watched table was read, so a listing that stopped reading one would be noticed.
    QCOMPARE(tablesRead.size(), 8);
}

// A database written before the indexes existed gets them when the program opens it; a yearly
// table among them too.
void tst_QueryPlans::olderDatabaseGetsItsIndexes()
{
    TILLORA_DB_FIXTURE(db, testsupport::DbFixture::Content::Empty);
    Connection &c = db.connection();
    const auto &schema = common::schema::qndata();
    for (const auto &t : schema.tables)
        platform::db::createTable(c, t);
    // The yearly table is not among the schema's fixed tables and has to be created separately.
    platform::db::createTable(c, schema.yearTableNamed(kYear));
    const platform::db::Dialect &d = c.dialect();
    QStringList expected;
    for (const QString &table : QStringList{QStringLiteral("spzl"), QStringLiteral("yyrbbmx"), kYear})
        for (const auto &index : schema.indexesOf(table)) {
            expected.append(d.indexName(table, index));
            // Shows that the tables were created without these indexes; otherwise the check after
            // addMissingIndexes() would prove nothing.
            QVERIFY(!d.indexes(c).contains(expected.last()));
        }
    // Guards against the loop passing because indexesOf() returned too little. The number must
    // change when one of these three tables gains or loses an index.
    QCOMPARE(expected.size(), 10);

    common::schema::addMissingIndexes(c);
    const QStringList present = d.indexes(c);
    for (const QString &name : expected)
        QVERIFY2(present.contains(name), qPrintable(name));
    common::schema::addMissingIndexes(c);  // nothing left to add
    // Compares the whole list, so a second run may neither add nor drop an index.
    QCOMPARE(d.indexes(c), present);
}

void tst_QueryPlans::restoredDatabaseHasItsIndexes()
{
    TILLORA_DB_FIXTURE(db);
    const auto &schema = common::schema::qndata();
    // The yearly table must exist before the backup is written, or the restored database would
    // have none to check.
    common::ensureYearTable(db.connection(), kYear);
    const QString file = db.folder().path() + QStringLiteral("/indexes.bak");
    platform::db::writeBackup(db.target(), file, schema);
    const platform::db::Target restored = db.newTarget(QStringLiteral("restored"));
    platform::db::restoreBackup(restored, file, schema);

    Connection c;
    // The names are read from the restored database, not from the one the fixture opened.
    c.open(restored);
    const QStringList present = c.dialect().indexes(c);
    QStringList tables{kYear};
    for (const auto &t : schema.tables)
        tables.append(t.name);
    int checked = 0;
    for (const QString &table : tables)
        for (const auto &index : schema.indexesOf(table)) {
            QVERIFY2(present.contains(platform::db::Dialect::indexName(table, index)), qPrintable(table));
            ++checked;
        }
    // Counts the indexes of the fixed tables and the yearly one, so an empty or shortened schema
    // cannot pass unnoticed. Adding an index to the schema means raising this number.
    QCOMPARE(checked, 19);
}

QTEST_GUILESS_MAIN(tst_QueryPlans)
#include "tst_query_plans.moc"
