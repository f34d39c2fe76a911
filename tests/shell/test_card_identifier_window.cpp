// The card identifier window on both engines: what it shows, what it stores and refuses, and
// an empty bz after a clear-all.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/program_state.h"
#include "shell/card_identifier_window.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace tillora;
using platform::db::Connection;
using testsupport::MessageRecorder;

namespace {

// Drives Form11 against real databases and compares three things: the box in the window, the
// messages caught by MessageRecorder, and the rows of bz read back through a connection of the
// test. The tests write the configuration before they build Module1 and Form11, since the window
// loads its value on construction from the database named there. The lease count of
// SharedConnection shows whether a window holds its connection and gives it back. Widgets are
// found by object name, so renaming one breaks these tests.
const QString kSaved = QStringLiteral("标识修改成功！");
const QString kRefused = QStringLiteral("会员卡标识符必须是2位16进制数字！");

// "ID=标识" of every row.
QStringList bzRows(Connection &c)
{
    // Ordering by ID makes the list comparable, and an empty table gives an empty list. A saved
    // row shows both its key and its value, so "1=b7" also proves that the row kept ID 1.
    QStringList out;
    platform::db::Recordset rs = c.query(QStringLiteral("SELECT ID, 标识 FROM bz ORDER BY ID"));
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString() + QLatin1Char('=') + rs.value(1).toString();
    return out;
}

} // namespace

