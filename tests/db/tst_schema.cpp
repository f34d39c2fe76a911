// The schema created the same on both engines: tables and columns, defaults, identity keys,
// the yearly movement table, and what the dialect does differently.
#include <QTest>

#include "common/schema.h"
#include "platform/db/dialect.h"
#include "tests/support/db_fixture.h"

using platform::db::Connection;
using platform::db::Dialect;
using platform::db::Error;
using platform::db::Recordset;

namespace {

// Reads the recordset from its current row to the end; NULL becomes an empty string in the list.
QStringList firstColumn(Recordset rs)
{
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values.append(rs.value(0).toString());
    return values;
}

} // namespace

// Each test starts from a fixture of its own, so row counts and first keys such as 1 can be
// compared exactly. Tests that vary more than the engine build their rows themselves; the check of
// year labels runs on SQLite alone.
class tst_Schema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTableWithItsColumns_data() { testsupport::addEngineRows(); }
    void everyTableWithItsColumns();
    void defaultsOfLeftOutColumns_data() { testsupport::addEngineRows(); }
    void defaultsOfLeftOutColumns();
    void identityKeys_data();
    void identityKeys();
    void yearTable_data() { testsupport::addEngineRows(); }
    void yearTable();
    void yearLabelsAreTheOnlyBuiltNames_data();
    void yearLabelsAreTheOnlyBuiltNames();
    void truncateRestartsIdentity_data() { testsupport::addEngineRows(); }
    void truncateRestartsIdentity();
    void likePrefix_data();
    void likePrefix();
    void forUpdateInATransaction_data() { testsupport::addEngineRows(); }
    void forUpdateInATransaction();
};

void tst_Schema::everyTableWithItsColumns()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    const auto &schema = common::schema::qndata();
    QStringList expected;
    for (const auto &t : schema.tables) {
        expected.append(t.name);
        // WHERE 1 = 0 returns no rows, yet the recordset still knows its field names.
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM ") + t.name + QStringLiteral(" WHERE 1 = 0"));
        // Joining the names compares their order and number as well. Lower case is needed because
        // PostgreSQL folds unquoted names, so userName comes back as username.
        QCOMPARE(rs.fieldNames().join(u',').toLower(), t.columnNames().join(u',').toLower());
    }
    // Only the expected list is sorted here, so the dialect has to return its tables in the same
    // order. It also keeps the schema's spelling, so the comparison needs table names in lower
    // case there.
    expected.sort();
    QStringList tables = c.dialect().tables(c);
    for (QString &t : tables)
        t = t.toLower();
    QCOMPARE(tables, expected);
    // Fixes the number of tables, as a table lost from the schema and the database alike would
    // pass the comparison above.
    QCOMPARE(expected.size(), 17);
}

void tst_Schema::defaultsOfLeftOutColumns()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    // Only the number is given, so the flag read back can come from nothing but the column's
    // default.
    c.execute(QStringLiteral("INSERT INTO sprk (单号) VALUES (?)"), {QStringLiteral("20141")});
    QCOMPARE(c.query(QStringLiteral("SELECT 标志 FROM sprk")).value(0).toString(), QStringLiteral("0"));

    c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {QStringLiteral("2014年")});
    QCOMPARE(c.query(QStringLiteral("SELECT 标志 FROM crkn")).value(0).toString(), QStringLiteral("0"));
    // The year was entered just above; a second row with the same 日期 has to be refused.
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {QStringLiteral("2014年")}));

    // A cash sale line gives neither card, points nor flag.
    c.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单价, 数量, 金额, 支付方式) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("2014-09-16"), QStringLiteral("20149161"), QStringLiteral("茶"), 2.5, 2, 5, QStringLiteral("现金")});
    Recordset line = c.query(QStringLiteral("SELECT 标志, 卡号, 积分, 折扣率, 打折 FROM yyrbbmx"));
    QCOMPARE(line.value(QStringLiteral("标志")).toString(), QStringLiteral("否"));
    // The card has to be empty text, not NULL: NULL is read as an invalid QVariant, which does not
    // equal one holding a string.
    QCOMPARE(line.value(QStringLiteral("卡号")), QVariant(QString()));
    QCOMPARE(line.value(QStringLiteral("积分")), QVariant(qint64(0)));
    QCOMPARE(line.value(QStringLiteral("打折")), QVariant(0.0));

    c.execute(QStringLiteral("INSERT INTO mebrin (卡号, 姓名) VALUES (?, ?)"), {QStringLiteral("2014916123"), QStringLiteral("Vip")});
    Recordset member = c.query(QStringLiteral("SELECT 余额, 积分 FROM mebrin"));
    QCOMPARE(member.value(QStringLiteral("余额")), QVariant(0.0));
    QCOMPARE(member.value(QStringLiteral("积分")), QVariant(qint64(0)));

    // Negative totals have to be accepted; the change and the discount are left out and start at
    // zero.
    c.execute(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收) VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("2014-09-16"), QStringLiteral("R1"), -5, -5, -5});
    Recordset header = c.query(QStringLiteral("SELECT 找零, 折扣 FROM yyrbb"));
    QCOMPARE(header.value(0), QVariant(0.0));
    QCOMPARE(header.value(1), QVariant(0.0));
}

