// Backups: one file format for both engines, restored on either, identity counters included;
// anything that is not a backup is refused before the database changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <sys/stat.h>

#include "common/password.h"
#include "common/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/maintenance.h"
#include "platform/db/connection_lease.h"
#include "tests/support/db_fixture.h"
#include "tests/support/older_schema.h"
#include "tests/support/small_file_system.h"

using platform::db::Connection;
using platform::db::Engine;
using platform::db::Error;
using platform::db::Recordset;
using platform::db::Target;

namespace {

// The one schema that dump, writeBackup, isBackup and restoreBackup are all given here, so a file
// and the database it came from are judged by the same table definitions.
const platform::db::Schema &schema() { return common::schema::qndata(); }

// Every table's rows as text, in key order (or all columns for tables without a key).
QStringList dump(Connection &c)
{
    // One line for a row, such as table|1:qlonglong|text:QString, so two databases can be compared
    // with a single QCOMPARE.
    QStringList out;
    QList<platform::db::TableDef> tables = schema().tables;
    // Yearly tables are not part of schema().tables. They are found by name in the database
    // itself, so a yearly table that was lost or added with rows shows up as a difference.
    for (const QString &name : c.dialect().tables(c))
        if (platform::db::isYearLabel(name))
            tables.append(schema().yearTableNamed(name));
    for (const auto &t : tables) {
        const QStringList columns = t.columnNames();
        // The ORDER BY is needed because the lists are compared position by position, and without
        // it an engine may return the rows in any order. A table without a key is sorted by all
        // its columns instead.
        Recordset rs = c.query(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ")
                               + c.dialect().tableName(t.name) + QStringLiteral(" ORDER BY ")
                               + (t.keyColumn().isEmpty() ? columns.join(u',') : t.keyColumn()));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            // The type name goes in with the value, so a number that came back as text differs:
            // 2.5:double against 2.5:QString. NULL is told apart from an empty text, which gives
            // :QString.
            for (const QVariant &v : rs.row())
                values.append(v.isValid() ? v.toString() + u':' + QString::fromLatin1(v.typeName()) : QStringLiteral("NULL"));
            out.append(t.name + u'|' + values.join(u'|'));
        }
    }
    return out;
}

// Returns the key the engine gave the new row, found again by the name. The name must not be in
// the table yet, since value(0) reads the first match.
qint64 insertCategory(Connection &c, const QString &name)
{
    c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"), {name, name});
    return c.query(QStringLiteral("SELECT id FROM spfl WHERE flmc = ?"), {name}).value(0).toLongLong();
}

// A window's session, open on the database: a refused restore must not cut it off.
struct OpenWindow {
    // A lease is opened and then used at once, so the session certainly exists when the test lists
    // the sessions.
    explicit OpenWindow(const Target &target) : window(shared, target)
    {
        window.query(QStringLiteral("SELECT count(*) FROM bz"));
    }
    // The order of these two members matters. The lease is built on shared, so shared must be
    // constructed first and destroyed last.
    platform::db::SharedConnection shared;
    platform::db::ConnectionLease window;
};

