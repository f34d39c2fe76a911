// Where the four [config] values lead, and the values that must not open anything.
#include <QFileInfo>
#include <QTest>

#include "platform/db/connection.h"
#include "tests/support/temp_program_folder.h"

using platform::db::Engine;
using platform::db::Error;
using platform::db::Target;

// Splitting the texts and opening the target are tested apart: a port that can't be read still
// yields a Target, with port -1, and it is the attempt to open that has to end in an Error.
class tst_Target : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromSettings_data();
    void fromSettings();
    void refusesIncompleteValues_data();
    void refusesIncompleteValues();
    void missingSqliteFileIsNotCreated();
};

// The host and port columns count only in the server rows; for the SQLite rows they are fillers
// that fromSettings() does not compare.
void tst_Target::fromSettings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("sqlite");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("(local)") << "(local)" << true << "" << 5432;
    QTest::newRow("(LOCAL)") << "(LOCAL)" << true << "" << 5432;
    QTest::newRow(".") << "." << true << "" << 5432;
    QTest::newRow("host") << "shop-server" << false << "shop-server" << 5432;
    QTest::newRow("host,port") << "shop-server,5433" << false << "shop-server" << 5433;
    QTest::newRow("host:port") << "192.168.1.20:5433" << false << "192.168.1.20" << 5433;
    // The colons of a bare IPv6 address must not be taken for a port separator, so ::1 keeps the
    // default 5432; a port needs the brackets of the next row.
    QTest::newRow("IPv6") << "::1" << false << "::1" << 5432;
    QTest::newRow("[IPv6]:port") << "[::1]:5433" << false << "::1" << 5433;
    QTest::newRow("bad port") << "host,54x" << false << "host" << -1;
    // 70000 is a number but lies above 65535, the highest TCP port, so it ends as -1 just like
    // text.
    QTest::newRow("port out of range") << "host:70000" << false << "host" << -1;
}

void tst_Target::fromSettings()
{
    QFETCH(QString, server);
    QFETCH(bool, sqlite);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The password holds a semicolon and a quote, which would end a value in a connection string;
    // it must come through unchanged.
    const Target t = Target::fromSettings(server, QStringLiteral("sa"), QStringLiteral("p;w'd"), QStringLiteral("qndata"),
                                          QStringLiteral("/opt/tillora"));
    QCOMPARE(t.engine, sqlite ? Engine::SQLite : Engine::PostgreSQL);
    QCOMPARE(t.database, QStringLiteral("qndata"));
    QCOMPARE(t.password, QStringLiteral("p;w'd"));
    if (sqlite) {
        QCOMPARE(t.sqliteFile, QStringLiteral("/opt/tillora/Data/qndata.db"));
    } else {
        QCOMPARE(t.host, host);
        QCOMPARE(t.port, port);
        QCOMPARE(t.login, QStringLiteral("sa"));
    }
}

void tst_Target::refusesIncompleteValues_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("code");
    QTest::newRow("no config.ini") << "" << "" << "" << int(Error::InvalidTarget);
    QTest::newRow("server without database") << "host" << "sa" << "" << int(Error::InvalidTarget);
    QTest::newRow("server without login") << "host" << "" << "qndata" << int(Error::InvalidTarget);
    QTest::newRow("bad port") << "host,x" << "sa" << "qndata" << int(Error::InvalidTarget);
    QTest::newRow("local without database") << "(local)" << "" << "" << int(Error::InvalidTarget);
    // The database name becomes part of the path Data/<name>.db, so a name with a slash could lead
    // out of that folder.
    QTest::newRow("database leaving Data/") << "(local)" << "" << "../qndata" << int(Error::InvalidTarget);
    QTest::newRow("database with a slash") << "." << "" << "a/b" << int(Error::InvalidTarget);
    // These values are complete; the fresh program folder just has no such file, hence the other
    // error code.
    QTest::newRow("missing local database") << "(local)" << "" << "qndata" << int(Error::MissingDatabase);
}

void tst_Target::refusesIncompleteValues()
{
    QFETCH(QString, server);
    QFETCH(QString, login);
    QFETCH(QString, database);
    QFETCH(int, code);
    testsupport::TempProgramFolder folder;
    platform::db::Connection c;
    try {
        // Reaching the next line means nothing was thrown, and QFAIL then ends the test.
        c.open(Target::fromSettings(server, login, QString(), database, folder.path()));
        QFAIL("opened");
    } catch (const Error &e) {
        QCOMPARE(e.number(), code);
        QVERIFY(!e.text().isEmpty());
    }
    QVERIFY(!c.isOpen());
}

void tst_Target::missingSqliteFileIsNotCreated()
{
    testsupport::TempProgramFolder folder;
    const Target t = Target::fromSettings(QStringLiteral("(local)"), {}, {}, QStringLiteral("qndata"), folder.path());
    platform::db::Connection c;
    // SQLite itself creates a missing file when it opens one, so the check after the throw shows
    // that not even an empty database was left behind.
    QVERIFY_THROWS_EXCEPTION(Error, c.open(t));
    QVERIFY(!QFileInfo::exists(t.sqliteFile));
    // The connection that has just failed is used again, so a failed open must leave it usable.
    c.open(t, platform::db::Connection::Create::IfMissing);
    QVERIFY(QFileInfo::exists(t.sqliteFile));
}

QTEST_GUILESS_MAIN(tst_Target)
#include "tst_target.moc"