// Crosses six tables with the engines. Each case names the table, its key and a text column that
// can be inserted alone. The test does not fetch the engine column itself; it is there for the
// fixture.
void tst_Schema::identityKeys_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    const QList<QStringList> cases = {{"spfl", "id", "flmc"},        {"spzl", "id", "品名"},
                                      {"sprk", "rkid", "商品名称"}, {"qnuser", "userid", "userName"},
                                      {"gys", "id", "名称"},         {"lpgl", "id", "名称"}};
    for (const QString &engine : testsupport::engineNames())
        for (const QStringList &c : cases)
            QTest::newRow(qPrintable(c[0] + u'/' + engine)) << engine << c[0] << c[1] << c[2];
}

// Keys come from the database, are 64-bit, and are not handed out twice.
void tst_Schema::identityKeys()
{
    TILLORA_DB_FIXTURE(db);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    Connection &c = db.connection();
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column);
    // a gets 1 and b gets 2; b is deleted, and c must get 3. A key taken as the highest present
    // plus one would hand out 2 again.
    c.execute(insert, {QStringLiteral("a")});
    c.execute(insert, {QStringLiteral("b")});
    c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {QStringLiteral("b")});
    c.execute(insert, {QStringLiteral("c")});
    QCOMPARE(firstColumn(c.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table))), QStringList({"1", "3"}));

    // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a narrower key column
    // or a narrowing read would change or refuse it.
    c.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, key, column), {qint64(5000000000), QStringLiteral("d")});
    QCOMPARE(c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(key, table, column), {QStringLiteral("d")}).value(0),
             QVariant(qint64(5000000000)));
}

