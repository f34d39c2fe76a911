// The connection layer on both engines: bound values, recordsets, errors, transactions, and
// the shared connection's leases and reconnection.
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <latch>
#include <thread>

#include "platform/db/dialect.h"
#include "platform/db/connection_lease.h"
#include "tests/support/db_fixture.h"

using platform::db::Connection;
using platform::db::ConnectionLease;
using platform::db::Engine;
using platform::db::Error;
using platform::db::Recordset;
using platform::db::SharedConnection;
using platform::db::Transaction;

namespace {

// The table name is pasted into the statement, since a name cannot be bound as a value, so callers
// pass fixed names from the tests. A missing table comes out as an Error, not as 0.
qint64 count(Connection &c, const QString &table)
{
    return c.query(QStringLiteral("SELECT count(*) FROM ") + table).value(0).toLongLong();
}

} // namespace

// Nearly all tests run once for each engine, and the deadlock test needs PostgreSQL. The fixture's
// connection does the work in the simple cases; in the lease tests it acts as the observer,
// listing or ending the sessions that a SharedConnection holds. Each test has its own fixture and
// leaves nothing for the next.
class tst_Connection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundValuesStayValues_data() { testsupport::addEngineRows(); }
    void boundValuesStayValues();
    void opensFromTheValuesAsGiven_data() { testsupport::addEngineRows(); }
    void opensFromTheValuesAsGiven();
    void recordsetIsASnapshot_data() { testsupport::addEngineRows(); }
    void recordsetIsASnapshot();
    void streamedRowsMatchTheRecordset_data() { testsupport::addEngineRows(); }
    void streamedRowsMatchTheRecordset();
    void executeReturnsRowsAffected_data() { testsupport::addEngineRows(); }
    void executeReturnsRowsAffected();
    void errorsCarryTheDriversNumberAndText_data() { testsupport::addEngineRows(); }
    void errorsCarryTheDriversNumberAndText();
    void textHoldingNulIsRefused_data() { testsupport::addEngineRows(); }
    void textHoldingNulIsRefused();
    void transactionRollsBackUnlessCommitted_data() { testsupport::addEngineRows(); }
    void transactionRollsBackUnlessCommitted();
    void leasesKeepTheConnectionForTheLastUser_data() { testsupport::addEngineRows(); }
    void leasesKeepTheConnectionForTheLastUser();
    void endedSessionReopensOnNextUse_data() { testsupport::addEngineRows(); }
    void endedSessionReopensOnNextUse();
    void endedSessionInsideTransactionIsAnError_data() { testsupport::addEngineRows(); }
    void endedSessionInsideTransactionIsAnError();
    void conflictedSaveRunsAgainWhole_data();
    void conflictedSaveRunsAgainWhole();
    void deadlockedSavesBothComplete();
};

// Stores and looks up texts that would change the statement if they were pasted into it.
void tst_Connection::boundValuesStayValues()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    const QString name = QStringLiteral("O'Brien; DROP TABLE gys; --");
    c.execute(QStringLiteral("INSERT INTO gys (编号, 名称) VALUES (?, ?)"), {QStringLiteral("001"), name});
    // A text starting with a quote and a bracket would close the VALUES list if it became part of
    // the statement.
    c.execute(QStringLiteral("INSERT INTO gys (编号, 名称) VALUES (?, ?)"), {QStringLiteral("002"), QStringLiteral("')--")});
    // The same awkward text is used in a condition, so reading is covered as well as writing.
    Recordset rs = c.query(QStringLiteral("SELECT 编号 FROM gys WHERE 名称 = ?"), {name});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("编号")).toString(), QStringLiteral("001"));
    // Both rows are there, and so is the table that the first text speaks of dropping.
    QCOMPARE(count(c, QStringLiteral("gys")), 2);
}

// A ';' or a quote in a value cannot add to or change the connection: the values are handed
// over one by one. Here the database name carries both.
void tst_Connection::opensFromTheValuesAsGiven()
{
    TILLORA_DB_FIXTURE(db);
    const platform::db::Target target = db.newTarget(QStringLiteral("a;b='c'"));
    Connection c;
    // The database does not exist yet, so this open has to create it; the second open below does
    // without that permission.
    c.open(target, Connection::Create::IfMissing);
    // PostgreSQL can be asked for the name it connected to. For SQLite the sign is a file at
    // exactly the path given.
    if (db.engine() == Engine::PostgreSQL)
        QCOMPARE(c.query(QStringLiteral("SELECT current_database()")).value(0).toString(), target.database);
    else
        QVERIFY(QFileInfo::exists(target.sqliteFile));
    c.execute(QStringLiteral("CREATE TABLE t (x integer)"));
    c.close();
    Connection again;
    again.open(target);
    // Finding the empty table t proves that both opens reached the same database; in another one
    // the query would throw.
    QCOMPARE(count(again, QStringLiteral("t")), 0);
}

