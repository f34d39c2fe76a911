// The start-up: which branch runs for each [system] acti, the first start's restore into the
// embedded database, the failure path with its message and StartupStage, and a corrected save
// in the server settings running it again.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

#include "common/config_settings.h"
#include "common/password.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/maintenance.h"
#include "platform/ui/window_show.h"
#include "shell/login_window.h"
#include "shell/server_settings_window.h"
#include "shell/startup.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/older_schema.h"
#include "tests/support/temp_program_folder.h"

using namespace tillora;
using platform::ui::openWindow;
using platform::db::Connection;
using platform::db::Target;

namespace {

// Runs Form2 in a temporary program folder and checks where it ends: with the login Form3 open and
// one lease on the shared connection, or with the settings Form1 open, a message shown and the
// stage at 1. init places a backup whose operator is "shipped", and tests that need an existing
// database make one with "local", so the operator's name tells where a database came from.
// Settings and databases have to be in place before run() is called. The constant marks rows that
// leave the acti key unwritten, which differs from writing it empty.
const QString kMissing = QStringLiteral("<missing>");

// A database of the schema with one operator of the given name.
void makeDatabase(const QString &file, const QString &operatorName)
{
    // The connection lives for this call, so the file is free again when the caller backs it up,
    // removes it or starts the program on it.
    Connection db;
    db.open(Target::sqlite(file), Connection::Create::IfMissing);
    common::schema::create(db);
    // The password is stored as its hash, and the name is bound as a parameter.
    db.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (1, ?, ?, 1)"),
               {operatorName, common::password::hash(QStringLiteral("admin"))});
}

QString operatorOf(const QString &file)
{
    // A connection of its own, so that the check reads the file itself and leaves the lease count
    // of the shared connection alone.
    Connection db;
    db.open(Target::sqlite(file));
    return db.query(QStringLiteral("SELECT userName FROM qnuser ORDER BY userid")).value(0).toString();
}

} // namespace

// init and cleanup run around each test and each data row. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    std::unique_ptr<Module1> state_;  // outlives the windows that refer to it

    QString dataFile(const char *name) const { return folder_->file(QStringLiteral("Data/") + QLatin1String(name)); }
    // A missing key and an empty one both read as empty here.
    QString acti() const { return common::readSetting(QStringLiteral("system"), QStringLiteral("acti")); }
    // Names the local server and the database qndata, which together lead to Data/qndata.db. No
    // user or password is needed for it.
    void writeLocalConfig()
    {
        common::writeSetting(QStringLiteral("config"), QStringLiteral("服务器"), QStringLiteral("(local)"));
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("qndata"));
    }

