// Backup, restore and clear-all of the main window on real databases, on both engines and
// across them: their questions and messages, the sessions they end, and what they leave.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

#include "common/config_settings.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "platform/db/connection_lease.h"
#include "platform/db/dialect.h"
#include "platform/db/maintenance.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_show.h"
#include "shell/about_window.h"
#include "shell/card_identifier_window.h"
#include "shell/database_maintenance.h"
#include "shell/main_window.h"
#include "shell/operators_window.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace tillora;
using platform::ui::openWindow;
using platform::db::Connection;
using platform::db::Target;
using platform::ui::FileDialogRequest;
using testsupport::MessageRecorder;

namespace {

// Runs BackupDatabase, RestoreDatabase and ClearAllData on databases that fill() has given known
// rows. FileDialogAnswer supplies the chosen path and MessageRecorder answers the questions, so a
// command runs through without a user. dump() turns the whole content into text, and comparing it
// before and after shows what a command changed. A ConnectionLease on the shared connection plays
// an open window, whose session a command may end only after the user has agreed.
const QString kCrLf = QStringLiteral("\r\n");
// The failure tests match the end of a message against a line break plus the hint. The restore
// hint begins with 另外, so neither hint can pass for the other.
const QString kBackupHint = QStringLiteral("该功能只对本地数据库有效，请确保你当前操作的是本地数据库。");
const QString kRestoreHint = QStringLiteral("另外该功能只对本地数据库有效，请确保你当前操作的是本地数据库。");
const QString kRestoreQuestion = QStringLiteral(
    "将要恢复选定的备份文件到数据库 qndata\r\n原有数据将被覆盖，建议先备份现有数据后再恢复。\r\n"
    "并且在恢复的过程中会终止其他用户访问该数据库。确定要继续恢复吗？");
const QString kClearQuestion = QStringLiteral("此操作将清除数据库里的所有数据并不可恢复，你是否确定继续？");

// The path goes in exactly as chosen, so a name with blanks or an apostrophe must appear unchanged
// in the question.
QString backupQuestion(const QString &path)
{
    return QStringLiteral("将要备份数据库 qndata到 ") + path + kCrLf
         + QStringLiteral("在备份过程中会终止其他用户访问该数据库。确定要继续备份吗？");
}

// Answers every file dialog with one path (or a cancel) and keeps the requests.
class FileDialogAnswer {
public:
    // Without a value the dialog counts as cancelled; an empty string means it was answered
    // without a name. The hook keeps this pointer, so the object must stay where it is while
    // installed. There is one hook for the program: a second instance replaces the first, and the
    // end of either clears it, so their lifetimes should not overlap.
    explicit FileDialogAnswer(std::optional<QString> answer)
    {
        platform::ui::setFileDialogHook([this, answer](const FileDialogRequest &r) {
            requests.append(r);
            return answer;
        });
    }
    // Takes the hook away before requests is destroyed, so a later dialog cannot reach a dead
    // object.
    ~FileDialogAnswer() { platform::ui::setFileDialogHook({}); }
    QList<FileDialogRequest> requests;
};

// One row in each of the fourteen tables clear-all empties, one in each table it keeps, and
// the movement table of 2014 listed in crkn.
void fill(Connection &c)
{
    // spfl gets two rows, so the ids 1 and 2 are used and the next one is 3. The restore tests
    // count on that number.
    const QStringList rows = {
        QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('饮料', '001')"),
        QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('零食', '002')"),
        QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 单价, 折扣率) VALUES ('饮料', '可乐', '001001', 3.5, 1)"),
        QStringLiteral("INSERT INTO sprk (供应商, 日期, 单号, 商品名称, 单价, 数量, 金额, 年) "
                       "VALUES ('甲', '2014-09-16', '201491612', '可乐', 3.5, 10, 35, '2014年')"),
        QStringLiteral("INSERT INTO kc (名称, 单价, 数量, 金额) VALUES ('可乐', 3.5, 9, 31.5)"),
        QStringLiteral("INSERT INTO ndz (日期, 数量, 金额, 名称) VALUES ('2014年', 9, 31.5, '可乐')"),
        QStringLiteral("INSERT INTO mebrin (卡号, 姓名, 余额, 积分) VALUES ('2014916', '王五', 50, 3)"),
        QStringLiteral("INSERT INTO gs (卡号, 姓名) VALUES ('2014915', '赵六')"),
        QStringLiteral("INSERT INTO hyjl (卡号, 持卡人, 业务, 金额) VALUES ('2014916', '王五', '充值', 50)"),
        QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计) VALUES ('2014-09-16', 'X1', 3.5)"),
        QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 数量) VALUES ('2014-09-16', 'X1', '可乐', 1)"),
        QStringLiteral("INSERT INTO xfjr (日期, 卡号, 单号, 金额) VALUES ('2014-09-16', '2014916', 'X1', 3.5)"),
        QStringLiteral("INSERT INTO gys (编号, 名称) VALUES ('01', '甲')"),
        QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"),
        QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (1, '管理员', 'x', 1)"),
        QStringLiteral("INSERT INTO lpgl (名称, 数量, 积分) VALUES ('杯子', 3, 100)"),
        QStringLiteral("INSERT INTO lpdhjr (卡号, 礼品, 数量, 积分) VALUES ('2014916', '杯子', 1, 100)"),
        QStringLiteral("INSERT INTO crkn (日期) VALUES ('2014年')"),
    };
    for (const QString &sql : rows)
        c.execute(sql);
    // The label must be the one entered in crkn above, since clear-all finds the year tables
    // through that list. In the SQL the name is quoted because it begins with a digit.
    common::schema::createYearTable(c, QStringLiteral("2014年"));
    c.execute(QStringLiteral("INSERT INTO \"2014年\" (日期, 单号, 名称, 单价, 入库数量) VALUES ('2014-09-16', '201491612', '可乐', 3.5, 10)"));
}