// A recordset holds its own rows: it can be read, passed through and rewound after the table was
// emptied.
void tst_Connection::recordsetIsASnapshot()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
              {7, QStringLiteral("张三"), QVariant(), 2});
    c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
              {8, QStringLiteral("李四"), QStringLiteral("x"), 1});
    Recordset rs = c.query(QStringLiteral("SELECT userid, usergh, userName, usermm FROM qnuser ORDER BY usergh"));
    // Emptied before the first value is read, so a recordset that fetched its rows only on demand
    // would come out empty or fail.
    c.execute(QStringLiteral("DELETE FROM qnuser"));

    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.value(QStringLiteral("USERNAME")).toString(), QStringLiteral("张三"));  // names ignore case
    // Whole numbers arrive as 64-bit integers from both engines, so callers need not tell the
    // engines apart.
    QCOMPARE(rs.value(QStringLiteral("usergh")).typeId(), QMetaType::LongLong);
    QCOMPARE(rs.value(QStringLiteral("userid")).typeId(), QMetaType::LongLong);
    // NULL is an invalid QVariant, unlike an empty text, which would be valid.
    QVERIFY(!rs.value(QStringLiteral("usermm")).isValid());  // NULL
    // An unknown field name throws; were it to return an invalid value, it would look like NULL.
    QVERIFY_THROWS_EXCEPTION(Error, rs.value(QStringLiteral("nosuch")));
    rs.moveNext();
    // Fields count from 0 in the order of the SELECT, so 2 is userName.
    QCOMPARE(rs.value(2).toString(), QStringLiteral("李四"));
    rs.moveNext();
    QVERIFY(rs.eof());
    try {
        // After the second moveNext there is no current row, and reading one must throw instead of
        // repeating the last.
        rs.value(0);
        QFAIL("read past the end");
    } catch (const Error &e) {
        QCOMPARE(e.number(), int(Error::NoCurrentRecord));
    }
    // Rewinding works from past the end as well and needs no new query, as the table is empty by
    // now.
    rs.moveFirst();
    QCOMPARE(rs.value(QStringLiteral("usergh")).toLongLong(), 7);
}

// Reads the same statement once through query and then row by row through forEachRow; callers may
// choose either without seeing other values or types.
void tst_Connection::streamedRowsMatchTheRecordset()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    // The second of the three rows has a NULL password, to compare how both ways deliver it.
    for (int gh = 1; gh <= 3; ++gh)
        c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
                  {gh, QStringLiteral("收银员%1").arg(gh), gh == 2 ? QVariant() : QVariant(QStringLiteral("x")), 1});
    const QString sql = QStringLiteral("SELECT usergh, userName, usermm FROM qnuser WHERE userqx = ? ORDER BY usergh");
    qint64 counted = 0;
    // Kept as a lambda because it runs twice, the second time after a reader that threw midway.
    // forEachRow returns the number of rows it delivered, which goes into counted.
    const auto streamed = [&] {
        QList<QVariantList> rows;
        counted = c.forEachRow(sql, {1}, [&rows](const platform::db::Row &row) {
            QVariantList values;
            for (int i = 0; i < row.fieldCount(); ++i)
                values.append(row.value(i));
            rows.append(values);
        });
        return rows;
    };

    Recordset rs = c.query(sql, {1});
    QList<QVariantList> expected;
    for (; !rs.eof(); rs.moveNext())
        expected.append(rs.row());
    const QList<QVariantList> rows = streamed();
    // Comparing QVariants also compares NULL with NULL, since both sides are then invalid.
    QCOMPARE(rows, expected);  // the same values of the same types, NULL invalid
    QCOMPARE(rows.size(), 3);
    QCOMPARE(counted, 3);
    QCOMPARE(rows[0][0].typeId(), QMetaType::LongLong);
    QVERIFY(!rows[1][2].isValid());

    // A reader that gives up midway leaves the statement to run again whole; a field past the
    // row's is an error.
    QVERIFY_THROWS_EXCEPTION(Error, c.forEachRow(sql, {1}, [](const platform::db::Row &row) { row.value(3); }));
    QCOMPARE(streamed(), expected);
    // A statement that the engine itself rejects comes out as the same Error type as one thrown
    // for a bad field.
    QVERIFY_THROWS_EXCEPTION(Error, c.forEachRow(QStringLiteral("SELECT nosuch FROM qnuser WHERE userqx = ?"), {1},
                                                 [](const platform::db::Row &) {}));
}