// Gives the database nine rows that are hard to carry over: gaps at the end of key sequences,
// NULL, negative and three-place figures, quotes in text and a yearly table. Other tests count on
// the next key being 4 in spfl and in the 2014 table.
void fill(Connection &c)
{
    for (const char *name : {"饮料", "零食", "日用"})
        insertCategory(c, QString::fromUtf8(name));
    c.execute(QStringLiteral("DELETE FROM spfl WHERE flmc = ?"), {QStringLiteral("日用")});  // counter 3, highest key 2
    // The quote, the semicolon and the dashes would break the copy if a value were ever pasted
    // into a statement.
    c.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 单价, 折扣率) VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("饮料"), QStringLiteral("O'Neil 茶; --"), QStringLiteral("001"), 2.5, 0.95});
    // A NULL category and negative figures: both have to come back as they are, not as an empty
    // text or zero.
    c.execute(QStringLiteral("INSERT INTO kc (名称, 类别, 数量, 金额, 单价) VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("茶"), QVariant(), -1.5, -3.75, 2.5});
    c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
              {1, QStringLiteral("管理员"), QStringLiteral("pbkdf2_sha256$1$c2FsdA==$x"), 1});
    c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (?, ?)"), {1, QStringLiteral("A1")});
    // The row in crkn and the table of the same name belong together. The damage case that drops
    // the yearly table leaves this row behind, naming a table the file no longer has.
    c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {QStringLiteral("2014年")});
    common::schema::createYearTable(c, QStringLiteral("2014年"));
    const QString year = c.dialect().tableName(QStringLiteral("2014年"));
    // Rows 0, 1 and 2 take the keys 1, 2 and 3. The amount is 2.5 * 10.125 = 25.3125, kept to
    // three places as 25.313.
    for (int i = 0; i < 3; ++i)
        c.execute(QStringLiteral("INSERT INTO ") + year + QStringLiteral(" (日期, 单号, 名称, 单价, 入库数量, 入库金额, 月份) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("2014-03-0%1").arg(i + 1), QString::number(i), QStringLiteral("茶"), 2.5, 10.125, 25.313,
                   QStringLiteral("2014年03月")});
    // Removing the last row leaves the counter at 3 and the highest key at 2, so a restore that
    // set the counter from the highest key would hand out 3 instead of 4.
    c.execute(QStringLiteral("DELETE FROM ") + year + QStringLiteral(" WHERE 单号 = ?"), {QStringLiteral("2")});
}

// Statements run on a backup file behind the layer's back, as damage or an older program would.
void alter(const QString &file, const QStringList &statements)
{
    // The name keeps this connection apart from Qt's default one. It can be the same on each call
    // because it is removed again at the end.
    const QString name = QStringLiteral("raw-alter");
    {
        // The inner block ends the life of raw and q before removeDatabase, which Qt requires: a
        // connection must not be removed while objects still use it.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase(name);
}

// A backup as the program wrote it before backups carried a checksum.
const QStringList kOlderFormat = {QStringLiteral("DROP TABLE tl_backup_checksum"), QStringLiteral("PRAGMA user_version = 1")};

// The permission bits alone, without the file type: a mode of 0100600 gives 0600. A file that
// cannot be examined gives -1, which equals no mode a test expects.
int modeOf(const QString &path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Adds a row to the 2014 table and returns its key. The row stays, so compare dumps before calling
// this, and call it once for a database, as the look-up goes by the fixed 单号.
qint64 nextYearRowId(Connection &c)
{
    const QString year = c.dialect().tableName(QStringLiteral("2014年"));
    c.execute(QStringLiteral("INSERT INTO ") + year + QStringLiteral(" (日期, 单号, 单价) VALUES (?, ?, ?)"),
              {QStringLiteral("2014-12-31"), QStringLiteral("next"), 1});
    return c.query(QStringLiteral("SELECT ID FROM ") + year + QStringLiteral(" WHERE 单号 = ?"), {QStringLiteral("next")}).value(0).toLongLong();
}

} // namespace

// Qt Test runs these slots in the order declared, and a slot named like a test with _data at its
// end supplies that test's rows. Each test builds its own fixture, so none relies on what an
// earlier one left. The usual course is to fill the database, write a backup, change the database
// or the file, restore, and compare dumps taken before and after.
class tst_Backup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void acrossEngines();
    void restoreReplacesAndEndsOtherSessions_data() { testsupport::addEngineRows(); }
    void restoreReplacesAndEndsOtherSessions();
    void refusesWhatIsNoBackup_data();
    void refusesWhatIsNoBackup();
    void refusesADamagedBackup_data();
    void refusesADamagedBackup();
    void olderBackupWithoutChecksumRestores_data() { testsupport::addEngineRows(); }
    void olderBackupWithoutChecksumRestores();
    void failedRestoreKeepsTheOldData_data() { testsupport::addEngineRows(); }
    void failedRestoreKeepsTheOldData();
    void backupOntoAFullDiskKeepsTheOlderOne_data() { testsupport::addEngineRows(); }
    void backupOntoAFullDiskKeepsTheOlderOne();
    void filesAreTheOwnersAlone();
    void shippedBackup_data() { testsupport::addEngineRows(); }
    void shippedBackup();
    void olderBackupRestoresExact_data();
    void olderBackupRestoresExact();
};