void tst_Schema::yearTable()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    common::schema::createYearTable(c, QStringLiteral("2014年"));
    // The name starts with a digit and needs quotes in SQL. A placeholder cannot stand for a
    // table, so the quoted name is joined into the statements below.
    const QString table = c.dialect().tableName(QStringLiteral("2014年"));
    QCOMPARE(c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")).fieldNames().join(u',').toLower(),
             QStringLiteral("id,日期,单号,类别,商品编码,名称,单位,单价,入库数量,出库数量,入库金额,出库金额,标志,月份"));

    // A stock-out row: the stock-in columns, the flag and nothing else take defaults.
    c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (日期, 单号, 单价, 出库数量, 出库金额) VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("2014-09-16"), QStringLiteral("S1"), 1.23456, 2.0004, 2.46951});
    Recordset row = c.query(QStringLiteral("SELECT ID, 单价, 入库数量, 出库数量, 入库金额, 出库金额, 标志, 月份, 类别 FROM ") + table);
    QCOMPARE(row.value(QStringLiteral("ID")).toLongLong(), 1);
    QCOMPARE(row.value(QStringLiteral("单价")).toDouble(), 1.235);  // three places, as written
    QCOMPARE(row.value(QStringLiteral("出库数量")).toDouble(), 2.0);
    QCOMPARE(row.value(QStringLiteral("出库金额")).toDouble(), 2.470);
    QCOMPARE(row.value(QStringLiteral("入库数量")).toDouble(), 0.0);
    QCOMPARE(row.value(QStringLiteral("入库金额")).toDouble(), 0.0);
    QCOMPARE(row.value(QStringLiteral("标志")).toString(), QStringLiteral("0"));
    QCOMPARE(row.value(QStringLiteral("月份")).toString(), QStringLiteral("0"));
    // 类别 has no default, so it stays NULL and reads as an invalid value.
    QVERIFY(!row.value(QStringLiteral("类别")).isValid());

    // Relative changes are rounded the same way.
    c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET 出库数量 = 出库数量 + ? WHERE 单号 = ?"), {0.00051, QStringLiteral("S1")});
    // 2.000 + 0.00051 is 2.00051, kept as 2.001, so rounding also applies to a sum worked out
    // inside the database.
    QCOMPARE(c.query(QStringLiteral("SELECT 出库数量 FROM ") + table).value(0).toDouble(), 2.001);

    // Date, number and price are required. Each of the next three inserts passes NULL for one of
    // them and valid values for the others, so a refusal points to that column.
    const QString required = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (日期, 单号, 单价) VALUES (?, ?, ?)");
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(required, {QVariant(), QStringLiteral("S2"), 1}));
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(required, {QStringLiteral("2014-09-16"), QVariant(), 1}));
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(required, {QStringLiteral("2014-09-16"), QStringLiteral("S2"), QVariant()}));
    // The number holds at most 50 characters: 51 are refused and 50 accepted. 号 takes three bytes
    // in UTF-8, so a limit counted in bytes would refuse the 50 as well.
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(required, {QStringLiteral("2014-09-16"), QString(51, u'号'), 1}));
    c.execute(required, {QStringLiteral("2014-09-16"), QString(50, u'号'), 1});
    // The row S1 and the one with 50 characters; the refused inserts left nothing behind.
    QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM ") + table).value(0).toLongLong(), 2);

    // The year exists once: creating it again is refused.
    QVERIFY_THROWS_EXCEPTION(Error, common::schema::createYearTable(c, QStringLiteral("2014年")));
}

// Names that come close to a year label, which is four ASCII digits followed by 年. Each must be
// refused before it reaches a statement.
void tst_Schema::yearLabelsAreTheOnlyBuiltNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no 年") << "2014";
    QTest::newRow("two digits") << "14年";
    QTest::newRow("five digits") << "20144年";
    // In many regular expression dialects $ also matches before a final line break, so a pattern
    // ending in it would let this one through.
    QTest::newRow("trailing line break") << "2014年\n";
    // The double quote would close the quoted name and leave the rest to run as SQL.
    QTest::newRow("quote") << "2014年\"; DROP TABLE crkn; --";
    // A digit class that follows Unicode counts these as digits too.
    QTest::newRow("full-width digits") << "２０１４年";
}

void tst_Schema::yearLabelsAreTheOnlyBuiltNames()
{
    QFETCH(QString, name);
    // The engine is named here because the data rows have no engine column.
    testsupport::DbFixture db(platform::db::Engine::SQLite);
    try {
        // Caught by hand because the error's number matters too: InvalidName shows that the name
        // was refused, not that the database failed on it.
        common::schema::createYearTable(db.connection(), name);
        QFAIL("created");
    } catch (const Error &e) {
        QCOMPARE(e.number(), int(Error::InvalidName));
    }
    QVERIFY_THROWS_EXCEPTION(Error, db.connection().dialect().tableName(name));
    // A valid label comes back in quotes, an ordinary table name unchanged.
    QCOMPARE(db.connection().dialect().tableName(QStringLiteral("2014年")), QStringLiteral("\"2014年\""));
    QCOMPARE(db.connection().dialect().tableName(QStringLiteral("crkn")), QStringLiteral("crkn"));
}