private Q_SLOTS:
    void init()
    {
        folder_ = std::make_unique<testsupport::TempProgramFolder>();
        common::setProgramFolder(folder_->path());
        // The shipped backup, holding the operator "shipped".
        const QString source = folder_->file(QStringLiteral("source.db"));
        // Made outside Data, so that Data/qndata.db does not exist until a test or the start-up
        // makes it.
        makeDatabase(source, QStringLiteral("shipped"));
        platform::db::writeBackup(Target::sqlite(source), dataFile("qndata.bak"), common::schema::qndata());
        // The backup is complete by now, and the restore has to work from it alone.
        QFile::remove(source);
        state_ = std::make_unique<Module1>(folder_->path());
    }
    void cleanup()
    {
        // The windows refer to the Module1, so they have to be closed before it is released.
        shelltest::closeAllWindows();
        state_.reset();
        // The folder is a process-wide setting and is about to be deleted, so it must not stay
        // set.
        common::setProgramFolder(QString());
    }

    void branchesByActi_data()
    {
        QTest::addColumn<QString>("actiBefore");
        QTest::addColumn<bool>("databaseBefore");
        QTest::addColumn<bool>("config");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("loginShown");
        QTest::addColumn<QString>("operatorAfter");  // of Data/qndata.db, empty when none
        QTest::addColumn<QString>("actiAfter");

        // The match with "true" is exact: a missing key, an empty value and "True" with a capital
        // all lead to the first start, which restores the backup and then sets acti to "true".
        QTest::newRow("acti missing: restore") << kMissing << false << true << true << true << "shipped" << "true";
        QTest::newRow("acti empty: restore") << "" << false << true << true << true << "shipped" << "true";
        QTest::newRow("acti True: restore") << "True" << false << true << true << true << "shipped" << "true";
        // The backup is present, yet the operator stays "local": a first start must not overwrite
        // a database that is already there.
        QTest::newRow("first start keeps an existing database") << kMissing << true << true << true << true << "local" << "true";
        QTest::newRow("acti true: normal start") << "true" << true << true << true << true << "local" << "true";
        // With acti "true" a missing database is an error, even with a backup at hand. Restoring
        // here would quietly replace lost data with the shipped set. The failed start also leaves
        // no new, empty file behind.
        QTest::newRow("acti true without database fails") << "true" << false << true << true << false << "" << "true";
        QTest::newRow("acti true, [config] empty") << "true" << true << false << true << false << "local" << "true";
        // The restore does not need [config]. It finishes and acti becomes "true" although the
        // login then fails, so the next run takes the normal branch.
        QTest::newRow("first start, [config] empty") << kMissing << false << false << true << false << "shipped" << "true";
        // acti stays empty when the restore cannot be done, so the next run tries it again.
        QTest::newRow("first start without backup") << "" << false << true << false << false << "" << "";
    }
    void branchesByActi()
    {
        QFETCH(QString, actiBefore);
        QFETCH(bool, databaseBefore);
        QFETCH(bool, config);
        QFETCH(bool, backup);
        QFETCH(bool, loginShown);
        QFETCH(QString, operatorAfter);
        QFETCH(QString, actiAfter);

        if (actiBefore != kMissing)
            common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), actiBefore);
        if (databaseBefore)
            makeDatabase(dataFile("qndata.db"), QStringLiteral("local"));
        if (config)
            writeLocalConfig();
        if (!backup)
            QFile::remove(dataFile("qndata.bak"));

        Module1 &state = *state_;
        // Set up before the run, so that a failure's message is recorded for the checks below.
        testsupport::MessageRecorder boxes;
        // Form2 is a temporary and is gone after this line; the windows it opened live on and are
        // looked up by type.
        QCOMPARE(Form2(state).run(), loginShown);

        // Exactly one of the two windows may be open: the login after a success, the settings
        // after a failure.
        QCOMPARE(bool(openWindow<Form3>()), loginShown);
        QCOMPARE(bool(openWindow<Form1>()), !loginShown);
        // QCOMPARE needs the same type on both sides, hence the qint16.
        QCOMPARE(state.StartupStage, qint16(loginShown ? 0 : 1));
        // The login holds the connection; a failed start-up holds none.
        QCOMPARE(state.SharedConnection.leaseCount(), loginShown ? 1 : 0);
        QCOMPARE(boxes.count(), loginShown ? 0 : 1);
        if (!loginShown) {
            QVERIFY(!boxes.last().text.isEmpty());
            QCOMPARE(boxes.last().style, 16);
            QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        }
        // An empty operatorAfter stands for no database file at all, so this also catches one left
        // behind by a failed run.
        QCOMPARE(QFile::exists(dataFile("qndata.db")), !operatorAfter.isEmpty());
        if (!operatorAfter.isEmpty())
            QCOMPARE(operatorOf(dataFile("qndata.db")), operatorAfter);
        // The restore's working file must be gone in every row, after a failure as well as a
        // success.
        QVERIFY(!QFile::exists(dataFile("qndata.db.restoring")));
        QCOMPARE(acti(), actiAfter);
    }

    // What the first start makes holds members' details: the owner's alone, whatever the umask.
    void firstStartLeavesOwnerOnlyFiles()
    {
        const QByteArray data = QFile::encodeName(folder_->file(QStringLiteral("Data")));
        // The folder starts out readable by others, so finding 0700 later proves that the start-up
        // tightened it.
        QCOMPARE(chmod(data.constData(), 0755), 0);
        writeLocalConfig();
        testsupport::MessageRecorder boxes;
        // The umask belongs to the whole process. It is put back before the first check that could
        // leave the function. With 022 a file created as 0666 would come out as 0644, so 0600
        // cannot be the work of the umask.
        const mode_t before = umask(022);
        const bool shown = Form2(*state_).run();
        umask(before);
        QVERIFY(shown);
        const auto modeOf = [](const QByteArray &path) {
            struct stat st {};
            // A failed stat gives -1, which equals no mode, so a missing file fails the
            // comparison. The mask drops the file type bits.
            return stat(path.constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(modeOf(data), 0700);
        QCOMPARE(modeOf(QFile::encodeName(dataFile("qndata.db"))), 0600);
    }

    // A database an older build made is upgraded before the login reads it.
    void olderDatabaseUpgradedAtLogin()
    {
        common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
        writeLocalConfig();
        {
            // The block closes this connection before the start-up opens the same file.
            Connection db;
            db.open(Target::sqlite(dataFile("qndata.db")), Connection::Create::IfMissing);
            platform::db::createTables(db, testsupport::olderSchema());
            // The row is given nothing but its 单号. It has to survive the upgrade and then have the
            // id 1.
            db.execute(QStringLiteral("INSERT INTO yyrbbmx (单号) VALUES ('1')"));
        }
        testsupport::MessageRecorder boxes;
        QVERIFY(Form2(*state_).run());
        QCOMPARE(boxes.count(), 0);
        Connection db;
        db.open(Target::sqlite(dataFile("qndata.db")));
        QCOMPARE(db.query(QStringLiteral("SELECT id FROM yyrbbmx WHERE 单号 = '1'")).value(0).toInt(), 1);
        // gs is empty, so the point of the query is that it runs: it would fail if the upgrade had
        // not added the columns it names.
        QVERIFY(db.query(QStringLiteral("SELECT 余额, 积分 FROM gs")).eof());
    }

    void failedStartOpensTheSettingsWithEmptyBoxes()
    {
        common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
        Module1 &state = *state_;
        testsupport::MessageRecorder boxes;
        // acti is "true" but there is neither a [config] section nor a database, so this run
        // fails. The settings window found next is the evidence.
        Form2(state).run();
        Form1 *settings = openWindow<Form1>();
        QVERIFY(settings);
        for (const char *name : {"txtSQL", "txtUser", "txtPW", "Text2"})
            QCOMPARE(settings->findChild<QLineEdit *>(QLatin1String(name))->text(), QString());
    }

    // The failure box says first what is wrong in plain words, then what the driver said.
    void failureSaysWhatIsWrong_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text");
        // Where nothing listens on port 1 of the local machine, the connection is refused at once,
        // so this row needs no outside network.
        QTest::newRow("server refuses the connection")
            << "127.0.0.1,1" << "无法连接到数据库服务器，请检查服务器地址、端口和网络。\r\nconnection to server at \"127.0.0.1\", port 1 failed: Connection refused";
        // 70000 is above 65535, so the fault lies in the setting itself and the expected text has
        // no driver part.
        QTest::newRow("port past 65535") << "127.0.0.1,70000" << "服务器 127.0.0.1 的端口无效：端口必须是 1 到 65535 之间的整数。";
    }
    void failureSaysWhatIsWrong()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
        // A string found nowhere else in the settings, so that a search of the message for it is
        // conclusive.
        const QString password = QStringLiteral("Shop-Secret-7");
        const std::pair<const char16_t *, QString> values[] = {
            {u"服务器", server}, {u"用户名", QStringLiteral("sa")}, {u"密码", password}, {u"数据库名称", QStringLiteral("qndata")}};
        for (const auto &[key, value] : values)
            common::writeSetting(QStringLiteral("config"), QString::fromUtf16(key), value);
        testsupport::MessageRecorder boxes;
        QVERIFY(!Form2(*state_).run());
        QCOMPARE(boxes.count(), 1);
        // Just the start is compared, since the driver may add more text after it. The full
        // message is printed on failure.
        QVERIFY2(boxes.last().text.startsWith(text), qPrintable(boxes.last().text));
        // Driver messages can repeat connection details, and this box is shown to whoever is at
        // the screen.
        QVERIFY(!boxes.last().text.contains(password));
    }

    // A failing run after a save returns the stage to 1 and keeps the same settings window open;
    // corrected settings then reach the login.
    void savingCorrectedSettingsRunsTheStartUpAgain()
    {
        common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
        makeDatabase(dataFile("qndata.db"), QStringLiteral("local"));
        Module1 &state = *state_;
        testsupport::MessageRecorder boxes;
        // The database exists, but [config] is empty, so the first run fails with the first of the
        // two messages counted below.
        QVERIFY(!Form2(state).run());
        QCOMPARE(state.StartupStage, qint16(1));
        Form1 *settings = openWindow<Form1>();
        QVERIFY(settings);
        auto box = [settings](const char *name) { return settings->findChild<QLineEdit *>(QLatin1String(name)); };
        // Both lambdas use the window pointer taken above, which is good until the last save
        // closes that window.
        auto save = [settings] { QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("cmdLogin")), Qt::LeftButton); };

        box("txtSQL")->setText(QStringLiteral("(local)"));
        // The server is now right and the database name still wrong, so the save goes through and
        // the start-up it triggers fails again.
        box("Text2")->setText(QStringLiteral("nosuchdb"));
        save();
        QCOMPARE(state.StartupStage, qint16(1));
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().style, 16);
        // The same pointer, so the failed run neither closed the window nor opened a second one.
        QCOMPARE(openWindow<Form1>(), settings);
        QVERIFY(!openWindow<Form3>());

        box("Text2")->setText(QStringLiteral("qndata"));
        save();
        // A start-up completed from the settings window ends at stage 2, one that succeeds
        // directly at 0. The message count stays at 2, so this run reported nothing.
        QCOMPARE(state.StartupStage, qint16(2));
        QCOMPARE(boxes.count(), 2);
        QVERIFY(openWindow<Form3>());
        QVERIFY(!openWindow<Form1>());
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
    }

    // The normal branch opens whatever [config] names, the shared server included.
    void normalStartOpensTheConfiguredDatabase_data() { testsupport::addEngineRows(); }
    void normalStartOpensTheConfiguredDatabase()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
        // The fixture has a folder of its own, so the state from init is replaced. No window
        // refers to the old one yet.
        state_ = std::make_unique<Module1>(db.folder().path());
        Module1 &state = *state_;
        testsupport::MessageRecorder boxes;
        QVERIFY(Form2(state).run());
        QCOMPARE(boxes.count(), 0);
        QVERIFY(openWindow<Form3>());
        QCOMPARE(state.SharedConnection.leaseCount(), 1);  // the login window's, on the database named
        // Done here and not left to cleanup, which runs after db has gone out of scope, when the
        // login window would still hold a connection to its database.
        shelltest::closeAllWindows();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