// The returned count lets a caller see whether a conditional change took effect.
void tst_Connection::executeReturnsRowsAffected()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    for (const char16_t *name : {u"茶", u"咖啡", u"可乐"})
        c.execute(QStringLiteral("INSERT INTO kc (名称, 数量) VALUES (?, ?)"), {QString::fromUtf16(name), 5});
    // All three rows start at 5, so all match and go down to 3.
    QCOMPARE(c.execute(QStringLiteral("UPDATE kc SET 数量 = 数量 - ? WHERE 数量 >= ?"), {2, 5}), 3);
    QCOMPARE(c.execute(QStringLiteral("UPDATE kc SET 数量 = 数量 - ? WHERE 名称 = ?"), {1, QStringLiteral("茶")}), 1);
    // Matching no row is a result of 0 and not an error.
    QCOMPARE(c.execute(QStringLiteral("DELETE FROM kc WHERE 名称 = ?"), {QStringLiteral("水")}), 0);
    // 5 - 2 - 1 = 2 for the tea, the row that both updates touched.
    QCOMPARE(c.query(QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("茶")}).value(0).toDouble(), 2.0);
}

// Provokes a duplicate key and a type error, which callers must be able to tell apart on both
// engines.
void tst_Connection::errorsCarryTheDriversNumberAndText()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {QStringLiteral("2014年")});
    try {
        // crkn takes a year once, so the second insert breaks its unique key.
        c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {QStringLiteral("2014年")});
        QFAIL("a second row of the same year was accepted");
    } catch (const Error &e) {
        QVERIFY(!e.text().isEmpty());
        QVERIFY(e.isUniqueViolation());
        if (db.engine() == Engine::PostgreSQL) {
            // 23505 is PostgreSQL's SQLSTATE for a unique violation. SQLite has no SQLSTATE, so
            // its branch checks the extended result code instead.
            QCOMPARE(e.sqlState(), QStringLiteral("23505"));
            QVERIFY(e.number() > 0);
        } else {
            QCOMPARE(e.number(), 2067);  // SQLITE_CONSTRAINT_UNIQUE
        }
    }
    try {
        c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (?, ?)"), {1, QStringLiteral("A1")});
        // The failure here is a text in a number column. It must not be reported as a duplicate,
        // which a caller may want to handle differently.
        c.execute(QStringLiteral("UPDATE bz SET ID = ? WHERE ID = ?"), {QStringLiteral("x"), 1});
        QFAIL("a text key was accepted");
    } catch (const Error &e) {
        QVERIFY(!e.isUniqueViolation());
    }
    QVERIFY_THROWS_EXCEPTION(Error, c.query(QStringLiteral("SELECT nosuch FROM crkn")));
    // One row: the first insert was kept, and the failed statements after it changed nothing.
    QCOMPARE(count(c, QStringLiteral("crkn")), 1);  // the connection goes on working
}

// PostgreSQL's driver cuts a text at U+0000 and sends a broken statement; the layer sends
// neither engine such a text, in a write or in a look-up, and the session goes on.
void tst_Connection::textHoldingNulIsRefused()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    // Thirteen zero characters after a three-character name make a text of sixteen. QString holds
    // them without trouble, so the length does not give a cut text away.
    const QVariantList values = {QStringLiteral("001"), QString(QStringLiteral("供应商") + QString(13, QChar(0)))};
    for (const QString &sql : {QStringLiteral("INSERT INTO gys (编号, 名称) VALUES (?, ?)"),
                               QStringLiteral("SELECT 编号 FROM gys WHERE 编号 = ? OR 名称 = ?")}) {
        try {
            // Goes by the first letter: the SELECT runs through query and the INSERT through
            // execute, so both ways in are checked.
            if (sql.startsWith(u'S'))
                c.query(sql, values);
            else
                c.execute(sql, values);
            QFAIL("a text holding U+0000 was sent");
        } catch (const Error &e) {
            QCOMPARE(e.number(), int(Error::TextHoldsNul));
            QVERIFY(e.text().contains(QStringLiteral("U+0000")));
        }
    }
    QCOMPARE(count(c, QStringLiteral("gys")), 0);
    // The same name without the zero characters is accepted on the same connection.
    c.execute(QStringLiteral("INSERT INTO gys (编号, 名称) VALUES (?, ?)"), {QStringLiteral("001"), QStringLiteral("供应商")});
    QCOMPARE(count(c, QStringLiteral("gys")), 1);
}

