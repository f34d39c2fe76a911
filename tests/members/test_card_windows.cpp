// The top-up window and the member password dialog, on a real database (both engines) and the
// simulated card reader.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/exact_figures.h"
#include "common/member_password.h"
#include "members/library_windows.h"
#include "members/member_password_dialog.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "members/top_up_window.h"
#include "platform/ui/window_utilities.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/tab_focus.h"

using namespace mebrin;
using namespace testsupport;
using platform::rf::MifareCard;

namespace {

// Drives the top-up window, the password dialog and the points window with a simulated card, and
// checks the member's balance in mebrin, the rows of hyjl and the recorded message boxes. Each
// test sets up the database through Shop, then a Library, then the message recorder, and puts the
// card on the reader before a window reads it. From there 充值 leads either straight to the top-up
// window or first to the password dialog, depending on the stored password. Library holds the
// state the windows share: pointers to the open windows, the purpose of the password and the
// reader session.
const QString kCard = QStringLiteral("2024101");
const QString kOther = QStringLiteral("2024102");
const QString kReadFailed = QStringLiteral("你可能没有正确放置会员卡，读取会员卡失败！");

double balanceOf(platform::db::Connection &db, const QString &card)
{
    return valueOf(db, QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = ?"), {card}).toDouble();
}

// Counts the rf_beep calls in the trace. The trace goes on growing, so a caller that wants the
// beeps of one step clears it just before that step.
int beeps(const platform::rf::SimulatedReader &reader)
{
    int n = 0;
    for (const auto &call : reader.trace())
        n += call.function == u"rf_beep";
    return n;
}

// The program's settings, one installation with a member whose card lies on the reader.
struct Shop {
    // The order matters: the configuration first, then the rows. kCard starts with balance 50 and
    // 100 points, kOther with 10 and 5, which is where the expected sums of the tests come from,
    // such as 60 for both balances. The operator's name is the one the log rows must carry. With
    // the stored password 529, 充值 opens the top-up window without asking; a test that needs the
    // password dialog passes another one.
    explicit Shop(DbFixture &db, const QString &storedPassword = QStringLiteral("529"))
    {
        db.writeConfig();
        common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("收银员甲"));
        addCardIdentifier(db.connection());
        addMember(db.connection(), kCard, storedPassword, 50, 100);
        addMember(db.connection(), kOther, QStringLiteral("529"), 10, 5, QStringLiteral("王五"));
        card = memberCard(kCard, 0x5A5A0001);
        otherCard = memberCard(kOther, 0x5A5A0002);
    }
    // Placeholders until the constructor body has added the members and assigns their cards. The
    // two cards get different serials, so the reader can tell one from the other.
    MifareCard card = MifareCard::factoryNew(0);
    MifareCard otherCard = MifareCard::factoryNew(0);
};

} // namespace

// The two helpers open the top-up window through the member records window, as a user would. Tests
// of unreadable cards create Form2 themselves instead, because 充值 opens nothing then.
class TestCardWindows : public QObject {
    Q_OBJECT

