// The conditions a clerk can do something about, produced for real on both engines: a full
// disk, a database another counter holds, a read-only file system, a server that refuses the
// connection or the login. Each is told apart by the driver's code and described by one plain
// sentence before the driver's own text.
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "tests/support/db_fixture.h"
#include "tests/support/small_file_system.h"

using platform::db::Connection;
using platform::db::Error;
using platform::db::Target;
using Condition = platform::db::Error::Condition;
using testsupport::SmallFileSystem;

// Lets the enum travel through a QTest data column and be read back by QFETCH. The macro
// specialises a template, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(platform::db::Error::Condition)

namespace {

// Runs the work and hands back a copy of the Error it threw, so the error can be examined after
// the connection that raised it is gone. Work that ends normally gives nullopt, and an exception
// of another type passes through and fails the test.
std::optional<Error> failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &e) {
        return e;
    }
    return std::nullopt;
}

// A file of one table on the small file system, written until the disk is full or left
// with one row.
Target smallDatabase(SmallFileSystem &fs)
{
    const Target target = Target::sqlite(fs.file(QStringLiteral("small.db")));
    Connection c;
    // The file and its row have to be written while the file system still takes writes; the caller
    // makes it read-only afterwards. This connection is local, so it is gone before the caller
    // opens its own.
    c.open(target, Connection::Create::IfMissing);
    c.execute(QStringLiteral("CREATE TABLE t (x TEXT)"));
    c.execute(QStringLiteral("INSERT INTO t VALUES ('a')"));
    return target;
}

// One statement adds 1000 rows, each the hex text of 1000 random bytes. That is 2000 characters a
// row and about 2,000,000 in all, which has to be more than the small file system can hold.
const QString kFill = QStringLiteral(
    "INSERT INTO t SELECT hex(randomblob(1000)) FROM "
    "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 1000) SELECT i FROM r)");

} // namespace

class tst_ErrorConditions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conditionComesFirst_data();
    void conditionComesFirst();
    void badPortIsNamed_data();
    void badPortIsNamed();
};

// The kind column picks the branch that conditionComesFirst() runs, so a new kind needs a branch
// there too; an unknown one falls into the duplicate-key case.
void tst_ErrorConditions::conditionComesFirst_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("sentence");     // empty: the driver's text alone
    QTest::addColumn<QString>("driverWords");  // in the driver's own text
    const QString busy = QStringLiteral("数据库正被另一台收银机占用，请稍后再试。");
    // The values are streamed in the order the columns were added, and QTest checks their types
    // against the columns as it runs. The char arguments are read as Latin-1, so Chinese text has
    // to come in as a QString, as the sentence does.
    const auto row = [](const char *name, const char *engine, const char *kind, Condition condition, const QString &sentence,
                        const char *words) {
        QTest::newRow(name) << QString::fromLatin1(engine) << QString::fromLatin1(kind) << condition << sentence
                            << QString::fromLatin1(words);
    };
    row("disk full/sqlite", "sqlite", "disk full", Condition::DiskFull,
        QStringLiteral("数据库所在的磁盘已满，数据无法写入。"), "database or disk is full");
    row("locked by another counter/sqlite", "sqlite", "locked", Condition::Busy, busy, "database is locked");
    row("locked by another counter/postgresql", "postgresql", "locked", Condition::Busy, busy, "lock timeout");
    row("read-only file system/sqlite", "sqlite", "read-only", Condition::ReadOnly,
        QStringLiteral("数据库文件或它所在的文件夹是只读的，数据无法写入。"), "attempt to write a readonly database");
    row("refused connection/postgresql", "postgresql", "refused", Condition::Unreachable,
        QStringLiteral("无法连接到数据库服务器，请检查服务器地址、端口和网络。"), "Connection refused");
    row("wrong password/postgresql", "postgresql", "wrong password", Condition::LoginRefused,
        QStringLiteral("数据库服务器拒绝了登录，请检查登录名和密码。"), "password authentication failed");
    // An ordinary failure has no condition and an empty sentence, so the description must equal
    // the driver's text with nothing put before it.
    row("other failure/sqlite", "sqlite", "duplicate", Condition::None, QString(), "UNIQUE");
    row("other failure/postgresql", "postgresql", "duplicate", Condition::None, QString(), "duplicate key");
}