// Leaving a Transaction's scope without commit undoes its work, and a nested one can be undone
// without losing the outer one.
void tst_Connection::transactionRollsBackUnlessCommitted()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    const QString insert = QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)");
    {
        // Not committed, so the end of this block takes the row back.
        Transaction t(c);
        c.execute(insert, {QStringLiteral("饮料"), QStringLiteral("001")});
    }
    QCOMPARE(count(c, QStringLiteral("spfl")), 0);
    {
        // Of the three rows, 001 belongs to the outer transaction, 002 to an inner one that is
        // dropped and 003 to an inner one that is committed. The outer commit then keeps 001 and
        // 003.
        Transaction outer(c);
        c.execute(insert, {QStringLiteral("饮料"), QStringLiteral("001")});
        {
            Transaction inner(c);
            c.execute(insert, {QStringLiteral("零食"), QStringLiteral("002")});
        }
        {
            Transaction inner(c);
            c.execute(insert, {QStringLiteral("日用"), QStringLiteral("003")});
            inner.commit();
        }
        outer.commit();
    }
    // The nesting has to be fully unwound, or later statements would silently join a transaction
    // that nobody commits.
    QVERIFY(!c.inTransaction());
    Recordset rs = c.query(QStringLiteral("SELECT flbm FROM spfl ORDER BY flbm"));
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.value(0).toString(), QStringLiteral("001"));
    rs.moveNext();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("003"));
}

// Counts leases through opening, closing one, closing the last and closing once too often. The
// session must live just as long as one lease remains.
void tst_Connection::leasesKeepTheConnectionForTheLastUser()
{
    TILLORA_DB_FIXTURE(db);
    // Declared before the leases, so it is destroyed after them.
    SharedConnection shared;
    ConnectionLease first(shared, db.target());   // the first window
    ConnectionLease second(shared, db.target());  // a second window finds it open and reuses it
    QCOMPARE(shared.leaseCount(), 2);
    // The same object, not just an equal one: both windows work on one connection.
    QCOMPARE(&first.connection(), &second.connection());
    // Seen from the fixture's own connection, which its list of other sessions leaves out.
    const QStringList sessions = db.connection().dialect().otherSessions(db.connection());
    QCOMPARE(sessions.size(), 1);  // one session for both windows

    first.release();  // the first window closes
    // One lease is left, so the release must not close the connection under the second window.
    QVERIFY(shared.isOpen());
    QCOMPARE(second.query(QStringLiteral("SELECT count(*) FROM bz")).value(0).toLongLong(), 0);
    // A closed window's code finds no session, not the other window's.
    QVERIFY_THROWS_EXCEPTION(Error, first.query(QStringLiteral("SELECT count(*) FROM bz")));

    second.release();  // the last one closes
    // The count fell from 1 to 0, and with it the connection closes.
    QVERIFY(!shared.isOpen());
    // A closed session leaves the server's list a moment later, not at once.
    QTRY_VERIFY_WITH_TIMEOUT(db.connection().dialect().otherSessions(db.connection()).isEmpty(), 5000);
    try {
        second.query(QStringLiteral("SELECT count(*) FROM bz"));
        QFAIL("a closed connection ran a statement");
    } catch (const Error &e) {
        // A number of its own lets a caller tell a closed connection from a failed statement.
        QCOMPARE(e.number(), int(Error::ConnectionClosed));
    }
    second.release();  // an extra close does no harm
    // The count stays at 0; if it fell to -1, the next window's lease would bring it to 0 and look
    // like none.
    QCOMPARE(shared.leaseCount(), 0);
}

