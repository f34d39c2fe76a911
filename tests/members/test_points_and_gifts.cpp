// The points window and the gift list window, on a real database (both engines) and the
// simulated card reader.
#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "common/config_settings.h"
#include "members/gift_list_window.h"
#include "members/library_windows.h"
#include "members/member_password_dialog.h"
#include "members/points_window.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace mebrin;
using namespace testsupport;
using platform::ui::ListView;

namespace {

// The bare number, as the member table holds it. The box filled by 读卡 shows the same card with
// zeros in front and blanks behind, so the two forms do not compare equal as text.
const QString kCard = QStringLiteral("2024101");
// One text covers too few points, no stock and a gift no longer found under its name. The message
// therefore does not tell which check refused, and the tests below look at the tables as well.
const QString kNotEnough = QStringLiteral("积分不够或者礼品的数量为零");

// Stock and points are both plain ints, so swapping them compiles without complaint: stock comes
// first here. The connection is a parameter because the test of two counters also calls this on a
// second connection.
void addGift(platform::db::Connection &db, const QString &name, int stock, int points)
{
    db.execute(QStringLiteral("INSERT INTO lpgl (名称, 数量, 积分) VALUES (?, ?, ?)"), {name, stock, points});
}

// Reads the stored points of the kCard member, not the box in the window, so a test can tell what
// was saved from what is merely displayed.
qint64 pointsOf(platform::db::Connection &db)
{
    return valueOf(db, QStringLiteral("SELECT 积分 FROM mebrin WHERE 卡号 = ?"), {kCard}).toLongLong();
}

// Finds the gift by its exact name. A test that renames the gift has to read the stock without
// this helper.
qint64 stockOf(platform::db::Connection &db, const QString &gift)
{
    return valueOf(db, QStringLiteral("SELECT 数量 FROM lpgl WHERE 名称 = ?"), {gift}).toLongLong();
}

// A member with points whose card lies on the reader, and the gifts.
void openShop(DbFixture &db, int points)
{
    db.writeConfig();
    // The exchange log is expected to carry this operator name in 操作员, so the setting has to be in
    // place before the exchange is made.
    common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("收银员甲"));
    addCardIdentifier(db.connection());
    addMember(db.connection(), kCard, QStringLiteral("529"), 0, points);
    // The card stays on the simulated reader until a test installs another reader, so 读卡 can be
    // pressed without further preparation.
    readerWith(memberCard(kCard));
}

// The same shop with one gift: two 茶杯 at 30 points.
void openShopWithCup(DbFixture &db, int points)
{
    openShop(db, points);
    addGift(db.connection(), QStringLiteral("茶杯"), 2, 30);
}

// The points window with the member read and the first gift line selected.
Form4 *pointsWindowReady(Library &state)
{
    Form4 *window = showPoints(state);
    window->ButtonClick(QStringLiteral("读卡"));
    auto *list = child<ListView>(window, "ListView1");
    // Some tests open the shop without any gift. The list is then empty, topLevelItem(0) gives
    // null and no line becomes current, which is enough for tests that do not exchange anything.
    list->setCurrentItem(list->topLevelItem(0));
    return window;
}

