// A live database an older build made, upgraded in place: the later columns with their
// defaults, a key that numbers a table's rows in stored order, exact figures from then on, and
// nothing done twice; a failure leaves its table as it was.
#include <QTest>

#include "common/schema.h"
#include "members/member_data.h"
#include "platform/db/dialect.h"
#include "tests/support/db_fixture.h"
#include "tests/support/older_schema.h"

using platform::db::Connection;
using platform::db::Engine;
using platform::db::Recordset;

namespace {

const QString kYear = QStringLiteral("2014年");
const double kResidue = 10 - 9.9;  // 0.0999999999999996

// The exact binary value, so that no fuzzy comparison hides a residue.
QString bits(const QVariant &value) { return QString::number(value.toDouble(), 'g', 17); }
QString bits(double value) { return QString::number(value, 'g', 17); }

// Tables, columns and triggers as an older build left them, with binary residue in the figures
// unless that build already kept them exact.
void makeOlderDatabase(Connection &c, bool exactFigures = false)
{
    const platform::db::Schema older = testsupport::olderSchema(exactFigures);
    platform::db::createTables(c, older);
    platform::db::createTable(c, older.yearTableNamed(kYear));
    c.execute(QStringLiteral("INSERT INTO mebrin (卡号, 姓名, 余额, 积分) VALUES ('1', '张三', ?, 3), ('2', '李四', ?, 0)"),
              {kResidue, kResidue});
    for (const char *number : {"C", "A", "B"})
        c.execute(QStringLiteral("INSERT INTO yyrbbmx (单号, 品名, 金额) VALUES (?, '茶', ?)"), {QString::fromLatin1(number), 0.1 * 3});
    c.execute(QStringLiteral("INSERT INTO ") + c.dialect().tableName(kYear)
                  + QStringLiteral(" (日期, 单号, 单价, 入库金额) VALUES ('2014-03-01', '1', 2.5, ?)"),
              {0.1 * 3});
}

// What an upgrade could change: the catalogue and the rows of the tables it changes.
QString snapshot(Connection &c)
{
    QStringList out;
    const auto stored = c.dialect().storedTables(c);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        QStringList columns = it->columns, binary = it->binaryColumns, triggers = it->triggers;
        columns.sort();
        triggers.sort();
        out.append(it.key() + u':' + columns.join(u',') + u'|' + binary.join(u',') + u'|' + triggers.join(u','));
    }
    for (const QString &sql : {QStringLiteral("SELECT id, 单号, 金额 FROM yyrbbmx ORDER BY id"),
                               QStringLiteral("SELECT 卡号, 余额, 积分 FROM mebrin ORDER BY 卡号")})
        for (Recordset rs = c.query(sql); !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (const QVariant &v : rs.row())
                values.append(v.toString());
            out.append(values.join(u'|'));
        }
    return out.join(u'\n');
}

} // namespace

class tst_SchemaUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderDatabaseUpgradedInPlace_data();
    void olderDatabaseUpgradedInPlace();
    void failureLeavesTheTableAsItWas();
};

void tst_SchemaUpgrade::olderDatabaseUpgradedInPlace_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("exactFigures");
    for (const QString &engine : testsupport::engineNames()) {
        QTest::addRow("binary figures/%s", qPrintable(engine)) << engine << false;
        // Rounding triggers named after the table already there (SQLite) when it is made again.
        QTest::addRow("exact figures, later columns missing/%s", qPrintable(engine)) << engine << true;
    }
}