// A lease whose session was ended from outside opens a new one with its next statement, and the
// caller notices nothing.
void tst_Connection::endedSessionReopensOnNextUse()
{
    TILLORA_DB_FIXTURE(db);
    SharedConnection window;
    ConnectionLease shared(window, db.target());
    // Uses the lease once, so a working session exists to be ended.
    shared.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"), {QStringLiteral("饮料"), QStringLiteral("001")});
    const QStringList before = db.connection().dialect().otherSessions(db.connection());
    QCOMPARE(before.size(), 1);

    db.connection().dialect().endOtherSessions(db.connection());  // what a restore does first
    QVERIFY(db.connection().dialect().otherSessions(db.connection()).isEmpty());
    db.connection().dialect().endOtherSessions(db.connection());  // nothing left to end: no error

    // The statement after the end did not run on the old session: it runs once, on a new one.
    QCOMPARE(shared.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"),
                            {QStringLiteral("零食"), QStringLiteral("002")}),
             1);
    // Exactly two rows: the insert after the end was neither lost nor run twice.
    QCOMPARE(count(db.connection(), QStringLiteral("spfl")), 2);
    const QStringList after = db.connection().dialect().otherSessions(db.connection());
    QCOMPARE(after.size(), 1);
    // Compared for PostgreSQL only, where a new session must be listed differently from the one
    // that was ended.
    if (db.engine() == Engine::PostgreSQL)
        QVERIFY(after != before);

    // A statement without values, and one that reads, reconnect as well.
    db.connection().dialect().endOtherSessions(db.connection());
    // This statement has no bound values and the next one has. Each meets an ended session of its
    // own, because the sessions are ended again before it.
    QCOMPARE(shared.query(QStringLiteral("SELECT count(*) FROM spfl")).value(0).toLongLong(), 2);
    db.connection().dialect().endOtherSessions(db.connection());
    QCOMPARE(shared.query(QStringLiteral("SELECT flmc FROM spfl WHERE flbm = ?"), {QStringLiteral("002")}).value(0).toString(),
             QStringLiteral("零食"));
}

// The counterpart to the test above: inside a transaction a lost session must be reported and not
// quietly replaced.
void tst_Connection::endedSessionInsideTransactionIsAnError()
{
    TILLORA_DB_FIXTURE(db);
    SharedConnection window;
    ConnectionLease shared(window, db.target());
    const QString insert = QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)");
    {
        // Opened on the very connection the lease runs its statements on, so they belong to this
        // transaction.
        Transaction t(shared.connection());
        shared.execute(insert, {QStringLiteral("饮料"), QStringLiteral("001")});
        // The first insert is lost with the session, since it was not committed.
        db.connection().dialect().endOtherSessions(db.connection());
        // The rest of the transaction must not run on a new session without its first half.
        QVERIFY_THROWS_EXCEPTION(Error, shared.execute(insert, {QStringLiteral("零食"), QStringLiteral("002")}));
        QVERIFY_THROWS_EXCEPTION(Error, shared.execute(insert, {QStringLiteral("日用"), QStringLiteral("003")}));
        // Commit must fail as well; otherwise the caller would take the save for done although
        // none of it was kept.
        QVERIFY_THROWS_EXCEPTION(Error, t.commit());
    }
    // None of the three inserts survives, not even the two attempted after the session had ended.
    QCOMPARE(count(db.connection(), QStringLiteral("spfl")), 0);
    // Once the transaction is over, the next use opens a new session.
    shared.execute(insert, {QStringLiteral("日用"), QStringLiteral("003")});
    // Just the row added after the transaction ended.
    QCOMPARE(count(db.connection(), QStringLiteral("spfl")), 1);
}

void tst_Connection::conflictedSaveRunsAgainWhole_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("failure");  // the SQLSTATE of the failed attempts; empty: another error
    QTest::addColumn<int>("failingAttempts");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("saved");
    // Taken from the layer's own constant, so the row that fails to the end stays right if the
    // number of attempts changes.
    const int all = platform::db::kSaveAttempts;
    for (const QString &engine : testsupport::engineNames()) {
        const QByteArray e = engine.toLatin1();
        // Two failures and then a success make three attempts. 40P01 is PostgreSQL's SQLSTATE for
        // a deadlock and 40001 the one for a serialization failure. The test throws them itself,
        // so the rule is checked on SQLite too.
        QTest::addRow("deadlock twice/%s", e.data()) << engine << "40P01" << 2 << false << 3 << true;
        QTest::addRow("serialization failure once/%s", e.data()) << engine << "40001" << 1 << false << 2 << true;
        // Failing on each permitted attempt uses them all up and saves nothing.
        QTest::addRow("conflicts to the end/%s", e.data()) << engine << "40P01" << all << false << all << false;
        // An error without one of these states would most likely fail again, so it is not retried.
        QTest::addRow("another error/%s", e.data()) << engine << "" << 1 << false << 1 << false;
        // Inside an outer transaction the save cannot be repeated alone, because the conflict has
        // broken the outer work too. The error goes to the caller after one attempt.
        QTest::addRow("inside an open transaction/%s", e.data()) << engine << "40P01" << 1 << true << 1 << false;
    }
}