// SQLite to PostgreSQL and back: the same rows, and the next key where the source would
// have put it, also after rows at the end were deleted.
void tst_Backup::acrossEngines()
{
    // This fixture is opened first because without a server there is nothing to compare and the
    // test is skipped.
    testsupport::DbFixture pg(Engine::PostgreSQL, testsupport::DbFixture::Content::Empty);
    if (!pg.available())
        QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
    testsupport::DbFixture lite(Engine::SQLite);
    fill(lite.connection());
    const QStringList rows = dump(lite.connection());
    // The nine rows from fill must really be in the dump. If dump returned nothing, the
    // comparisons below would pass without proving anything.
    QVERIFY(rows.size() > 8);

    const QString first = lite.folder().file(QStringLiteral("from-sqlite.bak"));
    platform::db::writeBackup(lite.target(), first, schema());
    QVERIFY(platform::db::isBackup(first, schema()));
    const Target server = pg.newTarget(QStringLiteral("restored"));  // does not exist yet
    platform::db::restoreBackup(server, first, schema());
    {
        Connection c;
        c.open(server);
        // Values and their types must match the SQLite source although they now come from
        // PostgreSQL's driver.
        QCOMPARE(dump(c), rows);
    }

    const QString second = lite.folder().file(QStringLiteral("from-postgresql.bak"));
    // The second backup is written from the restored server, not from the first file, so reading
    // from PostgreSQL is covered as well as writing to it.
    platform::db::writeBackup(server, second, schema());
    const Target back = lite.newTarget(QStringLiteral("back"));
    platform::db::restoreBackup(back, second, schema());

    Connection onServer;
    onServer.open(server);
    Connection local;
    local.open(back);
    // This dump has to come before the inserts below, which change the rows of all three
    // databases.
    QCOMPARE(dump(local), rows);
    for (Connection *c : {&lite.connection(), &onServer, &local}) {
        // Source, server and the copy brought back must agree: the counter stood at 3, so the next
        // key is 4, even though key 3 is free again.
        QCOMPARE(insertCategory(*c, QStringLiteral("新")), 4);
        QCOMPARE(nextYearRowId(*c), 4);
    }
}

// Shows that a restore replaces the contents instead of merging into them, and that a window open
// at the time carries on with the restored data.
void tst_Backup::restoreReplacesAndEndsOtherSessions()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    fill(c);
    const QStringList rows = dump(c);
    const QString file = db.folder().file(QStringLiteral("qndata20140916125409.bak"));
    platform::db::writeBackup(db.target(), file, schema());

    // Changes after the backup, a yearly table it does not know, and a window's open connection.
    c.execute(QStringLiteral("DELETE FROM spzl"));
    // This takes key 4 and moves the counter on. The restore has to set it back, as the last check
    // expects 4 once more.
    insertCategory(c, QStringLiteral("新"));
    common::schema::createYearTable(c, QStringLiteral("2015年"));
    platform::db::SharedConnection shared;
    platform::db::ConnectionLease window(shared, db.target());
    // The window has now run a statement and seen the emptied table, so the count of 1 it reads
    // later can come from nothing but the restore.
    QCOMPARE(window.query(QStringLiteral("SELECT count(*) FROM spzl")).value(0).toLongLong(), 0);

    Target target = db.target();
    // The target is copied out and the test's own connection closed, which leaves the window's
    // session as the one the restore has to deal with.
    c.close();
    platform::db::restoreBackup(target, file, schema());
    c.open(target);
    QCOMPARE(dump(c), rows);
    // Checked by name because the 2015 table is empty: it would add no line to the dump, and the
    // comparison above could not notice it.
    QVERIFY(!c.dialect().tables(c).contains(QStringLiteral("2015年")));
    // The window's next statement finds the restored data on a new session.
    QCOMPARE(window.query(QStringLiteral("SELECT count(*) FROM spzl")).value(0).toLongLong(), 1);
    // The counter was at 4 before the restore; without being set back to 3 it would give 5 here.
    QCOMPARE(insertCategory(c, QStringLiteral("新")), 4);
}