// The gift list window adding 茶杯 with the typed stock and price, not saved yet.
Form5 *addingCup(Library &state, const QString &stock, const QString &price)
{
    // 增加 has to come before the boxes are filled: it puts the window into Adding, the mode in
    // which 保存 inserts a gift. The caller gets the window still in that mode.
    Form5 *window = showGiftList(state);
    window->ButtonClick(QStringLiteral("增加"));
    child<QLineEdit>(window, "Text1")->setText(QStringLiteral("茶杯"));
    child<QLineEdit>(window, "Text2")->setText(stock);
    child<QLineEdit>(window, "Text3")->setText(price);
    return window;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row supplied by the slot of the same
// name ending in _data. Every test builds its own database fixture, Library and message recorder,
// so nothing stored by one row is expected by the next. The engine column is not fetched in the
// test bodies; the database comes from TILLORA_DB_FIXTURE.
class TestPointsAndGifts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exchangeTakesPointsAndStock_data() { addEngineRows(); }
    void exchangeTakesPointsAndStock()
    {
        // The fixture is declared before the Library because locals are destroyed in reverse
        // order: the database has to outlive the state that holds connections to it.
        TILLORA_DB_FIXTURE(db);
        openShopWithCup(db, 100);
        Library state;
        MessageRecorder boxes;
        // The window is opened directly instead of through pointsWindowReady, since the first
        // checks need the state before any card has been read.
        Form4 *window = showPoints(state);
        QVERIFY(!platform::ui::isTopmost(window));
        auto *list = child<ListView>(window, "ListView1");
        auto *points = child<QLineEdit>(window, "Text4");
        // The list shows line number, name, price and stock in columns 0 to 3. Price stands before
        // stock here, the reverse of the argument order of addGift.
        QCOMPARE(list->columnHeaderText(1), QStringLiteral("名称"));
        QCOMPARE(list->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(list->cellText(0, 2), QStringLiteral("30"));
        QCOMPARE(list->cellText(0, 3), QStringLiteral("2"));

        // Before a card is read the member commands do nothing.
        list->setCurrentItem(list->topLevelItem(0));
        // A gift line is already selected, so the missing card is the one reason left for doing
        // nothing. Counting the boxes also catches a command that refuses with a message instead
        // of staying silent.
        for (const char *key : {"积分兑换", "积分修改", "保存"})
            window->ButtonClick(QString::fromUtf8(key));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!points->isEnabled());

        window->ButtonClick(QStringLiteral("读卡"));
        QCOMPARE(child<QLineEdit>(window, "Text5")->text(), QStringLiteral("0002024101      "));
        QCOMPARE(points->text(), QStringLiteral("100"));
        // Reading the card must leave no password request pending, as the exchange that follows is
        // expected to go through at once.
        QCOMPARE(state.PasswordPurpose, qint16(LibraryState::NoPurpose));

        // One exchange takes 30 from 100 points and one piece from a stock of 2. The new values 70
        // and 1 must appear both in the window and in the tables, because the window is updated
        // without being opened again.
        window->ButtonClick(QStringLiteral("积分兑换"));
        QCOMPARE(boxes.last().text, QStringLiteral("兑换成功"));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(points->text(), QStringLiteral("70"));
        QCOMPARE(list->cellText(0, 3), QStringLiteral("1"));
        QCOMPARE(pointsOf(db.connection()), 70);
        QCOMPARE(stockOf(db.connection(), QStringLiteral("茶杯")), 1);
        // The log keeps the member and the gift as text, with one piece and the price paid. 积分 is
        // thus 30, not the 70 points left.
        auto log = db.connection().query(QStringLiteral("SELECT 日期, 卡号, 姓名, 礼品, 数量, 积分, 操作员 FROM lpdhjr"));
        QCOMPARE(log.recordCount(), 1);
        QCOMPARE(log.value(QStringLiteral("日期")).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(log.value(QStringLiteral("卡号")).toString(), kCard);
        QCOMPARE(log.value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
        QCOMPARE(log.value(QStringLiteral("礼品")).toString(), QStringLiteral("茶杯"));
        QCOMPARE(log.value(QStringLiteral("数量")).toLongLong(), 1);
        QCOMPARE(log.value(QStringLiteral("积分")).toLongLong(), 30);
        QCOMPARE(log.value(QStringLiteral("操作员")).toString(), QStringLiteral("收银员甲"));

        // The shown stock runs out without the table being read again.
        window->ButtonClick(QStringLiteral("积分兑换"));
        // The second exchange leaves 40 points and no stock. The third could still pay the price
        // of 30, so its refusal comes from the stock alone.
        QCOMPARE(list->cellText(0, 3), QStringLiteral("0"));
        window->ButtonClick(QStringLiteral("积分兑换"));
        QCOMPARE(boxes.last().text, kNotEnough);
        QCOMPARE(boxes.last().title, QStringLiteral("mebrin"));
        QCOMPARE(boxes.last().style, 0);
        QCOMPARE(pointsOf(db.connection()), 40);
        // Two exchanges succeeded and one was refused, so two log rows show that a refusal writes
        // none.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpdhjr")), 2);
    }

    // Each refused row breaks one condition and leaves the others satisfied, so a check dropped
    // from the exchange makes a particular row fail.
    void exchangeNeedsEnoughPointsAndStock_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("points");  // the member's
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("stock");
        QTest::addColumn<QString>("elsewhere");  // a change at another counter after the window read
        QTest::addColumn<bool>("exchanged");
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            // The comparison includes equality: 30 points pay a price of 30 and leave 0, while the
            // next row, with 29, is one point short.
            QTest::addRow("price equal to the points/%s", e.data()) << engine << 30 << 30 << 5 << "" << true;
            QTest::addRow("price above the points/%s", e.data()) << engine << 29 << 30 << 5 << "" << false;
            QTest::addRow("out of stock/%s", e.data()) << engine << 100 << 30 << 0 << "" << false;
            // The window still shows 100 points while the table holds 10. An exchange that trusted
            // the box would pass and store 70.
            QTest::addRow("points spent meanwhile/%s", e.data())
                << engine << 100 << 30 << 5 << "UPDATE mebrin SET 积分 = 10" << false;
            // The list still shows one piece, but the table has none left. Taking the stock down
            // without checking it in the database would bring it to -1.
            QTest::addRow("last piece taken meanwhile/%s", e.data())
                << engine << 100 << 30 << 1 << "UPDATE lpgl SET 数量 = 0" << false;
            // Stock and points would both suffice here. The refusal shows that the gift must still
            // exist under the name the window displays.
            QTest::addRow("gift renamed meanwhile/%s", e.data())
                << engine << 100 << 30 << 5 << "UPDATE lpgl SET 名称 = '水杯'" << false;
            // The price comes off the stored points: 500 - 30 gives 470. Working from the 100 in
            // the window would store 70 and lose the points added elsewhere.
            QTest::addRow("points added meanwhile count/%s", e.data())
                << engine << 100 << 30 << 5 << "UPDATE mebrin SET 积分 = 500" << true;
        }
    }
    void exchangeNeedsEnoughPointsAndStock()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(int, points);
        QFETCH(int, price);
        QFETCH(int, stock);
        QFETCH(QString, elsewhere);
        QFETCH(bool, exchanged);
        openShop(db, points);
        addGift(db.connection(), QStringLiteral("茶杯"), stock, price);
        Library state;
        MessageRecorder boxes;
        Form4 *window = pointsWindowReady(state);
        if (!elsewhere.isEmpty())
            db.connection().execute(elsewhere);
        // Both values are taken after the change at the other counter. A refusal must leave that
        // change as it is, so 10 points stay 10 rather than going back to 100.
        const qint64 pointsBefore = pointsOf(db.connection());
        // There is no name condition because one row renames the gift. The table holds a single
        // gift, so the query still finds the right one.
        const qint64 stockBefore = valueOf(db.connection(), QStringLiteral("SELECT 数量 FROM lpgl")).toLongLong();

        window->ButtonClick(QStringLiteral("积分兑换"));
        QCOMPARE(boxes.last().text, exchanged ? QStringLiteral("兑换成功") : kNotEnough);
        QCOMPARE(pointsOf(db.connection()), exchanged ? pointsBefore - price : pointsBefore);
        QCOMPARE(valueOf(db.connection(), QStringLiteral("SELECT 数量 FROM lpgl")).toLongLong(),
                 exchanged ? stockBefore - 1 : stockBefore);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpdhjr")), exchanged ? 1 : 0);
        // Where the points changed meanwhile, the box must move to the value from the table as
        // well, 470 in the last row, and not to its own old number less the price.
        if (exchanged)
            QCOMPARE(child<QLineEdit>(window, "Text4")->text(), QString::number(pointsBefore - price));
    }

    void pointsCorrection_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");  // -1: refused, the points stay 100
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            // The blanks around the number are dropped before it is checked, so this row stores
            // 250.
            QTest::addRow("whole number/%s", e.data()) << engine << " 250 " << 250;
            // Zero is a valid total, which is why refusal is marked with -1 in the stored column
            // and not with 0.
            QTest::addRow("zero/%s", e.data()) << engine << "0" << 0;
            QTest::addRow("not a number/%s", e.data()) << engine << "abc" << -1;
            QTest::addRow("fraction/%s", e.data()) << engine << "2.5" << -1;
            // 40000 is above 32767, the largest signed 16-bit value. It must be refused with the
            // range message, not wrapped round to a negative total.
            QTest::addRow("beyond 16 bits/%s", e.data()) << engine << "40000" << -1;
        }
    }
    void pointsCorrection()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        openShop(db, 100);
        Library state;
        MessageRecorder boxes;
        Form4 *window = pointsWindowReady(state);
        auto *points = child<QLineEdit>(window, "Text4");
        // 积分修改 itself stores nothing: it opens the box and explains what to do. The typed value
        // reaches the table with 保存.
        window->ButtonClick(QStringLiteral("积分修改"));
        QCOMPARE(boxes.last().text, QStringLiteral("在积分栏直接修改积分，然后点击保存！"));
        QCOMPARE(boxes.last().title, QStringLiteral("mebrin"));
        QVERIFY(points->isEnabled() && window->pointsEditing());
        points->setText(typed);
        window->ButtonClick(QStringLiteral("保存"));
        // After a refusal the window stays in editing, so the typed value can be corrected and
        // saved again. The checks further down belong to a successful save.
        if (stored < 0) {
            QCOMPARE(boxes.last().text, QStringLiteral("积分必须是-32768到32767之间的整数！"));
            QVERIFY(window->pointsEditing());
            QCOMPARE(pointsOf(db.connection()), 100);
            return;
        }
        QCOMPARE(boxes.last().text, QStringLiteral("积分修改成功"));
        QCOMPARE(boxes.last().style, 0);
        QVERIFY(!window->pointsEditing());
        QCOMPARE(pointsOf(db.connection()), stored);
        // The recorder is emptied first, so that a count of zero proves the second 保存 is silent
        // and does not report another success.
        boxes.clear();
        window->ButtonClick(QStringLiteral("保存"));  // not editing any more
        QCOMPARE(boxes.count(), 0);
    }

    // Points edited after 积分修改 but not saved are what the member has: the exchange pays
    // with them and stores them less the price.
    // Edited points that 保存 refuses are refused here as well, never rounded to whole points.
    void exchangeCountsEditedPoints_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("whole/%s", e.data()) << engine << "50";
            // Both this text and the next could be read as a number, 51 after rounding and exactly
            // 50. They are refused because the points box takes a plain whole number.
            QTest::addRow("fraction/%s", e.data()) << engine << "50.6";
            QTest::addRow("exponent/%s", e.data()) << engine << "5e1";
        }
    }
    void exchangeCountsEditedPoints()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, typed);
        // The member starts with 10 points against a price of 30. Any exchange that succeeds must
        // therefore have counted the edited value.
        openShopWithCup(db, 10);
        Library state;
        MessageRecorder boxes;
        Form4 *window = pointsWindowReady(state);
        auto *points = child<QLineEdit>(window, "Text4");
        window->ButtonClick(QStringLiteral("积分兑换"));
        QCOMPARE(boxes.last().text, kNotEnough);
        window->ButtonClick(QStringLiteral("积分修改"));
        points->setText(typed);
        window->ButtonClick(QStringLiteral("积分兑换"));
        // For the refused texts the points, the stock and the log must all be untouched, so the
        // check has to come before any of the three is written.
        if (typed != u"50") {
            QCOMPARE(boxes.last().text, QStringLiteral("积分必须是-32768到32767之间的整数！"));
            QCOMPARE(pointsOf(db.connection()), 10);
            QCOMPARE(stockOf(db.connection(), QStringLiteral("茶杯")), 2);
            QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpdhjr")), 0);
            return;
        }
        QCOMPARE(boxes.last().text, QStringLiteral("兑换成功"));
        // 50 typed points less the price of 30 leave 20. Subtracting from the stored 10 would have
        // given -20.
        QCOMPARE(points->text(), QStringLiteral("20"));
        QCOMPARE(pointsOf(db.connection()), 20);
        QCOMPARE(stockOf(db.connection(), QStringLiteral("茶杯")), 1);
    }

    void unreadCardLeavesTheBoxes()
    {
        // This test has no data slot and so no engine column, which is why it names its engine
        // itself.
        DbFixture db(QStringLiteral("sqlite"));
        openShop(db, 100);
        Library state;
        MessageRecorder boxes;
        Form4 *window = pointsWindowReady(state);
        // The reader is emptied after a member has been loaded. The failed read must keep that
        // member in the boxes and must not open the password dialog.
        platform::rf::installSimulatedReader();  // no card
        window->ButtonClick(QStringLiteral("读卡"));
        QCOMPARE(boxes.last().text, QStringLiteral("你可能没有正确放置会员卡，读取会员卡失败！"));
        QCOMPARE(child<QLineEdit>(window, "Text1")->text(), QStringLiteral("张三"));
        QVERIFY(!state.PasswordDialog);
    }

    void giftListComesAndGoesWhileThePointsWindowWaits_data() { addEngineRows(); }
    void giftListComesAndGoesWhileThePointsWindowWaits()
    {
        TILLORA_DB_FIXTURE(db);
        openShopWithCup(db, 100);
        Library state;
        MessageRecorder boxes;
        Form4 *window = pointsWindowReady(state);
        window->ButtonClick(QStringLiteral("礼品管理"));
        QVERIFY(!window->isVisible());
        QVERIFY(state.GiftList && state.GiftList->isVisible());
        // The hidden points window and the gift list each hold one lease on the shared connection.
        QCOMPARE(state.SharedConnection.leaseCount(), 2);
        // A gift added there is offered here when the points window comes back.
        state.GiftList->ButtonClick(QStringLiteral("增加"));
        child<QLineEdit>(state.GiftList, "Text1")->setText(QStringLiteral("雨伞"));
        child<QLineEdit>(state.GiftList, "Text2")->setText(QStringLiteral("3"));
        child<QLineEdit>(state.GiftList, "Text3")->setText(QStringLiteral("80"));
        state.GiftList->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        state.GiftList->ButtonClick(QStringLiteral("退出"));
        // The closed window is expected to be gone, and its lease returned, only once
        // flushClosedWindows has run, so the checks come after it.
        flushClosedWindows();
        QVERIFY(!state.GiftList);
        QCOMPARE(state.SharedConnection.leaseCount(), 1);  // the hidden points window keeps its share

        // The false result goes with showing the window that already exists: state.Points must
        // still be the same object, with its member loaded, and not a new empty window.
        QCOMPARE(jfgl(state, true), false);
        QCOMPARE(state.Points.data(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(child<QLineEdit>(window, "Text1")->text(), QStringLiteral("张三"));
        auto *list = child<ListView>(window, "ListView1");
        // The gifts are read again on return, since the added one appears, yet the selected line
        // survives. The exchange below relies on that selection and on the card read earlier.
        QCOMPARE(list->listItemCount(), 2);
        QCOMPARE(list->cellText(1, 1), QStringLiteral("雨伞"));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));  // the gift picked before
        window->ButtonClick(QStringLiteral("积分兑换"));
        QCOMPARE(boxes.last().text, QStringLiteral("兑换成功"));
        window->ButtonClick(QStringLiteral("退出"));
        flushClosedWindows();
        QVERIFY(!state.Points);
        // Leaving the last window must return the remaining lease and close the reader, whose
        // handle is -1 when it is not open.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
    }

    void giftListKeepsNamesUnique_data() { addEngineRows(); }
    void giftListKeepsNamesUnique()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Library state;
        MessageRecorder boxes;
        Form5 *window = showGiftList(state);
        auto *list = child<ListView>(window, "ListView1");
        QLineEdit *name = child<QLineEdit>(window, "Text1");
        QLineEdit *stock = child<QLineEdit>(window, "Text2");
        QLineEdit *price = child<QLineEdit>(window, "Text3");
        const auto fill = [&](const QString &n, const QString &s, const QString &p) {
            name->setText(n);
            stock->setText(s);
            price->setText(p);
        };
        // Finds a line by its name, so the checks do not depend on the order of the gifts after a
        // reload. It returns null when no line has that name.
        const auto lineNamed = [&](const QString &n) -> QTreeWidgetItem * {
            for (int row = 0; row < list->listItemCount(); ++row)
                if (list->cellText(row, 1) == n)
                    return list->topLevelItem(row);
            return nullptr;
        };
        QVERIFY(!name->isEnabled() && !child<QAction>(window, "修改")->isEnabled());
        QCOMPARE(list->listItemCount(), 0);

        window->ButtonClick(QStringLiteral("增加"));
        QCOMPARE(window->EditMode(), Form5::Adding);
        // The surrounding blanks are removed on saving: the list shows 茶杯 afterwards.
        fill(QStringLiteral(" 茶杯 "), QStringLiteral("10"), QStringLiteral("50"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        QCOMPARE(window->EditMode(), Form5::Resting);
        QVERIFY(name->text().isEmpty() && !name->isEnabled());
        QCOMPARE(list->listItemCount(), 1);
        QCOMPARE(list->cellText(0, 1), QStringLiteral("茶杯"));

        // Blanks around a name do not make it another gift; the typed values stay.
        window->ButtonClick(QStringLiteral("增加"));
        fill(QStringLiteral("茶杯  "), QStringLiteral("1"), QStringLiteral("1"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("名称不能重复，请重新输入"));
        QCOMPARE(window->EditMode(), Form5::Adding);
        QCOMPARE(name->text(), QStringLiteral("茶杯  "));

        // An empty box: nothing written, no message, back at rest.
        boxes.clear();
        // The refused save left the window in Adding, so the boxes can be filled without pressing
        // 增加 again. The empty stock then ends the adding, and the next attempt has to start with
        // 增加.
        fill(QStringLiteral("O'Brien 杯"), QString(), QStringLiteral("5"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(window->EditMode(), Form5::Resting);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl")), 1);

        window->ButtonClick(QStringLiteral("增加"));
        // The apostrophe would end a quoted SQL string early if the name were pasted into the
        // statement. The row must be found under exactly this name.
        fill(QStringLiteral("O'Brien 杯"), QStringLiteral("3"), QStringLiteral("5"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl WHERE 名称 = ?"), {QStringLiteral("O'Brien 杯")}), 1);

        // A change may keep the gift's own name, not take another's.
        window->SelectGiftLine(lineNamed(QStringLiteral("茶杯")));
        QCOMPARE(stock->text(), QStringLiteral("10"));
        QVERIFY(window->SelectedGiftId() > 0);
        window->ButtonClick(QStringLiteral("修改"));
        QCOMPARE(window->focusWidget(), name);  // typing starts at once
        stock->setText(QStringLiteral("8"));
        // The name is unchanged, so the duplicate check has to leave out the row being edited, or
        // no gift could have its stock corrected.
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        QCOMPARE(stockOf(db.connection(), QStringLiteral("茶杯")), 8);
        window->SelectGiftLine(lineNamed(QStringLiteral("茶杯")));
        window->ButtonClick(QStringLiteral("修改"));
        name->setText(QStringLiteral("O'Brien 杯"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("名称不能重复，请重新输入"));
        // A refused change stays in Changing with the stored row untouched, so 茶杯 is still found
        // under its old name.
        QCOMPARE(window->EditMode(), Form5::Changing);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl WHERE 名称 = '茶杯'")), 1);
    }

    // Two counters adding one gift name at the same moment: the later one is told, and one
    // row is stored.
    void giftNameAddedAtOnceIsStoredOnce_data() { addEngineRows(); }
    void giftNameAddedAtOnceIsStoredOnce()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Library state;
        MessageRecorder boxes;
        Form5 *window = addingCup(state, QStringLiteral("1"), QStringLiteral("5"));

        // The other counter's row is written but not committed when this one saves.
        testsupport::OtherCounterWrite other(db.target(), [](platform::db::Connection &second) {
            // The row is written through a connection of its own, as a second counter would do it.
            addGift(second, QStringLiteral("茶杯"), 2, 5);
        });
        // A lookup made before the insert may not see a row that is not yet committed. The
        // duplicate must therefore also be recognised when the insert itself collides, and be
        // reported like any other repeated name.
        window->ButtonClick(QStringLiteral("保存"));
        // The other write is finished and its result examined before anything else is judged. Had
        // it failed, the single row counted below could be this window's own.
        const QString otherFailure = other.finish();
        QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
        QCOMPARE(boxes.last().text, QStringLiteral("名称不能重复，请重新输入"));
        QCOMPARE(window->EditMode(), Form5::Adding);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl WHERE 名称 = ?"), {QStringLiteral("茶杯")}), 1);
    }

    void giftNumbersAreWholeAndNotNegative_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // Text that is not a whole number and a whole number outside the range get different
        // messages, and each names the box at fault.
        const QString added = QStringLiteral("添加成功");
        const QString stockRange = QStringLiteral("数量必须是 0 到 2147483647 之间的整数，请重新输入！");
        const QString pointsRange = QStringLiteral("积分必须是 0 到 32767 之间的整数，请重新输入！");
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("whole numbers/%s", e.data()) << engine << " 3 " << "0" << added;
            QTest::addRow("text/%s", e.data()) << engine << "三" << "5" << QStringLiteral("数量必须是整数，请重新输入！");
            QTest::addRow("fraction/%s", e.data()) << engine << "3" << "2.5" << QStringLiteral("积分必须是整数，请重新输入！");
            QTest::addRow("negative price/%s", e.data()) << engine << "3" << "-5" << pointsRange;
            QTest::addRow("largest stock/%s", e.data()) << engine << "2147483647" << "1" << added;
            // One more than the largest 32-bit value in the row above, so the two rows together
            // fix the upper limit.
            QTest::addRow("stock past 32 bits/%s", e.data()) << engine << "2147483648" << "1" << stockRange;
            // This number does not even fit a signed 64-bit integer. It must still count as a
            // whole number out of range, not as text that could not be read.
            QTest::addRow("price of 20 digits/%s", e.data()) << engine << "1" << "12345678901234567890" << pointsRange;
            // Here 1e16 counts as a whole number that is too large, so the answer is the range
            // message and not the one for text.
            QTest::addRow("exponent/%s", e.data()) << engine << "1e16" << "1" << stockRange;
            // Full-width digits count as digits in Unicode, but the box does not accept them as a
            // number.
            QTest::addRow("full-width digits/%s", e.data()) << engine << "１２" << "1" << QStringLiteral("数量必须是整数，请重新输入！");
        }
    }
    void giftNumbersAreWholeAndNotNegative()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, stock);
        QFETCH(QString, price);
        QFETCH(QString, message);
        // Success is derived from the expected message, so the rows need no separate column for
        // it. A refused save must store nothing and stay in Adding.
        const bool stored = message == u"添加成功";
        db.writeConfig();
        Library state;
        MessageRecorder boxes;
        Form5 *window = addingCup(state, stock, price);
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl")), stored ? 1 : 0);
        QCOMPARE(window->EditMode(), stored ? Form5::Resting : Form5::Adding);
    }

    void giftDeleteWaitsForSave_data() { addEngineRows(); }
    void giftDeleteWaitsForSave()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addGift(db.connection(), QStringLiteral("茶杯"), 2, 30);
        // An old exchange of this gift goes into the log beforehand, so the last check can show
        // that deleting the gift leaves its history alone.
        db.connection().execute(QStringLiteral("INSERT INTO lpdhjr (日期, 卡号, 姓名, 礼品, 数量, 积分, 操作员) "
                                               "VALUES ('2024-01-02', '2024101', '张三', '茶杯', 1, 30, '甲')"));
        Library state;
        MessageRecorder boxes;
        Form5 *window = showGiftList(state);
        auto *list = child<ListView>(window, "ListView1");
        window->ButtonClick(QStringLiteral("删除"));
        QCOMPARE(boxes.last().text, QStringLiteral("请选择要删除的商品！"));

        window->SelectGiftLine(list->topLevelItem(0));
        window->ButtonClick(QStringLiteral("删除"));  // answered OK, not Yes
        QCOMPARE(boxes.last().text, QStringLiteral("你真的确定删除选定的礼品吗？"));
        QCOMPARE(boxes.last().style, 4 + 256);  // 否 is the default: one Enter deletes nothing
        QCOMPARE(window->EditMode(), Form5::Resting);
        QCOMPARE(list->listItemCount(), 1);

        // The answer is set before the press because the question appears during ButtonClick.
        boxes.answerNext(platform::ui::Yes);
        window->ButtonClick(QStringLiteral("删除"));
        QCOMPARE(window->EditMode(), Form5::Deleting);
        // 删除 takes the line off the list and switches to Deleting, while the row stays in the
        // table. Closing without 保存 drops the deletion, as the count of 1 shows.
        QCOMPARE(list->listItemCount(), 0);
        window->close();
        flushClosedWindows();
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl")), 1);
        QCOMPARE(state.SharedConnection.leaseCount(), 0);

        // The old window is gone after the flush, so both the window and the list pointer have to
        // be fetched again before use.
        window = showGiftList(state);
        list = child<ListView>(window, "ListView1");
        window->SelectGiftLine(list->topLevelItem(0));
        boxes.answerNext(platform::ui::Yes);
        window->ButtonClick(QStringLiteral("删除"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpgl")), 0);

        // A gift deleted on another counter: 修改 and 删除 say so instead of a success.
        db.connection().execute(QStringLiteral("INSERT INTO lpgl (名称, 数量, 积分) VALUES ('茶壶', 2, 30)"));
        window->close();
        flushClosedWindows();
        window = showGiftList(state);
        list = child<ListView>(window, "ListView1");
        window->SelectGiftLine(list->topLevelItem(0));
        window->ButtonClick(QStringLiteral("修改"));
        // The row disappears between 修改 and 保存, so the update finds nothing to change. That must
        // be reported, or the user would believe the change was stored.
        db.connection().execute(QStringLiteral("DELETE FROM lpgl"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除，修改没有保存。"));
        // The gift is put back for the deletion case, and the window is opened anew so that its
        // list contains the new row.
        db.connection().execute(QStringLiteral("INSERT INTO lpgl (名称, 数量, 积分) VALUES ('茶壶', 2, 30)"));
        window->close();
        flushClosedWindows();
        window = showGiftList(state);
        list = child<ListView>(window, "ListView1");
        window->SelectGiftLine(list->topLevelItem(0));
        boxes.answerNext(platform::ui::Yes);
        window->ButtonClick(QStringLiteral("删除"));
        // The same gap for a deletion: the row is already gone at 保存, and the user is told so
        // although the outcome is the one wanted.
        db.connection().execute(QStringLiteral("DELETE FROM lpgl"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除。"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM lpdhjr WHERE 礼品 = '茶杯'")), 1);
    }
};

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPointsAndGifts)
#include "test_points_and_gifts.moc"