// The dialect writes the name, so year tables such as 2014年 can be counted like the others.
qint64 count(Connection &c, const QString &table)
{
    return c.query(QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(table)).value(0).toLongLong();
}

bool hasTable(Connection &c, const QString &table) { return c.dialect().tables(c).contains(table); }

// Every row of every table of the database, as text.
QString dump(Connection &c)
{
    // A table without rows leaves no line, so a test that cares whether such a table exists has to
    // ask hasTable().
    QStringList out;
    for (const QString &table : c.dialect().tables(c)) {
        // A year table has no fixed entry in the schema; its definition is made from its name. Any
        // other table must be known to the schema, as the result of table() is dereferenced.
        const platform::db::TableDef def = platform::db::isYearLabel(table) ? common::schema::qndata().yearTableNamed(table)
                                                                            : *common::schema::qndata().table(table);
        // Naming the columns in schema order, instead of using *, gives the same cell order on
        // both engines, so their dumps can be compared with each other. The sort uses the first
        // two columns, so the rows of a table should differ in these.
        platform::db::Recordset rs = c.query(QStringLiteral("SELECT ") + def.columnNames().join(QStringLiteral(", "))
                                             + QStringLiteral(" FROM ") + c.dialect().tableName(table)
                                             + QStringLiteral(" ORDER BY 1, 2"));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (const QVariant &v : rs.row())
                cells << v.toString();
            // Null and an empty text both become an empty cell, so dump() does not tell them
            // apart.
            out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The session of c itself is not in the list: with one lease open beside c the tests expect
// exactly one entry.
QStringList otherSessions(Connection &c) { return c.dialect().otherSessions(c); }

// Turns a connection target back into the settings a user would enter. The embedded engine becomes
// "(local)" without login or password; a server is written as host and port with a comma, so host
// shop and port 5432 give "shop,5432".
common::ServerSettings settingsOf(const Target &t)
{
    if (t.engine == platform::db::Engine::SQLite)
        return {QStringLiteral("(local)"), QString(), QString(), t.database};
    return {t.host + QLatin1Char(',') + QString::number(t.port), t.login, t.password, t.database};
}

} // namespace

// Most tests here run once for each engine, through an engine column in their data function. Each
// begins with a fresh fixture, fills it where it needs rows, and takes the dump it later compares
// with before calling a command.
class TestDatabaseMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, also after one that failed halfway, so windows
    // left open do not reach the next test.
    void cleanup() { shelltest::closeAllWindows(); }

    void backupChangeRestore_data() { testsupport::addEngineRows(); }
    void backupChangeRestore()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        const QString original = dump(c);
        // An open window's lease of the shared connection.
        Module1 state(db.folder().path());
        platform::db::ConnectionLease window(state.SharedConnection, db.target());
        // Fixes the starting point: the lease has a session now, so an empty list after the backup
        // means that the backup ended it.
        QCOMPARE(otherSessions(c).size(), 1);
        QWidget mainWindow;

        // A name with an apostrophe and blanks is a name like any other.
        const QString path = db.folder().file(QStringLiteral("O'Brien 的备份.bak"));
        {
            // Dialog answer and recorder live only in this block; the restore below gets fresh
            // ones, and its counts start at zero.
            FileDialogAnswer dialog(path);
            MessageRecorder boxes;
            BackupDatabase(&mainWindow, db.settings());
            QCOMPARE(dialog.requests.size(), 1);
            const FileDialogRequest &asked = dialog.requests.first();
            QCOMPARE(asked.kind, FileDialogRequest::Save);
            QCOMPARE(asked.filter, QStringLiteral("备份文件(*.bak)|*.bak"));
            // A backup may create its file, whereas a restore must ask for one that exists.
            QVERIFY(!asked.mustExist);
            QCOMPARE(asked.folder, db.folder().path());
            // The suggested name holds the current time, so only its form can be checked here;
            // fileFindAndDefaultName() checks the digits for fixed times.
            QVERIFY2(QRegularExpression(QStringLiteral("^qndata\\d{14}\\.bak$")).match(asked.fileName).hasMatch(),
                     qPrintable(asked.fileName));
            QCOMPARE(boxes.count(), 2);
            // The question comes first and the success message second; the order of the calls is
            // part of the check.
            QCOMPARE(boxes.calls()[0].text, backupQuestion(path));
            QCOMPARE(boxes.calls()[0].style, 33);
            QCOMPARE(boxes.calls()[0].title, QStringLiteral("询问"));
            QCOMPARE(boxes.calls()[1].text, QStringLiteral("数据备份成功！"));
            QCOMPARE(boxes.calls()[1].style, 64);
            QCOMPARE(boxes.calls()[1].title, QStringLiteral("信息"));
        }
        QVERIFY(platform::db::isBackup(path, common::schema::qndata()));
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(otherSessions(c).isEmpty());  // the window's session was ended …
        // Has to come after the check above, because this query opens the lease's session again.
        QCOMPARE(window.query(QStringLiteral("SELECT count(*) FROM spfl")).value(0).toLongLong(), 2);  // … and comes back

        // One change of each kind: a row deleted, a row added, a table dropped and a value
        // overwritten. The restore has to undo all four.
        c.execute(QStringLiteral("DELETE FROM spfl WHERE flbm = '002'"));
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('新', '003')"));
        c.execute(QStringLiteral("DROP TABLE \"2014年\""));
        c.execute(QStringLiteral("UPDATE bz SET 标识 = 'FF'"));
        // Makes sure there is something to restore; otherwise the later comparison would pass even
        // if nothing was done.
        QVERIFY(dump(c) != original);

        {
            FileDialogAnswer dialog(path);
            MessageRecorder boxes;
            RestoreDatabase(&mainWindow, db.settings());
            const FileDialogRequest &asked = dialog.requests.first();
            QCOMPARE(asked.kind, FileDialogRequest::Open);
            QCOMPARE(asked.filter, QStringLiteral("备份文件(*.bak)|*.bak|所有文件(*.*)|*.*"));
            QVERIFY(asked.mustExist);
            // A restore proposes no file, so the user has to pick one on purpose.
            QVERIFY(asked.fileName.isEmpty());
            QCOMPARE(asked.folder, db.folder().path());
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.calls()[0].text, kRestoreQuestion);
            QCOMPARE(boxes.calls()[0].style, 33 + 256);  // 取消 is the default: one Enter replaces nothing
            QCOMPARE(boxes.calls()[0].title, QStringLiteral("询问"));
            QCOMPARE(boxes.calls()[1].text, QStringLiteral("数据恢复成功！"));
            QCOMPARE(boxes.calls()[1].style, 64);
            QCOMPARE(boxes.calls()[1].title, QStringLiteral("信息"));
        }
        QVERIFY(mainWindow.isEnabled());
        QCOMPARE(dump(c), original);
        // The window's lease goes on working after the restore and reads the restored A1, not the
        // FF set above.
        QCOMPARE(window.query(QStringLiteral("SELECT 标识 FROM bz")).value(0).toString(), QStringLiteral("A1"));
        // Identities go on from the backup's counters.
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('新', '003')"));
        // The backup knew ids 1 and 2. Id 3 was already used once above, for a row the restore
        // removed; getting 3 again, not 4, shows that the counter came from the backup as well.
        QCOMPARE(c.query(QStringLiteral("SELECT id FROM spfl WHERE flbm = '003'")).value(0).toLongLong(), 3);
    }

    // A shop moves from the embedded database to a server, and back.
    void embeddedToServerAndBack()
    {
        // QSKIP leaves the function at once, so no server fixture is built without a configured
        // server.
        if (!testsupport::postgresConfigured())
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        testsupport::DbFixture server(platform::db::Engine::PostgreSQL);
        testsupport::DbFixture local(platform::db::Engine::SQLite);  // the program folder is its own
        fill(local.connection());
        // Only a target is made here, so the restore itself has to create the database.
        const Target moved = server.newTarget(QStringLiteral("moved"));  // no such database yet
        QWidget mainWindow;
        // One recorder serves all four commands, and last() after a command is the message that
        // command ended with.
        MessageRecorder boxes;
        const QString first = local.folder().file(QStringLiteral("counter.bak"));
        const QString second = local.folder().file(QStringLiteral("server.bak"));
        {
            FileDialogAnswer dialog(first);
            BackupDatabase(&mainWindow, local.settings());
        }
        {
            FileDialogAnswer dialog(first);
            RestoreDatabase(&mainWindow, settingsOf(moved));
        }
        QCOMPARE(boxes.last().text, QStringLiteral("数据恢复成功！"));
        Connection onServer;
        onServer.open(moved);
        // The dumps come from different engines, so this also requires that the values read back
        // as the same text on both.
        QCOMPARE(dump(onServer), dump(local.connection()));

        // Makes the server differ from the local database, so that the way back has something to
        // carry.
        onServer.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('服务器', '003')"));
        {
            FileDialogAnswer dialog(second);
            BackupDatabase(&mainWindow, settingsOf(moved));
        }
        QCOMPARE(boxes.last().text, QStringLiteral("数据备份成功！"));
        {
            FileDialogAnswer dialog(second);
            RestoreDatabase(&mainWindow, local.settings());
        }
        QCOMPARE(boxes.last().text, QStringLiteral("数据恢复成功！"));
        QCOMPARE(dump(local.connection()), dump(onServer));
        // The year table is outside the fixed schema, so it is checked by itself after both moves.
        QCOMPARE(count(local.connection(), QStringLiteral("2014年")), 1);
        // The row was added on the server behind ids 1 and 2, and it must keep its id 3 in the
        // embedded database.
        QCOMPARE(local.connection().query(QStringLiteral("SELECT id FROM spfl WHERE flmc = '服务器'")).value(0).toLongLong(), 3);
    }

    // Nothing is written and nobody's session is ended before the user agreed.
    void cancelWritesNothingAndEndsNoSession_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("dialogAnswered");  // false: the dialog was cancelled
        QTest::addColumn<QString>("chosen");       // the dialog's answer, "*" for the prepared backup
        // The titles of the expected messages, in order. An empty list means that cancelling the
        // dialog ends the command without a word.
        QTest::addColumn<QStringList>("boxes");
        using shelltest::engineRow;
        for (const QString &engine : testsupport::engineNames()) {
            engineRow("backup dialog cancelled", engine) << false << false << QString() << QStringList();
            // The file chosen here already exists, so the test also shows that an older backup
            // survives until the user agrees.
            engineRow("backup question cancelled", engine) << false << true << QStringLiteral("*") << QStringList{QStringLiteral("询问")};
            engineRow("restore dialog cancelled", engine) << true << false << QString() << QStringList();
            // An answered dialog with an empty name gives a notice instead of the question; its
            // title tells the two apart.
            engineRow("restore without a name", engine) << true << true << QString() << QStringList{QStringLiteral("Tillora")};
            engineRow("restore question cancelled", engine) << true << true << QStringLiteral("*") << QStringList{QStringLiteral("询问")};
        }
    }
    void cancelWritesNothingAndEndsNoSession()
    {
        QFETCH(bool, restore);
        QFETCH(bool, dialogAnswered);
        QFETCH(QString, chosen);
        QFETCH(QStringList, boxes);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        const QString prepared = db.folder().file(QStringLiteral("earlier.bak"));
        // Written directly, without dialogs or questions, so that the command under test is the
        // only one the recorder sees.
        platform::db::writeBackup(db.target(), prepared, common::schema::qndata());
        // The database now differs from the backup; a restore that went ahead in spite of the
        // cancel would bring these rows back and change the dump.
        c.execute(QStringLiteral("DELETE FROM spfl"));
        const QString before = dump(c);
        // The file is opened and closed inside the lambda, so no open handle is in the way of the
        // command.
        const QByteArray preparedBytes = [&] { QFile f(prepared); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        Module1 state(db.folder().path());
        platform::db::ConnectionLease window(state.SharedConnection, db.target());
        const QStringList sessions = otherSessions(c);
        QWidget mainWindow;

        // The path is not known when the data rows are made, so "*" is replaced here. No value and
        // an empty value must stay distinct, as they lead to different messages.
        FileDialogAnswer dialog(dialogAnswered ? std::optional<QString>(chosen == QLatin1String("*") ? prepared : chosen)
                                               : std::nullopt);
        // Answers Cancel to whatever box comes up.
        MessageRecorder recorder(platform::ui::Cancel);
        if (restore)
            RestoreDatabase(&mainWindow, db.settings());
        else
            BackupDatabase(&mainWindow, db.settings());

        QStringList titles;
        for (const auto &call : recorder.calls())
            titles << call.title;
        QCOMPARE(titles, boxes);
        if (!restore && dialogAnswered)
            QCOMPARE(recorder.last().text, backupQuestion(prepared));
        if (restore && dialogAnswered && chosen.isEmpty()) {
            QCOMPARE(recorder.last().text, QStringLiteral("没有选择要恢复的备份文件，请选择备份文件名。"));
            QCOMPARE(recorder.last().style, 0);
        }
        // The main window must be usable again however the command ended, so each outcome is
        // followed by this check.
        QVERIFY(mainWindow.isEnabled());
        // The whole list is compared, not just its length.
        QCOMPARE(otherSessions(c), sessions);
        QCOMPARE(dump(c), before);
        QFile f(prepared);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), preparedBytes);
        // The pattern also matches names that go on after .bak, so a leftover partial file
        // beginning with a .bak name would be found too.
        QCOMPARE(QDir(db.folder().path()).entryList({QStringLiteral("*.bak*")}, QDir::Files), QStringList{QStringLiteral("earlier.bak")});
    }

    void refusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QString>("engine");
        // An empty value tells the test to build a database file instead of writing these bytes.
        QTest::addColumn<QByteArray>("content");  // empty: a SQLite database without our mark
        for (const QString &engine : testsupport::engineNames()) {
            shelltest::engineRow("text", engine) << QByteArray("not a backup\n");
            shelltest::engineRow("foreign database", engine) << QByteArray();
        }
    }
    void refusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, content);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        const QString before = dump(c);
        Module1 state(db.folder().path());
        platform::db::ConnectionLease window(state.SharedConnection, db.target());
        const QStringList sessions = otherSessions(c);

        const QString file = db.folder().file(QStringLiteral("other.bak"));
        if (content.isEmpty()) {
            Connection foreign;
            // This database gets the same tables as a real one, so having the right tables must
            // not be enough to pass for a backup. The connection ends with the block, before the
            // restore opens the file.
            foreign.open(Target::sqlite(file), Connection::Create::IfMissing);
            common::schema::create(foreign);
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, which brings the text to disk before the
            // restore reads it.
            f.write(content);
        }
        QWidget mainWindow;
        FileDialogAnswer dialog(file);
        MessageRecorder boxes;
        RestoreDatabase(&mainWindow, db.settings());
        // Question and failure: the file is turned down only after the user has agreed.
        QCOMPARE(boxes.count(), 2);
        const QString failure = boxes.last().text;
        QVERIFY2(failure.startsWith(QStringLiteral("错误代码：%1\r\n").arg(int(platform::db::Error::NotABackup))), qPrintable(failure));
        QVERIFY2(failure.endsWith(kCrLf + kRestoreHint), qPrintable(failure));
        // Two line breaks make three parts: the error code, a description and the hint. The
        // description itself is not compared.
        QCOMPARE(failure.count(kCrLf), 2);
        QCOMPARE(boxes.last().style, 0);
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QVERIFY(mainWindow.isEnabled());
        // The other sessions are still there, so a bad file must be recognised before anybody is
        // disconnected.
        QCOMPARE(otherSessions(c), sessions);
        QCOMPARE(dump(c), before);
    }

    // A file that cannot be written is reported; the next backup of the same run works.
    void failedBackupIsReported_data() { testsupport::addEngineRows(); }
    void failedBackupIsReported()
    {
        TILLORA_DB_FIXTURE(db);
        fill(db.connection());
        QFile blocker(db.folder().file(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file stands where the path needs a folder, so the backup cannot be created
        // whatever rights the user has.
        const QString impossible = blocker.fileName() + QStringLiteral("/x.bak");
        QWidget mainWindow;
        MessageRecorder boxes;
        {
            FileDialogAnswer dialog(impossible);
            BackupDatabase(&mainWindow, db.settings());
        }
        QCOMPARE(boxes.count(), 2);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("错误代码：")), qPrintable(boxes.last().text));
        // The message ends with the backup hint on a line of its own; the text between it and the
        // error code is left open.
        QVERIFY(boxes.last().text.endsWith(kCrLf + kBackupHint));
        QCOMPARE(boxes.last().style, 0);
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QVERIFY(mainWindow.isEnabled());

        // The second try uses the same main window and database, so it would fail if the first had
        // left something locked or half finished.
        const QString path = db.folder().file(QStringLiteral("next.bak"));
        {
            FileDialogAnswer dialog(path);
            BackupDatabase(&mainWindow, db.settings());
        }
        QCOMPARE(boxes.last().text, QStringLiteral("数据备份成功！"));
        QVERIFY(platform::db::isBackup(path, common::schema::qndata()));
    }

    // The open embedded database itself, by whatever path names it, is no place for a backup.
    void backupOntoTheDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        // Four names for one file. Comparing the paths as text would catch only the first.
        for (const char *how : {"its own path", "a path through ..", "a symbolic link", "a hard link"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void backupOntoTheDatabaseIsRefused()
    {
        QFETCH(QString, how);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        fill(db.connection());
        const QString live = db.target().sqliteFile;
        QString path = live;
        if (how == u"a path through ..") {
            // Data/../Data/ leads back to the folder of the database, so this path differs in
            // spelling only.
            path = db.folder().file(QStringLiteral("Data/../Data/")) + QFileInfo(live).fileName();
        } else if (how == u"a symbolic link") {
            path = db.folder().file(QStringLiteral("link.bak"));
            // The link has a name of its own and leads to the live file once it is resolved.
            QVERIFY(QFile::link(live, path));
        } else if (how == u"a hard link") {
            path = db.folder().file(QStringLiteral("hard.bak"));
            // QFile::link makes symbolic links, so the system call is needed. A hard link has
            // nothing to resolve: both names are equal entries for one file, and only the identity
            // of the file gives it away. The call returns 0 on success.
            QCOMPARE(::link(QFile::encodeName(live).constData(), QFile::encodeName(path).constData()), 0);
        }
        const QString before = dump(db.connection());
        QWidget mainWindow;
        MessageRecorder boxes;
        FileDialogAnswer dialog(path);
        BackupDatabase(&mainWindow, db.settings());
        QCOMPARE(boxes.count(), 1);  // before the question: nothing ended, nothing written
        QCOMPARE(boxes.last().text, QStringLiteral("不能备份到正在使用的数据库文件 ") + path + QStringLiteral("，请另选一个备份文件。"));
        QCOMPARE(boxes.last().style, 48);
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QVERIFY(mainWindow.isEnabled());
        // The live file must not have been marked as a backup on the way.
        QVERIFY(!platform::db::isBackup(live, common::schema::qndata()));
        // The function below the command refuses the same path by itself, so a caller that skips
        // the command's own check cannot overwrite the database either.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, platform::db::writeBackup(db.target(), path, common::schema::qndata()));
        QCOMPARE(dump(db.connection()), before);
    }

    // A backup into an existing file replaces it: a later restore brings back the new state.
    void backupReplacesAnOlderFile_data() { testsupport::addEngineRows(); }
    void backupReplacesAnOlderFile()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        const QString path = db.folder().file(QStringLiteral("daily.bak"));
        QWidget mainWindow;
        MessageRecorder boxes;
        // Gives the same path to all three commands, so the second backup meets the file of the
        // first.
        FileDialogAnswer dialog(path);
        BackupDatabase(&mainWindow, db.settings());
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('新', '003')"));
        // The state the second backup has to hold: three rows in spfl, where the first backup had
        // two.
        const QString newer = dump(c);
        BackupDatabase(&mainWindow, db.settings());
        // Empties the table, so the comparison below can succeed only if the restore brought back
        // all three rows.
        c.execute(QStringLiteral("DELETE FROM spfl"));
        RestoreDatabase(&mainWindow, db.settings());
        QCOMPARE(boxes.last().text, QStringLiteral("数据恢复成功！"));
        QCOMPARE(dump(c), newer);
    }

    void fileFindAndDefaultName()
    {
        testsupport::TempProgramFolder folder;
        // The files stay empty, since only their presence matters. The name with a leading dot is
        // there because directory listings leave such files out by default.
        for (const char *name : {"a.bak", ".hidden.bak"}) {
            QFile f(folder.file(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(File_Find(folder.file(QStringLiteral("a.bak"))));
        QVERIFY(File_Find(folder.file(QStringLiteral(".hidden.bak"))));
        // An empty name is not found, which the restore needs when the dialog was answered without
        // one.
        QVERIFY(!File_Find(QString()));
        QVERIFY(!File_Find(folder.file(QStringLiteral("missing.bak"))));
        QVERIFY(!File_Find(folder.file(QStringLiteral("Data"))));
        // The digits are year, month, day, hour, minute and second: 12:54:09 becomes 125409.
        QCOMPARE(defaultBackupFileName(QDateTime(QDate(2014, 9, 16), QTime(12, 54, 9))), QStringLiteral("qndata20140916125409.bak"));
        // One-digit parts are filled up with a zero, so 3:04:05 becomes 030405. The length stays
        // the same and the names sort by time.
        QCOMPARE(defaultBackupFileName(QDateTime(QDate(2014, 1, 2), QTime(3, 4, 5))), QStringLiteral("qndata20140102030405.bak"));
    }

    void clearAll_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("listed");  // crkn rows besides 2014年
        for (const QString &engine : testsupport::engineNames()) {
            shelltest::engineRow("listed year tables", engine)
                << QStringList{QStringLiteral("2015年"), QStringLiteral("qnuser"), QStringLiteral("lpgl")};
            shelltest::engineRow("no crkn rows", engine) << QStringList();
        }
    }
    void clearAll()
    {
        QFETCH(QStringList, listed);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        // With crkn empty nothing points to the 2014年 table any more, so clear-all is expected to
        // leave it alone.
        if (listed.isEmpty())
            c.execute(QStringLiteral("DELETE FROM crkn"));
        // 2015年 is listed but has no table; the names that are no year labels name tables kept.
        for (const QString &name : listed)
            c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"), {name});
        Module1 state(db.folder().path());
        QWidget mainWindow;
        // The first call is answered No and must change nothing.
        MessageRecorder boxes(platform::ui::No);
        const QString before = dump(c);
        ClearAllData(&mainWindow, state, db.settings());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kClearQuestion);
        QCOMPARE(boxes.last().style, 4 + 256);  // 否 is the default: one Enter wipes nothing
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(dump(c), before);

        // Applies to the next box only; the recorder goes back to No afterwards.
        boxes.answerNext(platform::ui::Yes);
        ClearAllData(&mainWindow, state, db.settings());
        // The refused question, the accepted question and the final message.
        QCOMPARE(boxes.count(), 3);
        QCOMPARE(boxes.last().text, QStringLiteral("数据清除完成！"));
        QCOMPARE(boxes.last().style, 64);
        QCOMPARE(boxes.last().title, QStringLiteral("提示信息"));
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        // When 2014年 is listed the table must be gone, not just emptied; in the case without crkn
        // rows it must still exist.
        QCOMPARE(hasTable(c, QStringLiteral("2014年")), listed.isEmpty());  // unlisted: kept
        // The fourteen tables that are emptied, with the list crkn itself among them.
        for (const char *table : {"crkn", "yyrbbmx", "yyrbb", "xfjr", "spzl", "sprk", "spfl", "ndz", "kc", "hyjl", "mebrin",
                                  "gys", "gs", "bz"})
            QVERIFY2(count(c, QString::fromLatin1(table)) == 0, table);
        // Each still has the one row from fill(), although the first case lists qnuser and lpgl in
        // crkn. A name there leads to a drop only if it is a year label.
        for (const char *table : {"qnuser", "lpgl", "lpdhjr"})
            QVERIFY2(count(c, QString::fromLatin1(table)) == 1, table);
        // Identities start again at 1.
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('饮料', '001')"));
        c.execute(QStringLiteral("INSERT INTO gys (编号, 名称) VALUES ('01', '甲')"));
        // Before the clear-all spfl had used ids 1 and 2, so without a reset the new row would get
        // 3; in gys it would get 2.
        QCOMPARE(c.query(QStringLiteral("SELECT id FROM spfl")).value(0).toLongLong(), 1);
        QCOMPARE(c.query(QStringLiteral("SELECT id FROM gys")).value(0).toLongLong(), 1);
    }

    // A failure part way leaves everything as it was, and is reported as a failure.
    void clearAllFailureRollsBack_data() { testsupport::addEngineRows(); }
    void clearAllFailureRollsBack()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        fill(c);
        c.execute(QStringLiteral("DROP TABLE gs"));  // emptied after the others
        // Taken after the drop, so it is the state that a complete rollback has to give back.
        const QString before = dump(c);
        Module1 state(db.folder().path());
        QWidget mainWindow;
        MessageRecorder boxes(platform::ui::Yes);
        ClearAllData(&mainWindow, state, db.settings());
        // The question and one failure message; no message of success may follow.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().style, 16);
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QVERIFY(boxes.last().text != QStringLiteral("数据清除完成！"));
        // The lease is returned on the failing way too.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        // Rows already deleted before the failure must be back, so the deletions have to share one
        // transaction.
        QCOMPARE(dump(c), before);
        QVERIFY(hasTable(c, QStringLiteral("2014年")));
    }

    // The menu items and buttons of the main window reach the commands and windows.
    void mainWindowReachesTheCommands()
    {
        testsupport::DbFixture db(platform::db::Engine::SQLite);
        fill(db.connection());
        db.writeConfig();
        Module1 state(db.folder().path());
        // Set before the main window is built, so the window starts with these rights.
        state.OperatorRights = 1;
        Form4 main(state);
        // Looks for an action first and then for a button, so menu items and buttons are used in
        // the same way. The name must belong to one of the two, because the result of the second
        // search is used without a check.
        const auto click = [&](const char *name) {
            if (auto *item = main.findChild<QAction *>(QLatin1String(name)))
                item->trigger();
            else
                main.findChild<QAbstractButton *>(QLatin1String(name))->click();
        };
        {
            // Each dialog is cancelled, so these clicks only show which command was reached.
            FileDialogAnswer dialog(std::nullopt);
            click("sjkbf");
            click("Command11");
            click("hysjk");
            click("Command12");
            // Menu item and button for the backup, then menu item and button for the restore:
            // entries 1 and 3 come from the two buttons.
            QCOMPARE(dialog.requests.size(), 4);
            QCOMPARE(dialog.requests[1].kind, FileDialogRequest::Save);
            QCOMPARE(dialog.requests[3].kind, FileDialogRequest::Open);
        }
        MessageRecorder boxes(platform::ui::No);
        click("Command23");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kClearQuestion);

        // A restore right after the settings name another database goes there (how a shop
        // moves to a server), while the status bar keeps what it showed.
        const QString path = db.folder().file(QStringLiteral("move.bak"));
        {
            FileDialogAnswer dialog(path);
            // The recorder answers No by default, so each question that should go on needs its own
            // OK.
            boxes.answerNext(platform::ui::OK);
            click("Command11");
            // Written between the two commands, without reopening the main window: the restore has
            // to read the settings when it is clicked.
            common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("qndata_moved"));
            boxes.answerNext(platform::ui::OK);
            click("hysjk");
        }
        QCOMPARE(boxes.last().text, QStringLiteral("数据恢复成功！"));
        Connection moved;
        moved.open(Target::sqlite(db.folder().file(QStringLiteral("Data/qndata_moved.db"))));
        QCOMPARE(dump(moved), dump(db.connection()));
        // The main window keeps the values it was started with.
        QCOMPARE(main.configValues().database, db.target().database);
        // Puts the old name back, so that the windows opened below load from the filled database
        // again.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), db.target().database);
        // Forgets the earlier messages, so the count of 0 further down covers only the opening of
        // the windows.
        boxes.clear();

        for (const char *menuItem : {"czygl", "Command6"})
            click(menuItem);
        QVERIFY(openWindow<Form5>());
        click("hykcssz");
        QVERIFY(openWindow<Form11>());
        Form11 *cardWindow = openWindow<Form11>();
        click("Command20");
        // The button must bring up the window that the menu item opened, not a second one; the
        // pointers are compared to prove it.
        QCOMPARE(openWindow<Form11>(), cardWindow);
        click("gy");
        QVERIFY(openWindow<qngy>());
        QCOMPARE(boxes.count(), 0);
        // Form5 and Form11 hold one each. Opening them a second time added none, and neither the
        // main window nor the about window takes one.
        QCOMPARE(state.SharedConnection.leaseCount(), 2);  // the operator and card windows
        shelltest::closeAllWindows();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }
};

QTEST_MAIN(TestDatabaseMaintenance)
#include "test_database_maintenance.moc"