// Each kind of file is tried with each engine. The engine is part of the row's name so that the
// names stay distinct.
void tst_Backup::refusesWhatIsNoBackup_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    for (const QString &engine : testsupport::engineNames())
        for (const char *kind : {"missing", "text", "other SQLite database", "backup without a table"})
            QTest::newRow(qPrintable(QString::fromLatin1(kind) + u'/' + engine)) << engine << QString::fromLatin1(kind);
}

// Prepares the chosen kind of file, then expects isBackup to say no and restoreBackup to throw
// NotABackup, with rows and sessions as they were.
void tst_Backup::refusesWhatIsNoBackup()
{
    TILLORA_DB_FIXTURE(db);
    QFETCH(QString, kind);
    Connection &c = db.connection();
    fill(c);
    const QStringList rows = dump(c);
    const OpenWindow other(db.target());
    // Listed after the window opened, so its session is in the list and losing it would show in
    // the comparison at the end.
    const QStringList sessions = c.dialect().otherSessions(c);

    const QString file = db.folder().file(QStringLiteral("chosen.bak"));
    if (kind == QLatin1String("text")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A real SQLite file starts with the words "SQLite format 3" and a zero byte. Here a space
        // follows, so a glance at the opening words is not enough to tell them apart.
        f.write("SQLite format 3 is not what this is\n");
    } else if (kind != QLatin1String("missing")) {
        // One kind starts as a genuine backup and then loses a table. For the other SQLite
        // database nothing is written first, and opening the path below creates the file.
        if (kind == QLatin1String("backup without a table"))
            platform::db::writeBackup(db.target(), file, schema());
        const QString name = QStringLiteral("raw-") + kind;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            // The foreign database has a table named bz, as the program's own has, so one familiar
            // name must not be taken as proof. The other kind lacks just gys.
            QVERIFY(q.exec(kind == QLatin1String("other SQLite database") ? QStringLiteral("CREATE TABLE bz (ID integer)")
                                                                          : QStringLiteral("DROP TABLE gys")));
        }
        QSqlDatabase::removeDatabase(name);
    }

    QVERIFY(!platform::db::isBackup(file, schema()));
    try {
        platform::db::restoreBackup(db.target(), file, schema());
        // QFAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        QFAIL("restored");
    } catch (const Error &e) {
        QCOMPARE(e.number(), int(Error::NotABackup));
    }
    // The dump runs on the connection that was open all along, so it also shows that this session
    // still works.
    QCOMPARE(dump(c), rows);
    QCOMPARE(c.dialect().otherSessions(c), sessions);  // nobody was cut off
}

// Each damage is found before anything changes: the database keeps its rows and its sessions.
// The older-format rows show that each check stands without the checksum.
void tst_Backup::refusesADamagedBackup_data()
{
    // Each damage name must have its branch in refusesADamagedBackup. A name without one would
    // fall through to the last branch there and merely drop the checksum table.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("damage");
    for (const QString &engine : testsupport::engineNames())
        for (const char *damage : {"truncated", "a page overwritten", "a year table missing", "a view for a year table",
                                   "a wrong type", "an infinite amount", "an amount past its column", "a text with a NUL",
                                   "a name past its column",
                                   "a wrong checksum", "no checksum in a new file"})
            QTest::newRow(qPrintable(QString::fromLatin1(damage) + u'/' + engine)) << engine << QString::fromLatin1(damage);
}

