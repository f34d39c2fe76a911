// Writes on a full disk, through the windows that make them: config.ini (the login's operator,
// 服务器配置, the first start's acti, 前台设置), the simulated card file and a restored database.
// Each file is left byte for byte as it was, nothing is left beside it, and the window that
// asked says so.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/config_settings.h"
#include "common/password.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "frontdesk/library_state.h"
#include "frontdesk/receipt_settings_window.h"
#include "members/library_windows.h"
#include "members/member_records_window.h"
#include "platform/db/connection_lease.h"
#include "platform/db/maintenance.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_show.h"
#include "platform/rf/mifare_card.h"
#include "shell/database_maintenance.h"
#include "shell/login_window.h"
#include "shell/server_settings_window.h"
#include "shell/startup.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/write_limit.h"

namespace {

// Every write past this many bytes of a file fails; each file here is longer.
constexpr qint64 kLimit = 16;

// findChild gives null when no child of type W carries the object name, so the names used in the
// scenarios have to match those the windows set on their controls.
template <typename W>
W *control(QWidget *window, const char *name)
{
    return window->findChild<W *>(QLatin1String(name));
}

// Each call makes a new object and never deletes it, so the state is still alive when a scenario's
// lambda has returned and its window stays open.
tillora::Module1 &programState() { return *new tillora::Module1(common::programFolder()); }

// The restore test writes its backup under this same file name in the folder it hands to the
// child, so both names must change together.
QString backupPath() { return QDir(common::programFolder()).filePath(QStringLiteral("shop.bak")); }

// The scenarios a child runs: each opens its window, then fills the disk and asks for the write.
testsupport::Scenarios scenarios()
{
    // The key of each entry is the name a test passes to runChild; the data rows must spell it
    // identically.
    return {
        {QStringLiteral("login"),
         [] {
             tillora::Module1 &state = programState();
             auto *login = platform::ui::showWindow<tillora::Form3>(
                 state, platform::db::ConnectionLease(state.SharedConnection,
                                                      common::connectionTarget(common::readServerSettings())));
             // The number and the password match the qnuser row the test inserts, so the login
             // gets past the password check and reaches the write of the operator.
             QTest::keyClicks(control<QLineEdit>(login, "Text1"), QStringLiteral("1"));
             QTest::keyClicks(control<QLineEdit>(login, "Text3"), QStringLiteral("admin"));
             // The limit comes only after the window is open and filled in, so the one write that
             // meets it is the one Return sets off.
             testsupport::limitFileSize(kLimit);
             QTest::keyClick(control<QLineEdit>(login, "Text3"), Qt::Key_Return);
         }},
        {QStringLiteral("server settings"),
         [] {
             auto *window = platform::ui::showWindow<tillora::Form1>(programState());
             // The extra text makes the settings differ from those in the file. A save that got
             // through would then change the bytes, where saving equal values might go unnoticed.
             QTest::keyClicks(control<QLineEdit>(window, "txtSQL"), QStringLiteral("-other"));
             testsupport::limitFileSize(kLimit);
             QTest::keyClick(control<QPushButton>(window, "cmdLogin"), Qt::Key_Space);
         }},
        {QStringLiteral("first start"),
         [] {
             // No key press separates opening from writing here: run() does both, so the limit has
             // to be in place before it.
             testsupport::limitFileSize(kLimit);
             tillora::Form2(programState()).run();
         }},
        {QStringLiteral("receipt settings"),
         [] {
             auto &state = *new tilvex::LibraryState;
             // Fixed names replace the machine's own printers, so the result does not depend on
             // what is installed. Two are needed because the Up key below can only move to an
             // entry before the current one.
             state.PrinterList = [] { return QStringList{QStringLiteral("Receipt0"), QStringLiteral("Receipt1")}; };
             auto *window = new tilvex::ctsz(state);
             window->show();
             QTest::keyClick(control<QComboBox>(window, "Combo1"), Qt::Key_Up);
             QTest::keyClicks(control<QLineEdit>(window, "Text2"), QStringLiteral("!"));
             testsupport::limitFileSize(kLimit);
             QTest::keyClick(control<QPushButton>(window, "Command1"), Qt::Key_Space);
         }},
        {QStringLiteral("receipt defaults"),
         [] {
             auto &state = *new tilvex::LibraryState;
             state.PrinterList = [] { return QStringList{QStringLiteral("Receipt0")}; };
             // Set before the window is constructed, because opening it is already what writes the
             // default printer.
             testsupport::limitFileSize(kLimit);
             (new tilvex::ctsz(state))->show();
         }},
        {QStringLiteral("restore"),
         [] {
             // Answers the file dialog with the backup's path, since nobody is there to choose a
             // file in the child process. It must be installed before the restore asks.
             platform::ui::setFileDialogHook([](const platform::ui::FileDialogRequest &) { return std::optional(backupPath()); });
             testsupport::limitFileSize(kLimit);
             tillora::RestoreDatabase(new QWidget, common::readServerSettings(common::kLongValueBytes));
         }},
        {QStringLiteral("card"),
         [] {
             // The fixture is created on the heap and kept, because the window goes on using it
             // after this lambda ends.
             mebrin::Form1 *window = mebrin::showMemberRecords(*new testsupport::Library);
             testsupport::limitFileSize(kLimit);
             window->ButtonClick(QStringLiteral("初始化"));
         }},
    };
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included so that a temporary file with a leading dot is noticed too, and
    // sorting by name makes two listings comparable. Subfolders appear as one entry; their
    // contents are not listed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test prepares a folder, records its state, lets a child process run one scenario there, and
// then compares folder and reported message boxes. The limit is set in the child alone, so the
// preparation and the checks here can write and read normally.
class TestFullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The backup holds a stock row whose name is longer than a PostgreSQL index can hold: there
    // the copy fails part way, as the full disk makes it fail on SQLite.
    void failedRestoreLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("existing");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(u"new database/" + engine)) << engine << false;
            QTest::newRow(qPrintable(u"existing database/" + engine)) << engine << true;
        }
    }
    void failedRestoreLeavesTheDatabaseAsItWas()
    {
        QFETCH(bool, existing);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        // This row marks the fixture's own database. When that database is the restore target,
        // finding the row again afterwards shows that the old contents survived.
        c.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES ('饮料', '001')"));
        const platform::db::Target restored = existing ? db.target() : db.newTarget(QStringLiteral("restored"));
        // The child reads its target from this configuration, so it must be written before
        // runChild.
        db.writeConfig(restored);
        {
            // The backup is made from a separate SQLite file whichever engine is under test, so
            // only the restore differs between the rows.
            const QString source = db.folder().file(QStringLiteral("source.db"));
            platform::db::Connection shop;
            shop.open(platform::db::Target::sqlite(source), platform::db::Connection::Create::IfMissing);
            common::schema::create(shop);
            QString name;
            // 7919 shares no factor with 20000, so all 3000 characters differ: offsets 0, 7919,
            // 15838, then 23757 % 20000 = 3757. Each takes three bytes in UTF-8, about 9000 in
            // total, and the lack of repetition keeps compression from bringing the value under
            // the index limit.
            for (int i = 0; i < 3000; ++i)
                name += QChar(0x4E00 + (i * 7919) % 20000);
            shop.execute(QStringLiteral("INSERT INTO kc (名称, 数量) VALUES (?, 1)"), {name});
            platform::db::writeBackup(shop.target(), db.folder().file(QStringLiteral("shop.bak")), common::schema::qndata());
            // The connection is closed before the file is removed, because Windows does not delete
            // a file that is still open.
            shop.close();
            QVERIFY(QFile::remove(source));
        }
        const QStringList data = entriesOf(db.folder().file(QStringLiteral("Data")));

        const testsupport::ChildReport report = testsupport::runChild(QStringLiteral("restore"), db.folder().path());
        QVERIFY2(report.exitCode == 0, qPrintable(report.errors));
        // last() needs a non-empty list, so this check has to precede the ones on the text.
        QVERIFY2(!report.boxes.isEmpty(), qPrintable(report.errors));
        // Only the beginning and the end of the message are compared; the part between them is
        // left open.
        QVERIFY2(report.boxes.last().text.startsWith(QStringLiteral("错误代码：")), qPrintable(report.boxes.last().text));
        QVERIFY(report.boxes.last().text.endsWith(QStringLiteral("另外该功能只对本地数据库有效，请确保你当前操作的是本地数据库。")));
        QCOMPARE(entriesOf(db.folder().file(QStringLiteral("Data"))), data);  // no database, nothing beside it
        // An existing target must still hold its marker row. A new one on PostgreSQL must not be
        // in the server's catalogue, which the folder listing could not show; for SQLite that
        // listing is already the check.
        if (existing)
            QCOMPARE(c.query(QStringLiteral("SELECT flmc FROM spfl")).value(0).toString(), QStringLiteral("饮料"));
        else if (db.engine() == platform::db::Engine::PostgreSQL)
            QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {restored.database})
                         .value(0)
                         .toLongLong(),
                     0);
    }

    void failedWriteLeavesTheFileAndIsReported_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("window");  // still open: nothing went on as after a success
        const QString config = QStringLiteral("config.ini");
        // Login and card run once for each engine, because their windows work with rows in the
        // database. The rows after the loop concern config.ini and run on SQLite alone.
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(u"login/" + engine))
                << engine << "login" << config << "无法在 config.ini 中记下当前操作员，不能登陆。" << 16 << "Tillora" << "系统登陆";
            QTest::newRow(qPrintable(u"card/" + engine))
                << engine << "card" << "simulated_card.txt" << "初始化失败！" << 64 << "QuenloTillora" << "会员管理";
        }
        QTest::newRow("server settings") << "sqlite" << "server settings" << config << "无法保存服务器配置：config.ini 写入失败。"
                                         << 16 << "Tillora" << "服务器配置";
        // The database is there already: only acti is left to write.
        QTest::newRow("first start") << "sqlite" << "first start" << config
                                     << "无法在 config.ini 中记下数据库已经恢复，程序不能启动。" << 16 << "Tillora" << "服务器配置";
        QTest::newRow("receipt settings") << "sqlite" << "receipt settings" << config << "无法保存前台设置：config.ini 写入失败。"
                                          << 48 << "QuenloTillora" << "前台设置";
        // The first opening finds no printer chosen and writes the first one.
        QTest::newRow("receipt defaults") << "sqlite" << "receipt defaults" << config << "无法保存前台设置：config.ini 写入失败。"
                                          << 48 << "QuenloTillora" << "前台设置";
    }
    void failedWriteLeavesTheFileAndIsReported()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, file);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        db.writeConfig();
        if (scenario == u"login") {
            c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (1, ?, ?, 1)"),
                      {QStringLiteral("管理员"), common::password::hash(QStringLiteral("admin"))});
            // An earlier operator is stored first, so that recording the new one would visibly
            // change the file.
            QVERIFY(common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("上一位")));
        } else if (scenario == u"first start") {
            // The connection is local to this branch and gone before the folder is listed and the
            // child starts.
            platform::db::Connection shipped;
            shipped.open(platform::db::Target::sqlite(db.folder().file(QStringLiteral("Data/qndata.db"))),
                         platform::db::Connection::Create::IfMissing);
            common::schema::create(shipped);
        } else if (scenario == u"receipt settings") {
            // With these values stored, the window opens without having a default to write. The
            // "receipt defaults" row has no such branch, and so meets the case of no chosen
            // printer.
            QVERIFY(common::writeSettings({{QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("1")},
                                           {QStringLiteral("why"), QStringLiteral("why"), QStringLiteral("多谢光临")}}));
        } else if (scenario == u"card") {
            testsupport::addCardIdentifier(c);
            // The card file takes its name from the row's file column, so the file prepared here
            // is also the one compared below.
            QVERIFY(platform::rf::MifareCard::factoryNew(0x5A5A0001).save(db.folder().file(file)));
        }
        const QString path = db.folder().file(file);
        const QByteArray before = testsupport::fileBytes(path);
        // Guards the premise of the test: a file of 16 bytes or fewer could be rewritten within
        // the limit, and the write would not fail.
        QVERIFY(before.size() > kLimit);
        // Taken after all preparation, so any later difference comes from the child, such as a
        // temporary file left behind.
        const QStringList entries = entriesOf(db.folder().path());

        const testsupport::ChildReport report = testsupport::runChild(scenario, db.folder().path());
        QVERIFY2(report.exitCode == 0, qPrintable(report.errors));
        QCOMPARE(testsupport::fileBytes(path), before);
        QCOMPARE(entriesOf(db.folder().path()), entries);
        QVERIFY2(!report.boxes.isEmpty(), qPrintable(report.errors));
        // QTEST compares with the named column of the current row, which is why message, style and
        // title are not fetched. The last box is the one examined, as others may come before it.
        QTEST(report.boxes.last().text, "message");
        QTEST(report.boxes.last().style, "style");
        QTEST(report.boxes.last().title, "title");
        QFETCH(QString, window);
        QVERIFY2(report.windows.contains(window), qPrintable(report.windows.join(u", ")));
        QVERIFY(!report.windows.contains(QStringLiteral("Tillora")));  // the login did not open the main window
    }
};

// Passes the scenario table to the test's main function, which connects the names given to
// runChild with the lambdas above.
TILLORA_TEST_MAIN_WITH_CHILDREN(TestFullDisk, scenarios)
#include "test_full_disk.moc"