// A save is run again from its start when the server broke it up; what a failed attempt wrote
// is gone, and only the last failure comes out.
void tst_Connection::conflictedSaveRunsAgainWhole()
{
    TILLORA_DB_FIXTURE(db);
    QFETCH(QString, failure);
    QFETCH(int, failingAttempts);
    QFETCH(bool, nested);
    Connection &c = db.connection();
    int attempts = 0;
    // Writes first and throws afterwards, so a failed attempt always has a row to be undone. The
    // attempt number is part of the row, which keeps the attempts' rows distinct.
    const auto save = [&] {
        ++attempts;
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"),
                  {QStringLiteral("饮料%1").arg(attempts), QStringLiteral("00%1").arg(attempts)});
        if (attempts <= failingAttempts)
            throw Error(1, QStringLiteral("broken up"), failure);
        return attempts;
    };
    bool thrown = false;
    try {
        // In the nested case the error passes over outer.commit(), and the outer transaction is
        // rolled back when its scope ends.
        if (nested) {
            Transaction outer(c);
            platform::db::runInTransaction(c, save);
            outer.commit();
        } else {
            const int result = platform::db::runInTransaction(c, save);
            QCOMPARE(result, attempts);  // what the attempt that committed returned
        }
    } catch (const Error &) {
        thrown = true;
    }
    QTEST(attempts, "attempts");
    QFETCH(bool, saved);
    QCOMPARE(thrown, !saved);
    // After a success on the third attempt there is one row and not three: the first two were
    // rolled back.
    QCOMPARE(count(c, QStringLiteral("spfl")), saved ? 1 : 0);
    QVERIFY(!c.inTransaction());
}

// Two saves taking two rows in opposite order: PostgreSQL breaks the deadlock up, and the layer
// runs the losing save again, so both complete.
void tst_Connection::deadlockedSavesBothComplete()
{
    TILLORA_DB_FIXTURE(db, Engine::PostgreSQL);
    db.connection().execute(QStringLiteral("INSERT INTO kc (名称, 数量) VALUES ('甲', 0), ('乙', 0)"));
    // Both saves wait here until each holds its first row. Without that, one could finish before
    // the other began, and no deadlock would arise.
    std::latch bothHoldOne(2);
    // Atomic because both threads count in it.
    std::atomic<int> attempts{0};
    // One place for each thread, so neither writes where the other does, and the test reads them
    // after both have ended.
    QStringList failures(2);
    const auto counter = [&](int index, const QString &first, const QString &second) {
        // An exception leaving a std::thread would end the whole program, so it is kept as text
        // and checked by the main thread.
        try {
            // Each thread needs a session of its own, as a deadlock takes two.
            Connection own;
            own.open(db.target());
            // Lives outside the save, so the repeated attempt skips the latch. A latch counts down
            // once only and must not be arrived at again after reaching zero.
            bool waited = false;
            platform::db::runInTransaction(own, [&] {
                ++attempts;
                own.execute(QStringLiteral("UPDATE kc SET 数量 = 数量 + 1 WHERE 名称 = ?"), {first});
                if (!waited) {
                    waited = true;
                    bothHoldOne.arrive_and_wait();
                }
                own.execute(QStringLiteral("UPDATE kc SET 数量 = 数量 + 1 WHERE 名称 = ?"), {second});
            });
        } catch (const Error &e) {
            failures[index] = e.text();
        }
    };
    // The two threads get the rows in opposite order, which is what makes each wait for the other.
    std::thread a(counter, 0, QStringLiteral("甲"), QStringLiteral("乙"));
    std::thread b(counter, 1, QStringLiteral("乙"), QStringLiteral("甲"));
    a.join();
    b.join();
    QCOMPARE(failures, QStringList(2));
    // Two first attempts and one repeat for the save that lost.
    QCOMPARE(attempts.load(), 3);  // one of them twice
    Connection &c = db.connection();
    // Two saves add 1 to each of two rows: 4. If the losing attempt's first update had stayed, the
    // sum would be 5.
    QCOMPARE(c.query(QStringLiteral("SELECT sum(数量) FROM kc")).value(0).toDouble(), 4.0);
}

// Supplies a main without a GUI. The moc file has to follow, as the test class is defined in this
// .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