// Each test makes its own database, state and windows as locals, so no row or lease carries over
// to the next one.
class TestCardIdentifierWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesTwoHexDigitsOnly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("emptyTable");  // bz as a clear-all leaves it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The whole expected content of bz after the click, not just the changed row.
        QTest::addColumn<QStringList>("stored");
        using shelltest::engineRow;
        for (const QString &engine : testsupport::engineNames()) {
            // The value is stored in the case it was typed: b7 stays b7, and 3F below stays 3F.
            engineRow("lower case", engine) << false << QStringLiteral("b7") << kSaved << QStringList{QStringLiteral("1=b7")};
            engineRow("upper case", engine) << false << QStringLiteral("3F") << kSaved << QStringList{QStringLiteral("1=3F")};
            engineRow("one digit", engine) << false << QStringLiteral("7") << kRefused << QStringList{QStringLiteral("1=A1")};
            engineRow("not hexadecimal", engine) << false << QStringLiteral("G1") << kRefused << QStringList{QStringLiteral("1=A1")};
            engineRow("empty", engine) << false << QString() << kRefused << QStringList{QStringLiteral("1=A1")};
            // Two characters long, so it is the blank that has to be refused here, not the length.
            engineRow("blank", engine) << false << QStringLiteral("1 ") << kRefused << QStringList{QStringLiteral("1=A1")};
            // With no row to change, saving must add one with ID 1; a refused value must leave the
            // table empty.
            engineRow("empty table", engine) << true << QStringLiteral("c4") << kSaved << QStringList{QStringLiteral("1=c4")};
            engineRow("empty table, refused", engine) << true << QStringLiteral("x") << kRefused << QStringList();
        }
    }
    void savesTwoHexDigitsOnly()
    {
        QFETCH(bool, emptyTable);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        if (!emptyTable)
            c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        {
            // The inner scope destroys the window without a call of close(), so the count after it
            // shows that destruction alone returns the lease.
            Form11 window(state);
            auto *box = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
            QCOMPARE(window.windowTitle(), QStringLiteral("会员卡初始设置"));
            QCOMPARE(box->text(), emptyTable ? QString() : QStringLiteral("A1"));
            // The lease is taken on construction, even when bz has no row to load.
            QCOMPARE(state.SharedConnection.leaseCount(), 1);
            box->setText(typed);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, message);
            // Success and refusal differ in style as well as in text: 64 goes with kSaved, 48 with
            // kRefused.
            QCOMPARE(boxes.last().style, message == kSaved ? 64 : 48);
            QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
            QCOMPARE(bzRows(c), stored);
            // A second save of the window writes the same row again.
            if (message == kSaved) {
                // After the "empty table" case this is the first save onto a row the window itself
                // added; a second insert would show up as an extra entry beside "1=0e".
                box->setText(QStringLiteral("0e"));
                window.save();
                QCOMPARE(boxes.last().text, kSaved);
                QCOMPARE(bzRows(c), QStringList{QStringLiteral("1=0e")});
            }
        }
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    void boxTakesTwoCharacters()
    {
        testsupport::DbFixture db(platform::db::Engine::SQLite);
        db.writeConfig();
        Module1 state(db.folder().path());
        Form11 window(state);
        auto *box = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
        // A, B and C are all hexadecimal digits, so only the length limit can drop the third. The
        // keys are typed because the limit concerns what a user enters.
        QTest::keyClicks(box, QStringLiteral("ABC"));
        QCOMPARE(box->text(), QStringLiteral("AB"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("设置会员卡标识符"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("请输入2位16进制数字"));
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("取消"));
    }

    // The window is no dialog, yet Enter saves and Esc closes, as its buttons say.
    void enterSavesAndEscCloses()
    {
        testsupport::DbFixture db(platform::db::Engine::SQLite);
        db.writeConfig();
        Connection &c = db.connection();
        c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form11 window(state);
        window.show();
        // Keyboard focus, and with it the Enter and Esc handling, needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *box = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
        box->setFocus();
        // The box already holds the two characters of A1; unless they are selected, the typed 5c
        // finds no room.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("5c"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kSaved);
        QCOMPARE(bzRows(c), QStringList{QStringLiteral("1=5c")});
        // Saving leaves the window open; only Esc closes it, and without a further message.
        QVERIFY(window.isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(boxes.count(), 1);
        // The window object still exists here, so it was the closing that returned the lease.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // 服务器配置 saved while a window is open: that window keeps its database, the next one
    // loads on the new one.
    void laterWindowLoadsOnTheNewSettings_data() { testsupport::addEngineRows(); }
    void laterWindowLoadsOnTheNewSettings()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        db.connection().execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"));
        Connection other;
        // A second database with its own value, B2, so that the text in a box tells which database
        // the window loaded from.
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("other"), other);
        other.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'B2')"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form11 first(state);
        db.writeConfig(otherTarget);  // what 服务器配置 writes
        Form11 second(state);
        QCOMPARE(second.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("B2"));
        QCOMPARE(first.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("A1"));
        // One lease for each window, although the two windows work on different databases.
        QCOMPARE(state.SharedConnection.leaseCount(), 2);

        // The two windows save different values, so a save that reached the wrong database would
        // show in one of the two row lists.
        first.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("c3"));
        first.save();
        second.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("d4"));
        second.save();
        QCOMPARE(bzRows(db.connection()), QStringList{QStringLiteral("1=c3")});
        QCOMPARE(bzRows(other), QStringList{QStringLiteral("1=d4")});

        // Each closing gives back its own lease; the next window after both uses the new values.
        first.close();
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        second.close();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        Form11 third(state);
        // d4 is what the second window saved in the other database, so the third window, built on
        // the same state, followed the new settings.
        QCOMPARE(third.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("d4"));
        third.close();
    }

    // The row shown was replaced on another counter: nothing is written over the new one.
    void rowReplacedMeanwhile_data() { testsupport::addEngineRows(); }
    void rowReplacedMeanwhile()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, 'A1')"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form11 window(state);
        c.execute(QStringLiteral("DELETE FROM bz"));
        // The new row has another ID, so the row the window loaded, ID 1, is gone and not merely
        // edited.
        c.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (5, '5E')"));
        window.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("77"));
        window.save();
        QVERIFY(boxes.last().text != kSaved);
        QCOMPARE(bzRows(c), QStringList{QStringLiteral("5=5E")});
        // The failed save drops the typed 77 and shows the row that is now in the table, so the
        // user sees the current value before trying again.
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("5E"));
    }
};

QTEST_MAIN(TestCardIdentifierWindow)
#include "test_card_identifier_window.moc"
