// The login on both engines: its messages, a successful login and what it sets, a clerk's
// restricted main window, older typed-text passwords, and closing the stale stock-in lines.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/password.h"
#include "common/program_state.h"
#include "platform/ui/window_show.h"
#include "shell/login.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/program_exit.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace tillora;
using platform::ui::openWindow;
using platform::ui::showWindow;

namespace {

// The refused logins and the lookup on leaving the number box are both checked against this one
// text, so an unknown number must read the same on either path.
const QString kNoOperator = QStringLiteral("没有这个用户，请重新输入工号!");

// Writes `stored` into usermm exactly as given. No hashing happens here, so a caller can plant a
// hash or plain typed text.
void addOperator(platform::db::Connection &db, int staffNumber, const QString &name, const QString &stored, int rights)
{
    db.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
               {staffNumber, name, stored, rights});
}

// Reads the column straight from the table rather than through the login code, so a test sees what
// was really written.
QString storedPassword(platform::db::Connection &db, int staffNumber)
{
    return db.query(QStringLiteral("SELECT usermm FROM qnuser WHERE usergh = ?"), {staffNumber}).value(0).toString();
}

// The name a successful login leaves in the settings. The refusal tests compare it with an empty
// string to show that nothing was recorded.
QString lastOperator() { return common::readSetting(QStringLiteral("dqcz"), QStringLiteral("操作员")); }

// Rows of every engine for a table of cases: "<case>/<engine>".
template <typename AddCase>
void withEngines(AddCase addCase)
{
    // Runs the whole set of cases once per engine, so with two engines the six refused logins
    // become twelve rows.
    for (const QString &engine : testsupport::engineNames())
        addCase(engine);
}

// The engine is already streamed in when the row is returned, so "engine" has to be the first
// column added and callers go on with the second. A row is named like "wrong case/sqlite".
QTestData &engineRow(const char *name, const QString &engine)
{
    return QTest::newRow(qPrintable(QString::fromUtf8(name) + QLatin1Char('/') + engine)) << engine;
}

} // namespace