void tst_SchemaUpgrade::olderDatabaseUpgradedInPlace()
{
    QFETCH(bool, exactFigures);
    TILLORA_DB_FIXTURE(db, testsupport::DbFixture::Content::Empty);
    Connection &c = db.connection();
    makeOlderDatabase(c, exactFigures);
    if (!exactFigures)
        QVERIFY(bits(c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '2'")).value(0)) != bits(0.1));

    common::schema::upgrade(c);
    const QString upgraded = snapshot(c);
    const auto &schema = common::schema::qndata();
    const auto stored = c.dialect().storedTables(c);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const auto table = platform::db::isYearLabel(it.key()) ? schema.yearTableNamed(it.key()) : *schema.table(it.key());
        QVERIFY2(c.dialect().upgradeTable(table, *it).isEmpty(), qPrintable(it.key()));
    }
    common::schema::upgrade(c);
    QCOMPARE(snapshot(c), upgraded);
    const QStringList indexes = c.dialect().indexes(c);
    for (const auto &index : schema.indexesOf(QStringLiteral("yyrbbmx")))
        QVERIFY(indexes.contains(platform::db::Dialect::indexName(QStringLiteral("yyrbbmx"), index)));

    // The lines keep their content and are numbered in the order they were stored.
    Recordset lines = c.query(QStringLiteral("SELECT id, 单号, 品名, 金额 FROM yyrbbmx ORDER BY id"));
    QStringList seen;
    for (; !lines.eof(); lines.moveNext())
        seen.append(lines.value(0).toString() + u' ' + lines.value(1).toString() + u' ' + lines.value(2).toString() + u' '
                    + bits(lines.value(3)));
    QCOMPARE(seen, QStringList({"1 C 茶 0.29999999999999999", "2 A 茶 0.29999999999999999", "3 B 茶 0.29999999999999999"}));
    c.execute(QStringLiteral("INSERT INTO yyrbbmx (单号, 金额) VALUES ('D', ?)"), {0.1 + 0.2});
    QCOMPARE(c.query(QStringLiteral("SELECT id, 金额 FROM yyrbbmx WHERE 单号 = 'D'")).row(),
             QVariantList({4, c.query(QStringLiteral("SELECT 金额 FROM yyrbbmx WHERE id = 1")).value(0)}));

    // Exact figures, also after a relative change and in the yearly table.
    QCOMPARE(bits(c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '2'")).value(0)), bits(0.1));
    c.execute(QStringLiteral("UPDATE mebrin SET 余额 = 余额 + ? WHERE 卡号 = '2'"), {0.2});
    QCOMPARE(bits(c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '2'")).value(0)), bits(0.3));
    const QString year = c.dialect().tableName(kYear);
    c.execute(QStringLiteral("UPDATE ") + year + QStringLiteral(" SET 入库金额 = 入库金额 + ?"), {0.1});
    QCOMPARE(bits(c.query(QStringLiteral("SELECT 入库金额 FROM ") + year).value(0)), bits(0.4));

    // A lost card keeps its balance and points.
    QVERIFY(mebrin::reportCardLost(c, QStringLiteral("1")));
    QCOMPARE(c.query(QStringLiteral("SELECT 姓名, 积分 FROM gs WHERE 卡号 = '1'")).row(), QVariantList({"张三", 3}));
    QCOMPARE(bits(c.query(QStringLiteral("SELECT 余额 FROM gs WHERE 卡号 = '1'")).value(0)), bits(0.1));
}

// A figure the exact column cannot hold stops the upgrade of its table, which stays whole.
void tst_SchemaUpgrade::failureLeavesTheTableAsItWas()
{
    TILLORA_DB_FIXTURE(db, Engine::PostgreSQL, testsupport::DbFixture::Content::Empty);
    Connection &c = db.connection();
    makeOlderDatabase(c);
    c.execute(QStringLiteral("UPDATE mebrin SET 余额 = 1e20 WHERE 卡号 = '2'"));
    QVERIFY_THROWS_EXCEPTION(platform::db::Error, common::schema::upgrade(c));
    QCOMPARE(c.dialect().storedTables(c).value(QStringLiteral("mebrin")).binaryColumns, QStringList{QStringLiteral("余额")});
    QCOMPARE(c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '2'")).value(0).toDouble(), 1e20);
    QCOMPARE(bits(c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '1'")).value(0)), bits(kResidue));
}

QTEST_GUILESS_MAIN(tst_SchemaUpgrade)
#include "tst_schema_upgrade.moc"