void tst_Schema::truncateRestartsIdentity()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    common::schema::createYearTable(c, QStringLiteral("2015年"));
    const QString year = c.dialect().tableName(QStringLiteral("2015年"));
    // Three rows bring each key to 3, so the next one would be 4 if the tables were merely
    // emptied.
    for (int i = 0; i < 3; ++i) {
        c.execute(QStringLiteral("INSERT INTO spfl (flmc) VALUES (?)"), {QString::number(i)});
        c.execute(QStringLiteral("INSERT INTO ") + year + QStringLiteral(" (日期, 单号, 单价) VALUES (?, ?, ?)"),
                  {QStringLiteral("2015-01-02"), QString::number(i), 1});
    }
    // bz is given its ID by the insert, so here only the emptying is checked.
    c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (?, ?)"), {1, QStringLiteral("A1")});
    // The year is passed as its plain label, not as the quoted name held in year.
    for (const QString &t : {QStringLiteral("spfl"), QStringLiteral("2015年"), QStringLiteral("bz")})
        c.dialect().truncateRestartIdentity(c, t);
    QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM bz")).value(0).toLongLong(), 0);
    c.execute(QStringLiteral("INSERT INTO spfl (flmc) VALUES (?)"), {QStringLiteral("新")});
    c.execute(QStringLiteral("INSERT INTO ") + year + QStringLiteral(" (日期, 单号, 单价) VALUES (?, ?, ?)"),
              {QStringLiteral("2015-01-02"), QStringLiteral("新"), 1});
    QCOMPARE(firstColumn(c.query(QStringLiteral("SELECT id FROM spfl"))), QStringList({"1"}));
    QCOMPARE(firstColumn(c.query(QStringLiteral("SELECT ID FROM ") + year)), QStringList({"1"}));
}

// Each case is the typed text with the names it must find among the ten that likePrefix() inserts;
// the empty text finds all ten. The order of a list does not matter, as the test sorts both sides.
void tst_Schema::likePrefix_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QList<std::pair<const char *, QStringList>> cases = {
        {"ab", {"ABx", "Abc", "abd"}},  // ASCII case ignored
        {"AB", {"ABx", "Abc", "abd"}},
        {"a%", {"a%c"}},                // % and _ are plain characters
        {"a_", {"a_c"}},
        {"a!", {"a!b"}},                // and so is the escape character
        {"á", {"ábc"}},                 // other letters keep their case, as SQLite's LIKE does
        {"苹", {"苹果", "苹果汁"}},
        {"", {"ABx", "Abc", "Ábc", "a!b", "a%c", "a_c", "abd", "ábc", "苹果", "苹果汁"}},
    };
    for (const QString &engine : testsupport::engineNames())
        for (const auto &[typed, found] : cases)
            QTest::newRow(qPrintable(QString::fromUtf8(typed) + u'/' + engine)) << engine << QString::fromUtf8(typed) << found;
}

void tst_Schema::likePrefix()
{
    TILLORA_DB_FIXTURE(db);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Connection &c = db.connection();
    for (const char *name : {"Abc", "abd", "ABx", "a%c", "a_c", "a!b", "Ábc", "ábc", "苹果", "苹果汁"})
        c.execute(QStringLiteral("INSERT INTO spzl (品名) VALUES (?)"), {QString::fromUtf8(name)});
    // The clause and the pattern belong together: the pattern escapes what was typed, and the
    // clause has to treat the escape character accordingly. Unescaped, a% would find Abc and abd
    // besides a%c.
    Recordset rs = c.query(QStringLiteral("SELECT 品名 FROM spzl WHERE ") + c.dialect().likePrefix(QStringLiteral("品名")),
                           {Dialect::likePrefixPattern(typed)});
    QStringList names = firstColumn(rs);
    // The query has no ORDER BY, and engines may sort text differently, so both lists are put in
    // Qt's order.
    names.sort();
    found.sort();
    QCOMPARE(names, found);
}

void tst_Schema::forUpdateInATransaction()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    c.execute(QStringLiteral("INSERT INTO mebrin (卡号, 余额) VALUES (?, ?)"), {QStringLiteral("1001"), 50});
    // Opened before the read, because a row lock lasts only until its transaction ends.
    platform::db::Transaction t(c);
    // On PostgreSQL the added clause locks the member's row, so no other sale can change the
    // balance between this read and the update. SQLite knows no FOR UPDATE, so the dialect has to
    // give text that the engine accepts.
    const double balance = c.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = ?") + c.dialect().forUpdate(),
                                   {QStringLiteral("1001")})
                               .value(0)
                               .toDouble();
    // The new balance is worked out here from the value read, 50 + 100 = 150, and not by the
    // database, which is why the row must not change in between.
    c.execute(QStringLiteral("UPDATE mebrin SET 余额 = ? WHERE 卡号 = ?"), {balance + 100, QStringLiteral("1001")});
    t.commit();
    QCOMPARE(c.query(QStringLiteral("SELECT 余额 FROM mebrin")).value(0).toDouble(), 150.0);
}

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