void tst_Backup::refusesADamagedBackup()
{
    TILLORA_DB_FIXTURE(db);
    QFETCH(QString, damage);
    Connection &c = db.connection();
    fill(c);
    const QString file = db.folder().file(QStringLiteral("damaged.bak"));
    platform::db::writeBackup(db.target(), file, schema());
    c.execute(QStringLiteral("DELETE FROM spzl"));  // the database differs from the backup
    // Taken after the delete, so a restore that went ahead would bring the spzl row back and show
    // up as a difference.
    const QStringList rows = dump(c);
    const OpenWindow other(db.target());
    const QStringList sessions = c.dialect().otherSessions(c);

    const QString year = QStringLiteral("\"2014年\"");
    if (damage == u"truncated" || damage == u"a page overwritten") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        // SQLite keeps the page size in bytes 16 and 17 of the file header, high byte first: 0x10
        // and 0x00 give 16 * 256 = 4096.
        const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
        const qint64 pages = f.size() / pageSize;
        // With more than four pages the middle one is well past page 0, so the header survives and
        // the file still looks like SQLite at its start.
        QVERIFY(pages > 4);
        if (damage == u"truncated") {
            // The cut falls on a page boundary: of 41 pages the first 20 stay whole, so the length
            // alone is still a multiple of the page size.
            QVERIFY(f.resize(pageSize * (pages / 2)));
        } else {
            // The file keeps its length and its header; one page in the middle is replaced by a
            // single repeated byte.
            QVERIFY(f.seek(pageSize * (pages / 2)));
            f.write(QByteArray(pageSize, char(0xA5)));
        }
    } else if (damage == u"a year table missing") {
        // kOlderFormat goes first in this and the following cases. With the checksum still in
        // place, the change would be caught by that and the check under test would not be needed.
        alter(file, kOlderFormat + QStringList{QStringLiteral("DROP TABLE ") + year});
    } else if (damage == u"a view for a year table") {
        // The name is still there and selecting from it gives the same rows, but it is a view.
        // Asking whether the name exists, or reading it, does not reveal this.
        alter(file, kOlderFormat
                        + QStringList{QStringLiteral("ALTER TABLE ") + year + QStringLiteral(" RENAME TO y2014"),
                                      QStringLiteral("CREATE VIEW ") + year + QStringLiteral(" AS SELECT * FROM y2014")});
    } else if (damage == u"a wrong type") {
        // Written past the rounding the backup's own tables would apply, as a foreign program may.
        alter(file, kOlderFormat
                        + QStringList{QStringLiteral("DROP TRIGGER IF EXISTS \"kc round update\""),
                                      QStringLiteral("UPDATE kc SET 数量 = 'abc'")});
    } else if (damage == u"an infinite amount" || damage == u"an amount past its column") {
        // A number of the right class that the exact column cannot hold.
        alter(file, kOlderFormat
                        + QStringList{QStringLiteral("DROP TRIGGER IF EXISTS \"kc round update\""),
                                      damage == u"an infinite amount" ? QStringLiteral("UPDATE kc SET 金额 = 9e999")
                                                                      : QStringLiteral("UPDATE kc SET 金额 = -1e15")});
    } else if (damage == u"a text with a NUL") {
        // SQLite stores the zero character inside the text, giving three characters, while
        // PostgreSQL cannot hold it in a text at all.
        alter(file, kOlderFormat + QStringList{QStringLiteral("UPDATE spzl SET 品名 = 'a' || char(0) || 'b'")});
    } else if (damage == u"a name past its column") {
        alter(file, kOlderFormat
                        + QStringList{QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                                      QStringLiteral("UPDATE ") + year + QStringLiteral(" SET 名称 = printf('%.60c', 'x')")});
    } else if (damage == u"a wrong checksum") {
        // The checksum table and the version stay in the file, so the stored sum no longer agrees
        // with the rows.
        alter(file, {QStringLiteral("UPDATE kc SET 数量 = 2")});  // a plausible value, but not the one written
    } else {
        // Unlike kOlderFormat this leaves user_version alone, so the file still declares the newer
        // format and cannot pass as one from before checksums.
        alter(file, {QStringLiteral("DROP TABLE tl_backup_checksum")});
    }

    QVERIFY(!platform::db::isBackup(file, schema()));
    try {
        platform::db::restoreBackup(db.target(), file, schema());
        QFAIL("restored");
    } catch (const Error &e) {
        QCOMPARE(e.number(), int(Error::NotABackup));
        // The message has to name the file, so the user knows which one was refused.
        QVERIFY(e.text().contains(file));
    }
    QCOMPARE(dump(c), rows);
    QCOMPARE(c.dialect().otherSessions(c), sessions);  // nobody was cut off
}