// Windows, program state and database are built anew for each data row and taken down in cleanup.
// Only the two password hashes live on between rows.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::DbFixture> db_;
    // Declared after db_ so that it is destroyed before it, the same order cleanup uses: its
    // SharedConnection is opened on the fixture's database.
    std::unique_ptr<Module1> state_;
    // Counts the requests to end the program, which the hook set in init receives.
    int programEnds_ = 0;

    // A database with an administrator (1, "admin"), a clerk (2, "Clerk Pw") and an operator of
    // an older database whose password is still the typed text (3, "plain"); the login window
    // open on it as the start-up leaves it.
    Form3 *openLogin(const QString &engine)
    {
        db_ = std::make_unique<testsupport::DbFixture>(engine);
        // Callers turn this null into a skip. state_ is still empty then, and cleanup copes with
        // that.
        if (!db_->available())
            return nullptr;
        auto &c = db_->connection();
        // Hashing is slow by design: once per run.
        static const QString adminHash = common::password::hash(QStringLiteral("admin"));
        static const QString clerkHash = common::password::hash(QStringLiteral("Clerk Pw"));
        addOperator(c, 1, QStringLiteral("管理员"), adminHash, 1);
        addOperator(c, 2, QStringLiteral("收银员"), clerkHash, 2);
        addOperator(c, 3, QStringLiteral("老用户"), QStringLiteral("plain"), 1);
        // Written before Module1 is made on the same folder, so the settings are in place when the
        // state and the window start.
        db_->writeConfig();
        state_ = std::make_unique<Module1>(db_->folder().path());
        // The window takes over this lease: the count is 1 while the login is open and must be 0
        // after a login or a cancel.
        auto *login = showWindow<Form3>(*state_, platform::db::ConnectionLease(state_->SharedConnection, db_->target()));
        return login;
    }
    // Finds a box by object name. The result is null for a name the window does not have, and
    // callers use it unchecked, so the names must match the window's.
    static QLineEdit *box(Form3 *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    // setText sends no key events and moves no focus, so filling the boxes does not by itself run
    // the lookup that leaving Text1 does.
    static void type(Form3 *w, const QString &number, const QString &password)
    {
        box(w, "Text1")->setText(number);
        box(w, "Text3")->setText(password);
    }

private Q_SLOTS:
    void init()
    {
        programEnds_ = 0;
        // With the hook in place a window that ends the program only raises the count, and the
        // test process runs on.
        setEndProgramHook([this] { ++programEnds_; });
    }
    // The windows refer to the state and the state to the database, so they go in that order. The
    // hook goes last because closing a main window still calls it.
    void cleanup()
    {
        shelltest::closeAllWindows();
        state_.reset();
        db_.reset();
        setEndProgramHook({});
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        withEngines([](const QString &engine) {
            auto row = [&engine](const char *name) -> QTestData & { return engineRow(name, engine); };
            // Blanks alone count as no number at all and get their own message. Leaving the box
            // with the same text reports an unknown operator instead.
            row("blanks only") << "   " << "admin" << "请输入工号,工号不能为空！";
            row("unknown number") << "99" << "admin" << kNoOperator;
            // The digits in front must not be taken as number 12; the whole text has to be a
            // number.
            row("not a whole number") << "12a" << "admin" << kNoOperator;
            row("wrong case") << "1" << "Admin" << "密码错误，请重新输入！";
            // A blank in the password counts, unlike blanks around the number: " 2 " logs in as
            // operator 2.
            row("trailing blank") << "1" << "admin " << "密码错误，请重新输入！";
            // Operator 3 has no hash yet, so this covers the direct comparison of texts, which
            // must be just as exact.
            row("typed-text password, wrong case") << "3" << "Plain" << "密码错误，请重新输入！";
        });
    }
    void refusedLogins()
    {
        QFETCH(QString, engine);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Form3 *login = openLogin(engine);
        if (!login)
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        testsupport::MessageRecorder boxes;
        type(login, number, password);
        // One star for each character typed, blanks included: "admin " shows six.
        QCOMPARE(box(login, "Text3")->displayText(), QString(password.size(), QLatin1Char('*')));
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().style, 48);
        QCOMPARE(boxes.last().title, QStringLiteral("警告"));
        QVERIFY(login->isVisible());
        QVERIFY(!openWindow<Form4>());
        // Rights stay 0 even where the number was found, as in the wrong-case rows for
        // administrator 1: they are granted only after the password passes.
        QCOMPARE(state_->OperatorRights, qint16(0));
        QCOMPARE(lastOperator(), QString());
        // A refused attempt must leave the older password as it was. Hashing before the check
        // would show up here in the row that types "Plain".
        QCOMPARE(storedPassword(db_->connection(), 3), QStringLiteral("plain"));
    }

    // The libraries take the operator's name from config.ini, which cannot hold every
    // character: such a name would record sales under another name, so it cannot log in.
    void nameConfigIniCannotHoldIsRefused()
    {
        Form3 *login = openLogin(QStringLiteral("sqlite"));
        // Changed while the login window is already open, so the refusal shows that the name is
        // read when the login is tried.
        db_->connection().execute(QStringLiteral("UPDATE qnuser SET userName = ? WHERE usergh = 3"),
                                  {QStringLiteral("김민수")});
        testsupport::MessageRecorder boxes;
        type(login, QStringLiteral("3"), QStringLiteral("plain"));
        // Enter in the password box logs in just as Command1 does. Number and password are both
        // right here, which leaves the name as the only ground for refusal.
        QTest::keyClick(box(login, "Text3"), Qt::Key_Return);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("操作员姓名中有 config.ini 不能保存的字符，不能登陆。请先在操作员管理中改正姓名。"));
        QCOMPARE(boxes.last().style, 16);
        QVERIFY(login->isVisible());
        QVERIFY(!openWindow<Form4>());
        QCOMPARE(lastOperator(), QString());
    }

    void staffNumberLookupWhenLeavingTheBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("messages");
        withEngines([](const QString &engine) {
            auto row = [&engine](const char *name) -> QTestData & { return engineRow(name, engine); };
            row("known") << " 2 " << "收银员" << 0;
            row("blanks only") << "  " << "" << 1;
            row("not a whole number") << "12a" << "" << 1;
            // Leaving an empty box is silent, while one holding only blanks gets a message.
            row("empty") << "" << "" << 0;
        });
    }
    void staffNumberLookupWhenLeavingTheBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(int, messages);
        Form3 *login = openLogin(engine);
        if (!login)
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        // The lookup hangs on Text1 losing the focus, so the window has to be on screen before
        // focus is moved about.
        QVERIFY(QTest::qWaitForWindowExposed(login));
        testsupport::MessageRecorder boxes;
        // Text1 must have the focus first, or giving it to Text3 would not count as leaving Text1.
        box(login, "Text1")->setFocus();
        box(login, "Text1")->setText(number);
        box(login, "Text3")->setFocus(Qt::TabFocusReason);
        QCOMPARE(box(login, "Text2")->text(), name);
        // The lookup puts the name into the program state before any password is checked, so a
        // filled OperatorName is no sign of a login. A number not found leaves it empty.
        QCOMPARE(state_->OperatorName, name);
        QCOMPARE(boxes.count(), messages);
        if (messages)
            QCOMPARE(boxes.last().text, kNoOperator);
    }

    // Enter straight after typing runs no lookup of its own, yet the name, the rights and the
    // recorded operator all come from the number that was checked.
    void successfulLogin_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rights");
        withEngines([](const QString &engine) {
            auto row = [&engine](const char *name) -> QTestData & { return engineRow(name, engine); };
            row("administrator") << "1" << "admin" << "管理员" << 1;
            row("clerk, blanks around the number") << " 2 " << "Clerk Pw" << "收银员" << 2;
        });
    }
    void successfulLogin()
    {
        QFETCH(QString, engine);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(int, rights);
        Form3 *login = openLogin(engine);
        if (!login)
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QCOMPARE(state_->SharedConnection.leaseCount(), 1);
        testsupport::MessageRecorder boxes;
        // The password goes in first so that Enter can follow the typed number directly, with no
        // change of focus in between.
        box(login, "Text3")->setText(password);
        box(login, "Text1")->setFocus();
        QTest::keyClicks(box(login, "Text1"), number);
        QTest::keyClick(box(login, "Text1"), Qt::Key_Return);

        QCOMPARE(boxes.count(), 0);
        QCOMPARE(state_->OperatorName, name);
        QCOMPARE(state_->OperatorRights, qint16(rights));
        QCOMPARE(lastOperator(), name);
        QVERIFY(!openWindow<Form3>());
        Form4 *main = openWindow<Form4>();
        QVERIFY(main);
        // Command5 is one of the buttons a clerk loses, so it shows whether the restriction was
        // applied for these rights.
        QCOMPARE(main->findChild<QWidget *>(QStringLiteral("Command5"))->isVisible(), rights == 1);
        // The main window is open by now and holds no lease: the login's was given back, not
        // passed on.
        QCOMPARE(state_->SharedConnection.leaseCount(), 0);
    }

    void typedTextPasswordIsAcceptedOnceAndHashed_data() { testsupport::addEngineRows(); }
    void typedTextPasswordIsAcceptedOnceAndHashed()
    {
        QFETCH(QString, engine);
        Form3 *login = openLogin(engine);
        if (!login)
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        auto &c = db_->connection();
        const std::optional<OperatorRow> row = findOperator(c, QStringLiteral("3"));
        QVERIFY(row);
        // Besides answering true, this call replaces the typed text in the table with its hash,
        // which the next lines read back.
        QVERIFY(checkOperatorPassword(c, *row, QStringLiteral("plain")));
        const QString stored = storedPassword(c, 3);
        QVERIFY(common::password::isHashed(stored));
        QVERIFY(common::password::verify(QStringLiteral("plain"), stored));
        // From now on the hash is what is checked.
        const std::optional<OperatorRow> again = findOperator(c, QStringLiteral("3"));
        QVERIFY(checkOperatorPassword(c, *again, QStringLiteral("plain")));
        // The stored hash must not work as a password. Comparing texts without first asking
        // whether the value is hashed would let it in.
        QVERIFY(!checkOperatorPassword(c, *again, stored));
        // A check against a hash writes nothing, so the stored value is the same text as before.
        QCOMPARE(storedPassword(c, 3), stored);
    }

    void cancelEndsTheProgramAndGivesBackTheConnection_data() { testsupport::addEngineRows(); }
    void cancelEndsTheProgramAndGivesBackTheConnection()
    {
        QFETCH(QString, engine);
        Form3 *login = openLogin(engine);
        if (!login)
            QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)");
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(programEnds_, 1);
        QCOMPARE(state_->SharedConnection.leaseCount(), 0);
    }

    void staleStockInLinesClose_data() { testsupport::addEngineRows(); }
    void staleStockInLinesClose()
    {
        QFETCH(QString, engine);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QDate today = QDate::currentDate();
        struct Line {
            int rkid;
            QString date;
            const char *flag;
            const char *expected;
        };
        const Line lines[] = {
            {1, common::isoDate(today), "0", "0"},
            {2, common::isoDate(today.addDays(-1)), "0", "1"},
            {3, common::isoDate(today.addDays(1)), "0", "1"},
            {4, common::isoDate(today.addDays(-1)), "1", "1"},
            {5, common::isoDate(today.addDays(-1)), "2", "2"},
            {40000, common::isoDate(today.addYears(-1)), "0", "1"},
            {6, common::isoDateTime(QDateTime(today, QTime(9, 30))), "0", "0"},
        };
        for (const Line &l : lines)
            c.execute(QStringLiteral("INSERT INTO sprk (rkid, 日期, 标志) VALUES (?, ?, ?)"),
                      {l.rkid, l.date, QString::fromLatin1(l.flag)});

        // The login window's load step does it on the start-up's connection.
        db.writeConfig();
        state_ = std::make_unique<Module1>(db.folder().path());
        // Building the window is enough to close the lines, so it is never shown, and the rows
        // have to be in the table before this.
        Form3 login(*state_, platform::db::ConnectionLease(state_->SharedConnection, db.target()));
        for (const Line &l : lines)
            QCOMPARE(c.query(QStringLiteral("SELECT 标志 FROM sprk WHERE rkid = ?"), {l.rkid}).value(0).toString(),
                     QString::fromLatin1(l.expected));
        // A second pass on the same day finds nothing left to close.
        QCOMPARE(CloseStaleStockInNotes(c, today), qint64(0));
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
