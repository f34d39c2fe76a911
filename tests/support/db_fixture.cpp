/*
 * Gives a test a new database on either engine and removes it afterwards. The short constructors
 * turn a data row or an engine name into an Engine and delegate to the one that does the work: it
 * sets the program folder, takes a target from newTarget(), opens it and, unless asked for an
 * empty one, creates the schema. PostgreSQL names collect in databases_ as they are handed out,
 * and the destructor drops them through a separate admin connection. OtherCounterWrite runs a
 * competing write in its own thread, which must be joined before its result is read.
 */
#include "tests/support/db_fixture.h"

#include <QSemaphore>
#include <QThread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "common/program_folder.h"
#include "common/schema.h"
#include "platform/db/dialect.h"

namespace testsupport {

using platform::db::Engine;
using platform::db::Target;

namespace {

// These spellings serve as row tags, as values of the "engine" column and as what the fixture
// compares against, so rows and comparisons change together.
const QString kSqlite = QStringLiteral("sqlite");
const QString kPostgres = QStringLiteral("postgresql");

void onServer(const QString &statement)
{
    platform::db::Connection admin;
    // PostgreSQL refuses to drop the database a session is connected to, so the statement runs
    // from the "postgres" database.
    admin.open(serverTarget(QStringLiteral("postgres")));
    admin.execute(statement);
}

void logRun(Engine engine)
{
    const QString log = qEnvironmentVariable("TILLORA_DB_TEST_LOG");
    if (log.isEmpty())
        return;
    QFile f(log);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(engine == Engine::SQLite ? "sqlite\n" : "postgresql\n");  // one write: lines of parallel tests stay whole
}

// Reads the current data row, so it needs a table filled by addEngineRows() or one with its own
// QString column "engine". Any value other than "postgresql" selects SQLite.
Engine engineOfRow()
{
    return *static_cast<QString *>(QTest::qData("engine", QMetaType::QString)) == kPostgres ? Engine::PostgreSQL
                                                                                           : Engine::SQLite;
}

} // namespace

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString &name : engineNames())
        QTest::newRow(name.toUtf8().constData()) << name;
}

QStringList engineNames() { return {kSqlite, kPostgres}; }

bool postgresConfigured() { return !qEnvironmentVariable("TILLORA_TEST_PG_HOST").isEmpty(); }

Target serverTarget(const QString &database)
{
    Target t;
    t.engine = Engine::PostgreSQL;
    t.host = qEnvironmentVariable("TILLORA_TEST_PG_HOST");
    // An unset or non-numeric variable reads as 0, which then becomes PostgreSQL's standard port.
    t.port = qEnvironmentVariableIntValue("TILLORA_TEST_PG_PORT");
    if (t.port == 0)
        t.port = 5432;
    t.login = qEnvironmentVariable("TILLORA_TEST_PG_USER");
    t.password = qEnvironmentVariable("TILLORA_TEST_PG_PASSWORD");
    t.database = database;
    return t;
}

DbFixture::DbFixture(Content content) : DbFixture(engineOfRow(), content) {}

DbFixture::DbFixture(const QString &engineName, Content content)
    : DbFixture(engineName == kPostgres ? Engine::PostgreSQL : Engine::SQLite, content)
{
}

DbFixture::DbFixture(Engine engine, Content content) : engine_(engine)
{
    // Leaves available_ false, with no target and no open connection; the test has to check
    // available() before using the fixture.
    if (engine == Engine::PostgreSQL && !postgresConfigured())
        return;
    common::setProgramFolder(folder_.path());
    target_ = newTarget(QStringLiteral("main"));
    connection_.open(target_, platform::db::Connection::Create::IfMissing);
    if (content == Content::Schema)
        common::schema::create(connection_);
    // Set after opening and schema creation have succeeded, so a run is logged for a usable
    // database.
    available_ = true;
    logRun(engine);
}

DbFixture::~DbFixture()
{
    // The fixture's own session ends before its database is dropped.
    connection_.close();
    for (const QString &name : std::as_const(databases_)) {
        // Caught per name, so one failed drop neither skips the remaining databases nor lets an
        // exception leave the destructor. On SQLite the list is empty and the loop does nothing.
        try {
            // FORCE ends sessions still connected, such as one a test left open through
            // newDatabase(). IF EXISTS covers names from newTarget() that were never created.
            onServer(QStringLiteral("DROP DATABASE IF EXISTS ") + platform::db::Dialect::quoteIdentifier(name)
                     + QStringLiteral(" WITH (FORCE)"));
        } catch (const platform::db::Error &e) {
            qWarning("could not drop test database %s: %s", qPrintable(name), e.what());
        }
    }
    common::setProgramFolder(QString());
}

// On SQLite the name depends on the suffix alone, so two targets of one fixture need different
// suffixes to be separate databases. On PostgreSQL the process id and a random number keep
// parallel runs apart on a shared server: process 4711, random value 0xbeef and suffix "main" give
// tl_test_4711_0000beef_main.
Target DbFixture::newTarget(const QString &suffix)
{
    if (engine_ == Engine::SQLite)
        return Target::fromSettings(QStringLiteral("(local)"), {}, {}, QStringLiteral("qndata_") + suffix, folder_.path());
    const QString name = QStringLiteral("tl_test_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                             .arg(suffix);
    // Recorded before anything is created, so a database is still dropped if a later step fails.
    databases_.append(name);
    return serverTarget(name);
}

Target DbFixture::newDatabase(const QString &suffix, platform::db::Connection &connection)
{
    const Target target = newTarget(suffix);
    connection.open(target, platform::db::Connection::Create::IfMissing);
    common::schema::create(connection);
    return target;
}

common::ServerSettings DbFixture::settingsFor(const Target &target) const
{
    if (target.engine == Engine::SQLite)
        return {QStringLiteral("(local)"), QString(), QString(), target.database};
    // Host and port share the server value, separated by a comma: "localhost" with 5432 becomes
    // "localhost,5432".
    return {target.host + QLatin1Char(',') + QString::number(target.port), target.login, target.password,
            target.database};
}

void DbFixture::writeConfig(const platform::db::Target &target) const
{
    const common::ServerSettings s = settingsFor(target);
    const QString section = QStringLiteral("config");
    common::writeSetting(section, QStringLiteral("服务器"), s.server);
    common::writeSetting(section, QStringLiteral("用户名"), s.login);
    common::writeSetting(section, QStringLiteral("密码"), s.password);
    common::writeSetting(section, QStringLiteral("数据库名称"), s.database);
}

OtherCounterWrite::OtherCounterWrite(const platform::db::Target &target,
                                     std::function<void(platform::db::Connection &)> write)
{
    QSemaphore written;
    thread_ = std::thread([&, target, write = std::move(write)] {
        try {
            platform::db::Connection other;
            other.open(target);
            platform::db::Transaction transaction(other);
            write(other);
            written.release();
            QThread::msleep(300);
            transaction.commit();
        } catch (const platform::db::Error &e) {
            failure_ = e.text();
            written.release();
        }
    });
    written.acquire();
}

OtherCounterWrite::~OtherCounterWrite()
{
    // Destroying a std::thread that is still joinable terminates the program, so a test that never
    // called finish() waits here.
    if (thread_.joinable())
        thread_.join();
}

// The join comes before failure_ is read, since the thread writes it. A second call skips the join
// and returns the same text.
QString OtherCounterWrite::finish()
{
    if (thread_.joinable())
        thread_.join();
    return failure_;
}

} // namespace testsupport