// Backups written before the checksum came have none: their other checks decide alone.
void tst_Backup::olderBackupWithoutChecksumRestores()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    fill(c);
    const QStringList rows = dump(c);
    const QString file = db.folder().file(QStringLiteral("older.bak"));
    platform::db::writeBackup(db.target(), file, schema());
    alter(file, kOlderFormat);
    // Makes the database differ from the backup; otherwise the comparison at the end would hold
    // even if the restore did nothing.
    c.execute(QStringLiteral("DELETE FROM spzl"));
    const Target target = db.target();
    c.close();
    platform::db::restoreBackup(target, file, schema());
    c.open(target);
    QCOMPARE(dump(c), rows);
}

// A backup that breaks half-way through the restore: the transaction keeps the old data.
void tst_Backup::failedRestoreKeepsTheOldData()
{
    TILLORA_DB_FIXTURE(db);
    Connection &c = db.connection();
    fill(c);
    const QString file = db.folder().file(QStringLiteral("broken.bak"));
    platform::db::writeBackup(db.target(), file, schema());
    // Whole, of the right types and sizes, but every category twice in a table that lost its
    // unique keys: an older file that the copy itself fails on.
    alter(file, kOlderFormat
                    + QStringList{QStringLiteral("CREATE TABLE spfl_copy AS SELECT * FROM spfl"),
                                  QStringLiteral("INSERT INTO spfl_copy SELECT * FROM spfl"), QStringLiteral("DROP TABLE spfl"),
                                  QStringLiteral("ALTER TABLE spfl_copy RENAME TO spfl")});
    c.execute(QStringLiteral("DELETE FROM spzl"));
    // The state to be kept is the one after the delete, with spzl empty, and not the one in the
    // backup.
    const QStringList rows = dump(c);

    // The file must pass the checks beforehand, or the restore would refuse it early and never
    // reach the copy. CREATE TABLE AS takes over columns and rows but no keys, so the two
    // categories could become four rows.
    QVERIFY(platform::db::isBackup(file, schema()));
    const Target target = db.target();
    c.close();
    QVERIFY_THROWS_EXCEPTION(Error, platform::db::restoreBackup(target, file, schema()));
    c.open(target);
    // Equal dumps mean that nothing of the failed copy stayed: the two categories are there once
    // and spzl is still empty.
    QCOMPARE(dump(c), rows);
}

// The older backup under the chosen name stays as it was, nothing is left beside it, and the
// error says whose disk is full: the backup file's, since the database is only read.
void tst_Backup::backupOntoAFullDiskKeepsTheOlderOne()
{
    TILLORA_DB_FIXTURE(db);
    testsupport::SmallFileSystem disk;
    if (!disk.mounted())
        QSKIP("a small file system of its own needs root");
    fill(db.connection());
    const QString file = disk.file(QStringLiteral("shop.bak"));
    const QByteArray older("an older backup");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(older) == older.size());
        // Closing writes the buffered bytes out while there is still room; the next file takes up
        // what is left.
        f.close();
        QFile rest(disk.file(QStringLiteral("rest")));
        // Unbuffered, so that write reports what the disk accepted. With a buffer it could claim
        // success for blocks that never fit.
        QVERIFY(rest.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Ends when a block is written in part or not at all, which is the sign that the disk is
        // full.
        while (rest.write(block) == block.size()) {
        }
    }
    try {
        platform::db::writeBackup(db.target(), file, schema());
        QFAIL("written");
    } catch (const Error &e) {
        QVERIFY2(e.description().startsWith(QStringLiteral("备份文件所在的磁盘已满，备份文件无法写入。\r\n")),
                 qPrintable(e.description()));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), older);
    // Hidden files are listed too, so a temporary file left under a dot name would be noticed.
    // entryList sorts by name, which puts rest before shop.bak.
    QCOMPARE(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden), (QStringList{"rest", "shop.bak"}));
}