void tst_ErrorConditions::conditionComesFirst()
{
    QFETCH(QString, kind);
    QFETCH(Condition, condition);
    QFETCH(QString, sentence);
    QFETCH(QString, driverWords);
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    const QString wrongPassword = QStringLiteral("Not-the-password-42");
    std::optional<Error> failure;
    if (kind == QLatin1String("disk full") || kind == QLatin1String("read-only")) {
        // Declared before the connection below: locals are destroyed in reverse order, so the
        // database is closed before its file system goes away.
        SmallFileSystem fs;
        if (!fs.mounted())
            QSKIP("a small file system of its own needs root");
        const Target target = smallDatabase(fs);
        if (kind == QLatin1String("read-only"))
            QVERIFY(fs.makeReadOnly());
        Connection small;
        // Opening is not wrapped in failureOf, so it must succeed even on the read-only file
        // system. The write that follows is the step expected to fail.
        small.open(target);
        failure = failureOf([&] { small.execute(kind == QLatin1String("read-only") ? QStringLiteral("INSERT INTO t VALUES ('b')") : kFill); });
    } else if (kind == QLatin1String("locked")) {
        // Another counter's write transaction holds the database (SQLite) or the row (PostgreSQL).
        c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"));
        Connection other;
        other.open(db.target());
        // The transaction must begin before the UPDATE and still be open when the first connection
        // tries its own, or there would be nothing to wait for. It is declared after its
        // connection and so ends before that closes.
        platform::db::Transaction held(other);
        other.execute(QStringLiteral("UPDATE bz SET 标识 = 'B2' WHERE ID = 1"));
        // PostgreSQL by default waits for a row lock without limit, which would hang the test. A
        // value without a unit is in milliseconds, so this gives up after 1 ms; false makes the
        // setting last for the session and not just the current transaction.
        if (db.engine() == platform::db::Engine::PostgreSQL)
            c.query(QStringLiteral("SELECT set_config('lock_timeout', '1', false)"));  // SQLite waits out its busy timeout
        failure = failureOf([&] { c.execute(QStringLiteral("UPDATE bz SET 标识 = 'C3' WHERE ID = 1")); });
    } else if (kind == QLatin1String("refused")) {
        Target closed = db.target();
        closed.port = 1;  // nothing listens there
        // The temporary connection lives inside the lambda, so a failed open leaves nothing behind
        // in the test. The fixture's own target is untouched, as the port was changed in a copy.
        failure = failureOf([&] { Connection().open(closed); });
    } else if (kind == QLatin1String("wrong password")) {
        Target refused = db.target();
        refused.password = wrongPassword;
        failure = failureOf([&] { Connection().open(refused); });
    } else {
        // The first insert must succeed; the same value a second time then breaks the unique key.
        c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES ('2014年')"));
        failure = failureOf([&] { c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES ('2014年')")); });
    }

    // Has to come first: the checks below dereference the optional.
    QVERIFY(failure);
    QVERIFY2(failure->text().contains(driverWords), qPrintable(failure->text()));
    QCOMPARE(failure->condition(), condition);
    // With a sentence the description is sentence, CR LF, driver's text; without one it is the
    // driver's text alone.
    QCOMPARE(failure->description(), sentence.isEmpty() ? failure->text() : sentence + QStringLiteral("\r\n") + failure->text());
    QCOMPARE(QString::fromUtf8(failure->what()), failure->description());
    QVERIFY(!failure->description().contains(wrongPassword));
}

// Whatever else the settings hold, a port that is no number from 1 to 65535 is what is said.
void tst_ErrorConditions::badPortIsNamed_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("host");
    // The port may follow a comma or a colon. The numbers sit just outside the range, 0 below 1
    // and 65536 above 65535, and an IPv6 host is reported without its brackets.
    QTest::newRow("letters") << "shop-server,x" << "shop-server";
    QTest::newRow("zero") << "shop-server:0" << "shop-server";
    QTest::newRow("past 65535") << "10.0.0.5,65536" << "10.0.0.5";
    QTest::newRow("IPv6") << "[::1]:99999" << "::1";
}

void tst_ErrorConditions::badPortIsNamed()
{
    QFETCH(QString, server);
    QFETCH(QString, host);
    // The same message is expected with a login and with none, so a missing login must not change
    // what is reported.
    for (const QString &login : {QStringLiteral("sa"), QString()}) {
        // Reading the settings and opening both happen inside the lambda, so the error is caught
        // whichever of the two raises it.
        const std::optional<Error> failure = failureOf([&] {
            Connection().open(Target::fromSettings(server, login, QStringLiteral("pw"), QStringLiteral("qndata"), QString()));
        });
        QVERIFY(failure);
        QCOMPARE(failure->number(), int(Error::InvalidTarget));
        QCOMPARE(failure->description(), QStringLiteral("服务器 %1 的端口无效：端口必须是 1 到 65535 之间的整数。").arg(host));
    }
}

QTEST_GUILESS_MAIN(tst_ErrorConditions)
#include "tst_error_conditions.moc"