    // The top-up window as 充值 of the member records window opens it.
    Form2 *openTopUp(Library &state)
    {
        Form1 *records = showMemberRecords(state);
        records->ButtonClick(QStringLiteral("充值"));
        // Null when 充值 opened no top-up window, for instance because the password dialog came
        // first. Callers check the pointer or use a member with the password 529.
        return state.TopUp;
    }
    // The same with the member's card already on the reader.
    Form2 *openTopUpWithCard(Library &state, const MifareCard &card)
    {
        // The card has to be in the field before 充值 is pressed, since the member is read while the
        // window opens.
        readerWith(card);
        return openTopUp(state);
    }

private Q_SLOTS:
    void topUpAddsToTheStoredBalance_data() { addEngineRows(); }
    void topUpAddsToTheStoredBalance()
    {
        TILLORA_DB_FIXTURE(db);
        Shop shop(db);
        Library state;
        // Created before the window opens, so that a message shown during loading is counted too.
        MessageRecorder boxes;
        platform::rf::SimulatedReader &reader = readerWith(shop.card);
        Form2 *window = openTopUp(state);
        QVERIFY(window && window->memberLoaded());
        QVERIFY(platform::ui::isTopmost(window));
        QVERIFY(!state.MemberRecords->isEnabled());
        // The box shows the card's whole block of 16 characters: three zeros, the seven digits of
        // the number and six blanks. The database holds only the digits, 2024101.
        QCOMPARE(child<QLineEdit>(window, "Text5")->text(), QStringLiteral("0002024101      "));
        QCOMPARE(child<QLineEdit>(window, "Text1")->text(), QStringLiteral("张三"));
        QCOMPARE(child<QLineEdit>(window, "Text4")->text(), QStringLiteral("50"));
        QCOMPARE(window->TopUpBalance(), 50.0);
        QVERIFY(!child<QLineEdit>(window, "Text4")->isEnabled());
        QCOMPARE(boxes.count(), 0);

        // The card may leave the reader: the top-up goes to the number shown.
        reader.removeCard();
        child<QLineEdit>(window, "Text7")->setText(QStringLiteral("100"));
        window->ConfirmTopUp();
        QCOMPARE(boxes.last().text, QStringLiteral("充值成功！"));
        QCOMPARE(boxes.last().style, 64);
        QCOMPARE(balanceOf(db.connection(), kCard), 150.0);

        // A card payment at another counter meanwhile is kept.
        db.connection().execute(QStringLiteral("UPDATE mebrin SET 余额 = 余额 - 30 WHERE 卡号 = ?"), {kCard});
        // Text7 still holds 100, so this is a second top-up of the same amount: 150 - 30 + 100 =
        // 220. A window that added to the 150 it had shown would store 250 and lose the payment.
        window->ConfirmTopUp();
        QCOMPARE(balanceOf(db.connection(), kCard), 220.0);
        QCOMPARE(child<QLineEdit>(window, "Text4")->text(), QStringLiteral("220"));
        QCOMPARE(window->TopUpBalance(), 220.0);

        auto log = db.connection().query(QStringLiteral("SELECT 日期, 卡号, 持卡人, 业务, 金额, 操作员 FROM hyjl"));
        // One row for each confirmation. The payment made directly in SQL leaves none. The fields
        // below are read from the first row.
        QCOMPARE(log.recordCount(), 2);
        QCOMPARE(log.value(QStringLiteral("日期")).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(log.value(QStringLiteral("卡号")).toString(), kCard);
        QCOMPARE(log.value(QStringLiteral("持卡人")).toString(), QStringLiteral("张三"));
        QCOMPARE(log.value(QStringLiteral("业务")).toString(), QStringLiteral("充值"));
        QCOMPARE(log.value(QStringLiteral("金额")).toDouble(), 100.0);
        QCOMPARE(log.value(QStringLiteral("操作员")).toString(), QStringLiteral("收银员甲"));
        QCOMPARE(balanceOf(db.connection(), kOther), 10.0);

        // Closing gives the member records window back to the user. It was disabled while the
        // top-up window was open.
        window->close();
        QVERIFY(state.MemberRecords->isEnabled());
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
    }

    // Top-ups add to the cent: no binary residue is stored, shown or logged.
    void topUpsToTheCent_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("times");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("logged");
        for (const QString &engine : engineNames()) {
            const auto row = [&](const char *name) { return qPrintable(QString::fromLatin1(name) + u'/' + engine); };
            // 50 + 3 × 0.1 = 50.3. The shown text is what catches a binary residue, because
            // QCOMPARE on doubles allows a tiny relative difference and would accept one in the
            // balance.
            QTest::newRow(row("0.1 three times")) << engine << "0.1" << 3 << 50.3 << "50.3" << 0.1;
            // The typed trailing zero has no effect on the figure shown: 50.1, not 50.10.
            QTest::newRow(row("0.10 with its decimals")) << engine << "0.10" << 1 << 50.1 << "50.1" << 0.1;
            QTest::newRow(row("cents twice")) << engine << "0.13" << 2 << 50.26 << "50.26" << 0.13;
        }
    }
    void topUpsToTheCent()
    {
        QFETCH(QString, typed);
        QFETCH(int, times);
        QFETCH(double, balance);
        QFETCH(QString, shown);
        QFETCH(double, logged);
        TILLORA_DB_FIXTURE(db);
        Shop shop(db);
        Library state;
        MessageRecorder boxes;
        Form2 *window = openTopUpWithCard(state, shop.card);
        QVERIFY(window && window->memberLoaded());
        child<QLineEdit>(window, "Text7")->setText(typed);
        // The amount is typed once and confirmed several times, so a confirmation must leave Text7
        // as it is.
        for (int i = 0; i < times; ++i)
            window->ConfirmTopUp();
        // One message for each confirmation and none from opening the window.
        QCOMPARE(boxes.count(), times);
        QCOMPARE(balanceOf(db.connection(), kCard), balance);
        QCOMPARE(child<QLineEdit>(window, "Text4")->text(), shown);
        // Each row carries the amount of its own top-up, not a running total: 0.13 twice, not
        // 0.26.
        for (auto log = db.connection().query(QStringLiteral("SELECT 金额 FROM hyjl")); !log.eof(); log.moveNext())
            QCOMPARE(log.value(0).toDouble(), logged);
        window->close();
    }