// Backups and the embedded database hold members' details: the owner's alone, whatever the umask.
void tst_Backup::filesAreTheOwnersAlone()
{
    testsupport::DbFixture db(Engine::SQLite);
    fill(db.connection());
    // With this umask a file created in the ordinary way with 0666 ends up as 0644, so 0600 below
    // cannot come from the umask. The setting belongs to the whole process and is put back once
    // the files are written.
    const mode_t before = umask(022);
    const QString file = db.folder().file(QStringLiteral("qndata20240101120000.bak"));
    platform::db::writeBackup(db.target(), file, schema());
    const Target restored = Target::sqlite(db.folder().file(QStringLiteral("Data/restored.db")));
    platform::db::restoreBackup(restored, file, schema());
    umask(before);
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(modeOf(restored.sqliteFile), 0600);
    // A database file left readable by an older program is closed up when it is next opened.
    QVERIFY(QFile::setPermissions(restored.sqliteFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                           | QFile::ReadOther));
    Connection again;
    again.open(restored);
    // The file was just set to 0644; opening it alone, without a restore, brings it back to 0600.
    QCOMPARE(modeOf(restored.sqliteFile), 0600);
}

// The backup that ships with the program restores on either engine with its first rows.
void tst_Backup::shippedBackup()
{
    TILLORA_DB_FIXTURE(db, testsupport::DbFixture::Content::Empty);
    const Target target = db.target();
    // The fixture's own session is closed so that it does not stand in the way of the restore.
    db.connection().close();
    platform::db::restoreBackup(target, QStringLiteral(TILLORA_SHIPPED_BACKUP), schema());
    Connection c;
    c.open(target);
    Recordset admin = c.query(QStringLiteral("SELECT userid, usergh, userName, usermm, userqx FROM qnuser"));
    QCOMPARE(admin.recordCount(), 1);
    QCOMPARE(admin.value(QStringLiteral("userqx")).toLongLong(), 1);
    QCOMPARE(admin.value(QStringLiteral("usergh")).toLongLong(), 1);
    const QString hash = admin.value(QStringLiteral("usermm")).toString();
    // Both checks are needed: the stored text must have the form of a hash, and the initial
    // password must match it.
    QVERIFY(common::password::isHashed(hash));
    QVERIFY(common::password::verify(QStringLiteral(TILLORA_INITIAL_ADMIN_PASSWORD), hash));
    Recordset bz = c.query(QStringLiteral("SELECT ID, 标识 FROM bz"));
    QCOMPARE(bz.recordCount(), 1);
    // Exactly two upper-case hexadecimal digits, such as A1.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{2}$")).match(bz.value(QStringLiteral("标识")).toString()).hasMatch());
    // The shipped backup must bring no other rows along. The loop covers the schema's fixed
    // tables; yearly tables are not in this list.
    for (const auto &t : schema().tables)
        if (t.name != QLatin1String("qnuser") && t.name != QLatin1String("bz"))
            QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM ") + t.name).value(0).toLongLong(), 0);
    c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, userqx) VALUES (?, ?, ?)"), {2, QStringLiteral("前台"), 2});
    // The counter continues after the shipped user instead of starting again: the next user gets
    // key 2.
    QCOMPARE(c.query(QStringLiteral("SELECT max(userid) FROM qnuser")).value(0).toLongLong(), 2);
}


// A backup written before figures were exact holds binary residue and lacks the lost cards'
// balance: it restores into exact decimals, which later relative changes keep exact.
void tst_Backup::olderBackupRestoresExact_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");       // reads one value after the restore
    QTest::addColumn<double>("expected");
    struct Case {
        const char *tag, *sql;
        double expected;
    };
    // The expected values are the decimals meant by the figures stored below. In binary, 10 - 9.9
    // gives 0.09999999999999964 and taking 0.1 from that leaves a tiny negative number where 0 is
    // meant. 2.675 has three places, so rounding to cents would change it.
    const Case cases[] = {
        {"balance", "SELECT 余额 FROM mebrin", 0.1},
        {"balance after a relative change", "UPDATE mebrin SET 余额 = 余额 + 0.2", 0.3},
        {"top-up amount", "SELECT 金额 FROM hyjl", 0.3},
        {"card balance left by a sale", "SELECT 卡余额 FROM xfjr", 0},
        {"stock amount", "SELECT 金额 FROM kc", 1},
        {"line amount keeps three places", "SELECT 金额 FROM yyrbbmx", 2.675},
        {"lost card without a kept balance", "SELECT 余额 + 积分 FROM gs", 0},
    };
    // Seven cases for each engine. Each builds and restores its own file, so the case that updates
    // a balance cannot affect the others.
    for (const QString &engine : testsupport::engineNames())
        for (const Case &c : cases)
            QTest::addRow("%s/%s", c.tag, qPrintable(engine)) << engine << QString::fromUtf8(c.sql) << c.expected;
}

void tst_Backup::olderBackupRestoresExact()
{
    // QFETCH makes a local copy, which is why the statement can be replaced further down.
    QFETCH(QString, sql);
    QFETCH(double, expected);
    TILLORA_DB_FIXTURE(db);
    const QString file = db.folder().file(QStringLiteral("older.bak"));
    {
        Connection older;
        Target t = Target::sqlite(file);
        // The older file is built by hand with the connection layer, because writeBackup would
        // write the present format.
        older.open(t, Connection::Create::IfMissing);
        older.execute(QStringLiteral("PRAGMA application_id = %1").arg(qint32(platform::db::kBackupApplicationId)));
        older.execute(QStringLiteral("PRAGMA user_version = 1"));  // written before backups carried a checksum
        platform::db::createTables(older, testsupport::olderSchema());
        // Bound as doubles, so the binary residue reaches the file as it is. Written as the
        // literal 0.1 it would be gone before the restore saw it.
        older.execute(QStringLiteral("INSERT INTO mebrin (卡号, 余额, 积分) VALUES ('1', ?, 3)"), {10 - 9.9});
        older.execute(QStringLiteral("INSERT INTO hyjl (卡号, 金额) VALUES ('1', ?)"), {0.1 + 0.2});
        older.execute(QStringLiteral("INSERT INTO xfjr (卡号, 卡余额) VALUES ('1', ?)"), {(10 - 9.9) - 0.1});
        older.execute(QStringLiteral("INSERT INTO kc (名称, 金额) VALUES ('茶', ?)"), {0.1 * 3 + 0.7});
        older.execute(QStringLiteral("INSERT INTO yyrbbmx (单号, 金额) VALUES ('1', ?)"), {2.675});
        // Gives just the card and the name; after the restore the test reads 余额 and 积分 of this
        // row.
        older.execute(QStringLiteral("INSERT INTO gs (卡号, 姓名) VALUES ('2', '王五')"));
        // Makes sure the residue is really in the file. If the older tables had rounded it away,
        // the test would have nothing to show.
        QVERIFY(older.query(QStringLiteral("SELECT 余额 FROM mebrin")).value(0).toDouble() != 0.1);
    }
    Connection &c = db.connection();
    const Target target = db.target();
    c.close();
    platform::db::restoreBackup(target, file, schema());
    c.open(target);
    // An UPDATE returns no row, so the changed balance is read with a second statement.
    if (sql.startsWith(QLatin1String("UPDATE"))) {
        c.execute(sql);
        sql = QStringLiteral("SELECT 余额 FROM mebrin");
    }
    QCOMPARE(c.query(sql).value(0).toDouble(), expected);
}

// Supplies main with a core application and no GUI, so no display is needed. The moc file is
// included below because a class with Q_OBJECT defined in a .cpp has no header for moc to work
// from.
QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"