    // What each typed amount does to a balance of 50: a top-up or correction within bounds, or
    // the window's number message; a correction never takes the balance below 0.
    void amountMustBeANumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("balance");  // after the confirmation; 50 unchanged
        QTest::addColumn<QString>("message");
        const QString done = QStringLiteral("充值成功！");
        const QString number = QStringLiteral("充值金额必须是数字，请重新输入！");
        const QString belowZero = QStringLiteral("充值后的余额不能小于0，也不能超出上限，充值没有完成！");
        const QString range = QStringLiteral("充值金额必须是 -1000000 到 1000000 之间的数字，请重新输入！");
        // Each amount runs on each engine, and the engine name in the row's title tells which one
        // failed.
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("two decimals/%s", e.data()) << engine << "100.00" << 150.0 << done;
            QTest::addRow("negative/%s", e.data()) << engine << "-20" << 30.0 << done;
            QTest::addRow("-5/%s", e.data()) << engine << "-5" << 45.0 << done;
            // 50 - 50 = 0 is still allowed. Against an expected 0.0 the comparison has no
            // tolerance left, so the stored balance must be exactly 0.
            QTest::addRow("the whole balance/%s", e.data()) << engine << "-50" << 0.0 << done;
            // -1000 lies within the bounds for an amount, so it is the resulting balance, 50 -
            // 1000 = -950, that is refused, with a message of its own.
            QTest::addRow("below 0/%s", e.data()) << engine << "-1000" << 50.0 << belowZero;
            QTest::addRow("fraction/%s", e.data()) << engine << "0.1" << 50.1 << done;
            // A third decimal is refused rather than rounded to 0.01 or 0.
            QTest::addRow("0.005/%s", e.data()) << engine << "0.005" << 50.0 << QStringLiteral("充值金额最多只能有两位小数，请重新输入！");
            // The bound itself is accepted, and it limits the amount, not the balance: 1000050 is
            // stored although it is above 1000000. One cent more, in the last row, is refused.
            QTest::addRow("at the bound/%s", e.data()) << engine << "1000000" << 1000050.0 << done;
            // Digits followed by text are refused as a whole; the leading 10 is not taken as the
            // amount.
            QTest::addRow("not a number/%s", e.data()) << engine << "10元" << 50.0 << number;
            QTest::addRow("abc/%s", e.data()) << engine << "abc" << 50.0 << number;
            QTest::addRow("empty/%s", e.data()) << engine << "" << 50.0 << number;
            // Exponent notation and 20 digits count as numbers, so these rows get the message
            // about the range, not the one about typing a number.
            QTest::addRow("1e308/%s", e.data()) << engine << "1e308" << 50.0 << range;
            QTest::addRow("1e16/%s", e.data()) << engine << "1e16" << 50.0 << range;
            QTest::addRow("20 digits/%s", e.data()) << engine << "12345678901234567890" << 50.0 << range;
            QTest::addRow("above the bound/%s", e.data()) << engine << "1000000.01" << 50.0 << range;
        }
    }
    void amountMustBeANumber()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, amount);
        QFETCH(double, balance);
        QFETCH(QString, message);
        Shop shop(db);
        Library state;
        MessageRecorder boxes;
        Form2 *window = openTopUpWithCard(state, shop.card);
        child<QLineEdit>(window, "Text7")->setText(amount);
        window->ConfirmTopUp();
        // The expected message decides the rest: a refusal must leave the balance at 50 and hyjl
        // empty, a success writes one row.
        const bool refused = message != u"充值成功！";
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(balanceOf(db.connection(), kCard), balance);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM hyjl")), refused ? 0 : 1);
        // The logged amount is the change of the balance, sign included: for -20 it is cents(30 -
        // 50) = -20. cents takes off the residue that the subtraction can leave, as in 50.1 - 50.
        if (!refused)
            QCOMPARE(valueOf(db.connection(), QStringLiteral("SELECT 金额 FROM hyjl")).toDouble(), common::cents(balance - 50.0));
    }

    // The number in the box decides who is topped up, even when the card on the reader belongs to
    // someone else: 10 + 5 = 15 for kOther, while kCard stays at 50.
    void editedCardBoxTopsUpThatNumber()
    {
        DbFixture db(QStringLiteral("sqlite"));
        Shop shop(db);
        Library state;
        MessageRecorder boxes;
        Form2 *window = openTopUpWithCard(state, shop.card);
        child<QLineEdit>(window, "Text5")->setText(QStringLiteral("0002024102      "));
        child<QLineEdit>(window, "Text7")->setText(QStringLiteral("5"));
        window->ConfirmTopUp();
        QCOMPARE(balanceOf(db.connection(), kOther), 15.0);
        QCOMPARE(balanceOf(db.connection(), kCard), 50.0);

        // A number that no member has: nothing is written and nothing claims success.
        child<QLineEdit>(window, "Text5")->setText(QStringLiteral("0009999"));
        window->ConfirmTopUp();
        QCOMPARE(boxes.last().text, QStringLiteral("找不到该卡号的会员，充值没有完成！"));
        // The one row is from the successful top-up above; the refused one has added none.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM hyjl")), 1);
    }

    void unreadCardLoadsNoMember_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no card on the reader") << "none";
        QTest::newRow("card of a member reported lost") << "lost";
        QTest::newRow("card of another installation") << "foreign";
    }
    void unreadCardLoadsNoMember()
    {
        QFETCH(QString, situation);
        DbFixture db(QStringLiteral("sqlite"));
        Shop shop(db);
        Library state;
        MessageRecorder boxes;
        // All three cases start from the member's good card and then take one thing away: the
        // card, the member's row, or the card's initialisation for this installation.
        platform::rf::SimulatedReader &reader = readerWith(shop.card);
        if (situation == u"none")
            reader.removeCard();
        else if (situation == u"lost")
            db.connection().execute(QStringLiteral("DELETE FROM mebrin WHERE 卡号 = ?"), {kCard});
        else
            reader.presentCard(MifareCard::factoryNew(0x77));
        auto *window = new Form2(state);  // 充值 itself opens nothing for a card without a member
        // The test stands in for the opener here: the window has to delete itself on close, and
        // state.TopUp has to point to it so that the library finds it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        state.TopUp = window;
        // The message comes from the constructor, as nothing has been pressed yet.
        QCOMPARE(boxes.last().text, kReadFailed);
        QVERIFY(!window->memberLoaded());
        QCOMPARE(child<QLineEdit>(window, "Text1")->text(), QStringLiteral("Vip"));
        QVERIFY(!child<QPushButton>(window, "Command1")->isEnabled());
        child<QLineEdit>(window, "Text7")->setText(QStringLiteral("100"));
        // Called directly, this gets past the disabled button, so the method itself must refuse
        // while no member is loaded.
        window->ConfirmTopUp();
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM hyjl")), 0);
        // With the lost member's row deleted only kOther's 10 remains; otherwise the sum is still
        // 50 + 10 = 60.
        QCOMPARE(db.connection().query(QStringLiteral("SELECT sum(余额) FROM mebrin")).value(0).toDouble(),
                 situation == u"lost" ? 10.0 : 60.0);
    }

    void failedLogRowLeavesTheBalance_data() { addEngineRows(); }
    void failedLogRowLeavesTheBalance()
    {
        TILLORA_DB_FIXTURE(db);
        Shop shop(db);
        Library state;
        MessageRecorder boxes;
        Form2 *window = openTopUpWithCard(state, shop.card);
        // Dropped only after the window has loaded, so that the confirmation is what fails, at its
        // log row. The balance and the log belong together: without the row neither the stored nor
        // the shown balance may move from 50.
        db.connection().execute(QStringLiteral("DROP TABLE hyjl"));
        child<QLineEdit>(window, "Text7")->setText(QStringLiteral("100"));
        window->ConfirmTopUp();
        QCOMPARE(boxes.last().style, 16);
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(balanceOf(db.connection(), kCard), 50.0);
        QCOMPARE(child<QLineEdit>(window, "Text4")->text(), QStringLiteral("50"));
    }

    // Neither window is a dialog, yet Enter presses 确定 and Esc 取消; the top-up without the mouse.
    void enterAndEscInTheCardWindows()
    {
        DbFixture db(QStringLiteral("sqlite"));
        // A password other than 529, so that 充值 asks for it and the keys can be tried in both
        // windows.
        Shop shop(db, common::storedMemberPassword(QStringLiteral("Ab1")));
        Library state;
        MessageRecorder boxes;
        readerWith(shop.card);
        Form1 *records = showMemberRecords(state);
        // Key and focus steps need the active window, so the test waits for it before tabbing to
        // the toolbar button.
        QVERIFY(QTest::qWaitForWindowActive(records));
        auto *toolbar = child<QToolBar>(records, "Toolbar1");
        QWidget *topUpButton = toolbar->widgetForAction(toolbar->findChild<QAction *>(QStringLiteral("充值")));
        QVERIFY(testsupport::tabTo(topUpButton, 30));
        QTest::keyClick(topUpButton, Qt::Key_Return);
        // A QPointer turns null when its object is destroyed, so it can tell a deleted dialog from
        // one that is only hidden.
        QPointer<Form3> dialog = state.PasswordDialog;
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *password = child<QLineEdit>(dialog, "Text1");
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("Ab"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(boxes.last().text, QStringLiteral("密码错误，请重新输入！"));
        // Only the missing character is typed. That makes Ab1 only if the refused text and the
        // cursor were left in place.
        QTest::keyClicks(password, QStringLiteral("1"));
        QTest::keyClick(password, Qt::Key_Return);
        // A closed window is deleted later, not at once, so pending deletions must be processed
        // before the pointer can be seen to be null.
        flushClosedWindows();
        QVERIFY(!dialog);
        Form2 *topUp = state.TopUp;
        QVERIFY(topUp && topUp->memberLoaded());

        auto *amount = child<QLineEdit>(topUp, "Text7");
        QVERIFY(QTest::qWaitForWindowActive(topUp));
        QCOMPARE(topUp->focusWidget(), amount);  // the amount typed at once, not into the card number
        QTest::keyClicks(topUp->focusWidget(), QStringLiteral("25"));
        QTest::keyClick(topUp->focusWidget(), Qt::Key_Return);
        QCOMPARE(boxes.last().text, QStringLiteral("充值成功！"));
        QCOMPARE(balanceOf(db.connection(), kCard), 75.0);
        QTest::keyClick(amount, Qt::Key_Escape);
        flushClosedWindows();
        // Either outcome counts as closed: the window is gone or no longer visible.
        QVERIFY(!state.TopUp || !state.TopUp->isVisible());
        QVERIFY(records->isEnabled());

        // Esc in the password dialog hides it without a word.
        const int shown = boxes.count();
        records->ButtonClick(QStringLiteral("充值"));
        dialog = state.PasswordDialog;
        QVERIFY(dialog && dialog->isVisible());
        QTest::keyClick(child<QLineEdit>(dialog, "Text1"), Qt::Key_Escape);
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(boxes.count(), shown);
    }

    void passwordDialogOpensTheTopUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The password is compared exactly as stored: Ab1 with its blank passes, while a missing
        // blank or another case fails. 529 does not work as a master password for a member who has
        // another one.
        QTest::newRow("as stored, trailing blank included") << "Ab1 " << true;
        QTest::newRow("without the trailing blank") << "Ab1" << false;
        QTest::newRow("other case") << "ab1 " << false;
        QTest::newRow("the default password") << "529" << false;
    }
    void passwordDialogOpensTheTopUp()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        DbFixture db(QStringLiteral("sqlite"));
        Shop shop(db, common::storedMemberPassword(QStringLiteral("Ab1 ")));
        Library state;
        MessageRecorder boxes;
        readerWith(shop.card);
        Form1 *records = showMemberRecords(state);
        records->ButtonClick(QStringLiteral("充值"));
        QPointer<Form3> dialog = state.PasswordDialog;
        QVERIFY(dialog && platform::ui::isTopmost(dialog));
        QVERIFY(!state.TopUp);
        child<QLineEdit>(dialog, "Text1")->setText(typed);
        // One asterisk for each character, the blank included, so four for "Ab1 ".
        QCOMPARE(child<QLineEdit>(dialog, "Text1")->displayText(), QString(typed.size(), u'*'));
        dialog->ConfirmPassword();
        flushClosedWindows();
        if (!accepted) {
            QCOMPARE(boxes.last().text, QStringLiteral("密码错误，请重新输入！"));
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(child<QLineEdit>(dialog, "Text1")->text(), typed);
            QVERIFY(!state.TopUp);
            // The checks below are for an accepted password. After a refusal the dialog stays with
            // the typed text and no top-up window appears.
            return;
        }
        QVERIFY(!dialog);  // unloaded
        QVERIFY(state.TopUp && state.TopUp->memberLoaded());
        // The purpose is used up once the password is accepted. The cast gives both sides the same
        // type, which QCOMPARE needs.
        QCOMPARE(state.PasswordPurpose, qint16(LibraryState::NoPurpose));
        QVERIFY(!records->isEnabled());  // the top-up window is on screen
        // The reader is closed although the top-up window is still open, as the member has already
        // been loaded.
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
    }

    void passwordDialogShowsThePointsOfTheCardOnTheReader_data() { addEngineRows(); }
    void passwordDialogShowsThePointsOfTheCardOnTheReader()
    {
        TILLORA_DB_FIXTURE(db);
        Shop shop(db, common::storedMemberPassword(QStringLiteral("1234")));
        // The two members get different passwords, so the one that is accepted shows whose card
        // was checked.
        db.connection().execute(QStringLiteral("UPDATE mebrin SET 密码 = ? WHERE 卡号 = ?"),
                                {common::storedMemberPassword(QStringLiteral("9999")), kOther});
        Library state;
        MessageRecorder boxes;
        platform::rf::SimulatedReader &reader = readerWith(shop.card);
        Form4 *points = showPoints(state);
        points->ButtonClick(QStringLiteral("读卡"));
        QPointer<Form3> dialog = state.PasswordDialog;
        QVERIFY(dialog);
        QCOMPARE(state.PasswordPurpose, qint16(LibraryState::PointsPurpose));
        QCOMPARE(child<QLineEdit>(points, "Text1")->text(), QStringLiteral("Vip"));  // not yet

        // 取消 hides; the reader stays open.
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("1234"));
        dialog->CancelPassword();
        QVERIFY(dialog && !dialog->isVisible());
        QVERIFY(state.ReaderSession.ReaderHandle() >= 0);

        // The card on the reader at 确定 is the one checked.
        points->ButtonClick(QStringLiteral("读卡"));
        // The hidden dialog is used again, not replaced by a new one, so what it held before must
        // be cleared.
        QCOMPARE(state.PasswordDialog.data(), dialog.data());
        QVERIFY(dialog->isVisible());
        QVERIFY(child<QLineEdit>(dialog, "Text1")->text().isEmpty());  // no typed password is kept
        // The card changes while the dialog is open. 9999 belongs to kOther and would be wrong for
        // the card that was there when 读卡 was pressed. The trace is cleared so that only the beep
        // of the confirmation counts.
        reader.presentCard(shop.otherCard);
        reader.clearTrace();
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("9999"));
        dialog->ConfirmPassword();
        // For the points window the accepted dialog is hidden and kept, while on the way to a
        // top-up it is deleted.
        QVERIFY(dialog && !dialog->isVisible());
        QCOMPARE(beeps(reader), 1);
        QCOMPARE(child<QLineEdit>(points, "Text5")->text(), QStringLiteral("0002024102      "));
        QCOMPARE(child<QLineEdit>(points, "Text1")->text(), QStringLiteral("王五"));
        QCOMPARE(child<QLineEdit>(points, "Text4")->text(), QStringLiteral("5"));

        // The close box unloads it and closes the reader; no member records window appears.
        points->ButtonClick(QStringLiteral("读卡"));
        dialog->close();
        flushClosedWindows();
        QVERIFY(!dialog && !state.MemberRecords);
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
    }

    // 服务器配置 named another database after 积分管理 loaded, and the password dialog first
    // loaded after that: the member is checked where 积分管理 found them.
    void passwordDialogChecksWhereTheAskingWindowLoaded_data() { addEngineRows(); }
    void passwordDialogChecksWhereTheAskingWindowLoaded()
    {
        TILLORA_DB_FIXTURE(db);
        Shop shop(db, common::storedMemberPassword(QStringLiteral("1234")));
        platform::db::Connection other;
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("b"), other);
        addCardIdentifier(other);
        // The same card number with another password and 1 point, so the result shows which
        // database was asked: 1234 and 100 points can only come from the first.
        addMember(other, kCard, common::storedMemberPassword(QStringLiteral("7777")), 1, 1, QStringLiteral("别处"));
        Library state;
        MessageRecorder boxes;
        readerWith(shop.card);
        Form4 *points = showPoints(state);
        // This has to stand between loading the points window and the first 读卡, so that the dialog
        // is created when the configuration already names the other database.
        db.writeConfig(otherTarget);
        points->ButtonClick(QStringLiteral("读卡"));
        QVERIFY(state.PasswordDialog);
        child<QLineEdit>(state.PasswordDialog, "Text1")->setText(QStringLiteral("1234"));
        state.PasswordDialog->ConfirmPassword();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(child<QLineEdit>(points, "Text1")->text(), QStringLiteral("张三"));
        QCOMPARE(child<QLineEdit>(points, "Text4")->text(), QStringLiteral("100"));
    }

    void passwordDialogWithoutAReadableCard()
    {
        DbFixture db(QStringLiteral("sqlite"));
        Shop shop(db, common::storedMemberPassword(QStringLiteral("1234")));
        Library state;
        MessageRecorder boxes;
        platform::rf::SimulatedReader &reader = readerWith(shop.card);
        showPoints(state)->ButtonClick(QStringLiteral("读卡"));
        // The card was readable when the dialog opened but is gone at 确定. The right password is
        // then of no use: the dialog stays open for another try and the points window still shows
        // no member.
        reader.removeCard();
        child<QLineEdit>(state.PasswordDialog, "Text1")->setText(QStringLiteral("1234"));
        state.PasswordDialog->ConfirmPassword();
        QCOMPARE(boxes.last().text, kReadFailed);
        QVERIFY(state.PasswordDialog->isVisible());
        QCOMPARE(child<QLineEdit>(state.Points, "Text1")->text(), QStringLiteral("Vip"));
    }

    // A block that carries no card number is no member's card in any window that reads one,
    // decided before a statement could meet its bytes; not even a member stored without a
    // card number matches it.
    void blocksWithoutACardNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("block");
        QByteArray damaged = common::CardNumberBlock(kCard);
        // In 0002024101 the bytes 3 to 9 hold the card's own digits, so all three changes hit the
        // number. 0xFF and a lone 0x80 are not valid UTF-8, while x is valid text but no digit.
        damaged[4] = char(0xFF);
        damaged[7] = char(0x80);
        damaged[9] = 'x';
        // The right number, but filled up with zero bytes instead of blanks. They are appended as
        // a separate array because a string literal would end at the first of them.
        const QByteArray numberThenNuls = QByteArray("000") + kCard.toLatin1() + QByteArray(6, '\0');
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("16 zero bytes/%s", e.data()) << engine << QByteArray(16, '\0');
            QTest::addRow("16 blanks/%s", e.data()) << engine << QByteArray(16, ' ');
            QTest::addRow("number then zero bytes/%s", e.data()) << engine << numberThenNuls;
            QTest::addRow("three damaged bytes/%s", e.data()) << engine << damaged;
        }
    }
    void blocksWithoutACardNumber()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QByteArray, block);
        QCOMPARE(block.size(), 16);
        Shop shop(db, common::storedMemberPassword(QStringLiteral("1234")));
        addMember(db.connection(), QStringLiteral(""), QStringLiteral("529"), 70, 7, QStringLiteral("无卡号"));
        // A copy of the member's good card with only this block replaced, so a refusal is due to
        // the content of the block and not to the card's key.
        MifareCard card = shop.card;
        card.setBlock(common::kCardNumberBlockIndex, block);
        readerWith(card);
        Library state;
        MessageRecorder boxes;

        auto *topUp = new Form2(state);
        topUp->setAttribute(Qt::WA_DeleteOnClose);
        state.TopUp = topUp;
        QVERIFY(!topUp->memberLoaded());
        QVERIFY(!child<QPushButton>(topUp, "Command1")->isEnabled());
        topUp->close();
        // The first window is gone before the next one reads the card.
        flushClosedWindows();

        Form4 *points = showPoints(state);
        points->ButtonClick(QStringLiteral("读卡"));
        QCOMPARE(child<QLineEdit>(points, "Text1")->text(), QStringLiteral("Vip"));
        QVERIFY(!state.PasswordDialog);

        // Opened directly, because 读卡 does not get as far as the dialog with such a block. Even
        // the right password must not help here.
        Form3 *dialog = showPasswordDialog(state);
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("1234"));
        dialog->ConfirmPassword();
        QVERIFY(dialog->isVisible());

        Form1 *records = showMemberRecords(state);
        // With this card 充值 opens no top-up window, as the pointer was already null after the
        // flush above.
        records->ButtonClick(QStringLiteral("充值"));
        QVERIFY(!state.TopUp);

        QCOMPARE(boxes.count(), 3);  // the failed read of each reading window, and no database error
        for (const auto &box : boxes.calls())
            QCOMPARE(box.text, kReadFailed);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM hyjl")), 0);
    }
};

QTEST_MAIN(TestCardWindows)
#include "test_card_windows.moc"
