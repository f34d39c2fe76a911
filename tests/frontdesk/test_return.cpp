// Returns of sold lines from the sales line list, on a real database (both engines) and the
// simulated card reader, and the return receipt they print.
#include <QDateTime>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/movement_tables.h"
#include "frontdesk/library_state.h"
#include "frontdesk/return_receipt.h"
#include "frontdesk/sales_lines_window.h"
#include "frontdesk/settlement.h"
#include "platform/printer/recording_surface.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/simulated_reader.h"
#include "tests/frontdesk/test_report_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/printed_pdf.h"

using namespace tilvex;
using namespace reporttest;
using platform::rf::MifareCard;
using testsupport::MessageRecorder;

namespace {

// Fixed once for the whole run, so the sales stored as today's and the dates expected in return
// lines agree.
const QDate kToday = QDate::currentDate();
// Goes into both the card's key and the installation row. The two must match, or the key built
// from the database would not open the simulated card.
const QString kIdentifier = QStringLiteral("A1");
const QString kCardNumber = QStringLiteral("2024121512345");
const QString kConfirm = QStringLiteral("你是否要进行退货操作？");
const QString kPlaceCard = QStringLiteral("请正确放置你的会员卡！");
const QString kDone = QStringLiteral("退货操作成功！");
const QString kReturnedBefore = QStringLiteral("该单已经退过货了，不能进行多次退货操作！");
const QString kWrongCard = QStringLiteral("会员卡号不对，请放置正确的会员卡！");

// A card of this installation that carries number.
MifareCard memberCard(const QString &number, quint32 serial = 0x11223344)
{
    // Starts from a blank card and changes only the two blocks the desk needs. Cards with
    // different numbers share the default serial unless a test passes another, so here the number
    // tells them apart.
    MifareCard card = MifareCard::factoryNew(serial);
    // Takes the value out of the optional without asking, which is fine for the fixed identifier
    // above; an identifier that gives no key would be undefined behaviour here.
    const QByteArray key = *common::BuildCardKey(kIdentifier);
    // Block 23 is the last of sector 5, which covers blocks 20 to 23, and so holds the keys for
    // the number block 20. The same key is set as both A and B, so either way of logging in works.
    card.setBlock(23, MifareCard::trailer(key, {0, 0, 0, 1}, 0, key));
    card.setBlock(20, common::CardNumberBlock(number));
    return card;
}

// The number as a sale line stores it: the text of the card block without blanks at the ends.
// 20241215123 becomes 00020241215123, its two closing blanks trimmed.
QString blockText(const QString &number) { return QString::fromLatin1(common::CardNumberBlock(number)).trimmed(); }

// Has to run before a window is built. The operator set here, 王五, differs from the 张三 of the
// stored sales, so the tests can tell who made the return from who made the sale.
void configure(const testsupport::DbFixture &db)
{
    db.writeConfig();
    common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("王五"));
    common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), QStringLiteral("东街便利店"));
    common::writeSetting(QStringLiteral("why"), QStringLiteral("why"), QStringLiteral("欢迎光临，谢谢惠顾！"));
    // Printer 0 by default; missingReceiptPrinterIsReported overwrites it afterwards.
    common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("0"));
}

// The member row keeps the plain number, while sale lines carry the longer text of the card block.
// The return has to connect the two.
void addMember(platform::db::Connection &db, const QString &number, double balance, int points)
{
    db.execute(QStringLiteral("INSERT INTO mebrin (日期, 卡号, 姓名, 余额, 积分) VALUES ('2024-01-01', ?, '李四', ?, ?)"),
               {number, balance, points});
}

void addInstallation(platform::db::Connection &db)
{
    db.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, ?)"), {kIdentifier});
}

// A member-card sale of one line per amount, each carrying the sale's points.
void addCardSale(platform::db::Connection &db, const QString &saleNo, const QString &number,
                 const QList<double> &amounts, int points)
{
    // There are three names, so a sale made here can have at most three amounts.
    const QString names[] = {QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("薯片")};
    for (int i = 0; i < amounts.size(); ++i)
        addSaleLine(db, {kToday, saleNo, names[i], amounts[i], 1, amounts[i], QStringLiteral("会员卡"), blockText(number),
                         points, 1, QStringLiteral("否")});
}

// Ordered by name, not by time of sale. That gives the same order on both engines but does not
// tell which line was sold first, so callers expect the same flag for all lines.
QStringList flags(platform::db::Connection &db, const QString &saleNo)
{
    QStringList all;
    for (auto rows = db.query(QStringLiteral("SELECT 标志 FROM yyrbbmx WHERE 单号 = ? ORDER BY 品名"), {saleNo});
         !rows.eof(); rows.moveNext())
        all.append(rows.value(0).toString());
    return all;
}

// Reads the balance and points afresh from the database, so it shows what was committed and not
// what the window remembers.
std::pair<double, int> member(platform::db::Connection &db, const QString &number)
{
    auto row = db.query(QStringLiteral("SELECT 余额, 积分 FROM mebrin WHERE 卡号 = ?"), {number});
    return {row.value(0).toDouble(), int(row.value(1).toLongLong())};
}

QStringList texts(const QList<platform::ui::MessageBoxCall> &calls)
{
    QStringList all;
    for (const auto &call : calls)
        all.append(call.text);
    return all;
}

// Keeps the texts in drawing order and drops fonts and lines, so a test can check a label and the
// value after it without positions.
QStringList drawnTexts(const platform::printer::RecordingSurface &surface)
{
    QStringList all;
    for (const auto &op : surface.ops())
        if (op.kind == platform::printer::DrawOp::Text)
            all.append(op.text);
    return all;
}

// Today's cash sales 9001 (可乐, 雪碧) and 9002 (薯片), in that order.
void addTodaysCashLines(platform::db::Connection &c)
{
    // The two lines of 9001 differ in price and quantity, so a mixed-up line would also show in
    // the amounts.
    addSaleLine(c, {kToday, "9001", "可乐", 3, 1, 3, "现金", "", 0, 1, "否"});
    addSaleLine(c, {kToday, "9001", "雪碧", 2.5, 2, 5, "现金", "", 0, 1, "否"});
    addSaleLine(c, {kToday, "9002", "薯片", 4, 1, 4, "现金", "", 0, 1, "否"});
}

// A configured desk on a day of cash lines, as the return list's order tests want it.
void configureWithTodaysCashLines(testsupport::DbFixture &db)
{
    // The lines go in before any window is built, since the window loads the day's list in its
    // constructor.
    configure(db);
    addTodaysCashLines(db.connection());
}

// Calls the window's handler directly in place of a click. Rows count from 0 here while
// SelectedLine counts from 1, with 0 for no pick, so row 1 is read back as 2.
void pick(Form7 &window, int row) { window.SelectSaleLine(list(&window)->topLevelItem(row)); }

// Also asks for the flag 否 in column 13. After a return the same name can stand in a marked line
// and in the return line, and neither could be returned. Gives -1 when no open line has the name.
int rowOf(Form7 &window, const QString &name)
{
    for (int row = 0; row < list(&window)->listItemCount(); ++row)
        if (list(&window)->cellText(row, 3) == name && list(&window)->cellText(row, 13) == QStringLiteral("否"))
            return row;
    return -1;
}

// A return of 2 at 12.5, so 25 in full at rate 1. The card number, points and balance are left
// alone, because a cash return prints no member rows; receiptMemberRows fills them in.
ReturnReceipt cashReceipt()
{
    ReturnReceipt r;
    r.businessName = QStringLiteral("东街便利店");
    r.greeting = QStringLiteral("欢迎光临，谢谢惠顾！");
    r.operatorName = QStringLiteral("王五");
    r.returnNo = QStringLiteral("2024315101010");
    r.returnDate = QDate(2024, 3, 15);
    r.line.date = QStringLiteral("2024-3-5");
    r.line.saleNo = QStringLiteral("20243590000");
    r.line.name = QStringLiteral("可乐");
    r.line.price = 12.5;
    r.line.quantity = 2;
    r.line.amount = 25;
    r.line.discountRate = 1;
    r.line.discount = 0;
    r.line.payment = QStringLiteral("现金");
    return r;
}

// One counter's sales line list, with a recording receipt printer.
struct Desk {
    LibraryState state;
    platform::printer::RecordingSurface receipt;
    // Declared last so that it is destroyed first: closing the window still uses the state and the
    // reader session inside it.
    std::unique_ptr<Form7> window;
    Desk()
    {
        // Answers every index with the same surface, so the configured printer number plays no
        // part in tests that use a Desk. Tests about the number build their own LibraryState.
        state.ReceiptSurface = [this](int) { return &receipt; };
        // The list is loaded here, so whatever a test wants to see in it has to be stored before
        // the Desk is made.
        window = std::make_unique<Form7>(state);
    }
};

} // namespace

// Works a return from the pick in the list to the printed receipt. A test stores the sale, builds
// a Desk, picks a row and calls ReturnSaleLine or the toolbar button; MessageRecorder answers the
// questions and keeps their order, and the database, the card reader's trace and the recorded
// receipt show what happened. The order of the messages matters as much as their text, because it
// shows how far a return came before it was refused. A refused or failed return must leave the
// sale, the member and the receipt printer as they were.
class TestReturn : public QObject {
    Q_OBJECT

    platform::rf::SimulatedReader *reader = nullptr;

    // A member with 余额 100 and 积分 40 whose card lies on the reader, and a card sale of theirs.
    void setUpCardSale(testsupport::DbFixture &db, const QString &number, const QString &saleNo,
                       const QList<double> &amounts, int points)
    {
        // The card and the database are prepared together here: the installation row gives the key
        // that memberCard puts on the card, and the number ties card, member and sale to each
        // other.
        configure(db);
        addInstallation(db.connection());
        addMember(db.connection(), number, 100, 40);
        addCardSale(db.connection(), saleNo, number, amounts, points);
        reader->presentCard(memberCard(number));
    }

private Q_SLOTS:
    // Qt Test calls this before each test and each of its data rows, so no card, forced failure or
    // trace carries over.
    void init() { reader = &platform::rf::installSimulatedReader(); }

    void cashReturn_data() { testsupport::addEngineRows(); }
    void cashReturn()
    {
        TILLORA_DB_FIXTURE(db);
        configure(db);
        auto &c = db.connection();
        addSaleLine(c, {kToday, "9001", "可乐", 3, 1, 3, "现金", "", 0, 1, "否"});
        addSaleLine(c, {kToday, "9001", "雪碧", 2.5, 2, 5, "现金", "", 0, 1, "否"});
        addSaleLine(c, {kToday, "9001", "薯片", 4, 1, 4, "现金", "", 0, 1, "否"});
        // Dated two days back, so it stays out of the day's list. It also shows that a return
        // leaves other sales alone, and later serves as a line reached through the number lookup.
        addSaleLine(c, {kToday.addDays(-2), "8001", "饼干", 6, 1, 6, "银行卡", "", 0, 1, "否"});

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        auto &receipt = desk.receipt;
        // The three lines of 9001; 8001 is not from today.
        QCOMPARE(list(&window)->listItemCount(), 3);

        pick(window, rowOf(window, QStringLiteral("雪碧")));
        QCOMPARE(window.SelectedLine(), 2);
        window.ToolbarButtonClick(QStringLiteral("退货"));
        // The confirmation comes first and the success message last. A cash sale asks for no card
        // in between.
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kDone}));
        QCOMPARE(boxes.calls()[0].style, int(platform::ui::YesNo));
        QCOMPARE(boxes.calls()[1].style, int(platform::ui::Information));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QVERIFY(window.ReturnDone());

        // Every line of the sale is marked; one negative line and one negative header follow.
        QCOMPARE(flags(c, "9001"), QStringList({"是", "是", "是"}));
        // Found by the return's own number. Although all three lines of 9001 are marked, just the
        // picked one is taken back: 雪碧 with quantity -2 and amount -5 at an unchanged price of
        // 2.5. The new line carries 是 from the start, which keeps it from being returned in its
        // turn.
        auto line = c.query(QStringLiteral("SELECT 日期, 品名, 单价, 数量, 金额, 支付方式, 卡号, 积分, 操作员, 标志 FROM yyrbbmx WHERE 单号 = ?"),
                            {window.ReturnNo()});
        QCOMPARE(line.recordCount(), 1);
        QCOMPARE(line.row(), QVariantList({iso(kToday), "雪碧", 2.5, -2.0, -5.0, "现金", "", 0, "王五", "是"}));
        // Reads the whole table: addSaleLine writes no headers, so the one row must belong to the
        // return. Its total is the picked line's -5, not the sale's 12.
        auto header = c.query(QStringLiteral("SELECT 日期, 合计, 应收, 实收, 找零, 折扣, 操作员 FROM yyrbb"));
        QCOMPARE(header.recordCount(), 1);
        QCOMPARE(header.row(), QVariantList({iso(kToday), -5.0, -5.0, -5.0, 0.0, 0.0, "王五"}));
        QCOMPARE(flags(c, "8001"), QStringList({"否"}));

        // The list shows today's lines with the return, nothing is picked, the receipt is out.
        QCOMPARE(list(&window)->listItemCount(), 4);
        // The pick is dropped with the reload, so pressing the button twice cannot return whatever
        // line has moved into that row.
        QCOMPARE(window.SelectedLine(), 0);
        QCOMPARE(receipt.endedDocuments(), 1);
        QVERIFY(drawnTexts(receipt).contains(window.ReturnNo()));
        QVERIFY(receipt.setupLog().value(0).startsWith(QStringLiteral("paper 3231 ")));

        // The sale's other lines and the return line itself are refused, and so is no pick.
        for (int row = 0; row < 4; ++row) {
            // A refusal clears the pick as well, so each turn picks again.
            pick(window, row);
            boxes.clear();
            window.ReturnSaleLine();
            // The question comes before the check, so even a return that cannot go ahead asks for
            // confirmation first.
            QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kReturnedBefore}));
        }
        boxes.clear();
        // Nothing is picked after the last refusal, which is the state this case needs.
        window.ReturnSaleLine();
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, QStringLiteral("必须选择销售明细单才能进行退货操作！")}));

        // No writes nothing, and the list comes back to today's lines whatever it showed.
        child<QLineEdit>(&window, "Text6")->setText(QStringLiteral("8001"));
        window.ListNumber();
        pick(window, 0);
        // Shows that the older line really was picked, so the unchanged flag below is due to the
        // answer No and not to a missing pick.
        QCOMPARE(window.PickedSaleLine().saleNo, QStringLiteral("8001"));
        boxes.clear();
        // Holds for one question; the recorder goes on answering Yes afterwards.
        boxes.answerNext(platform::ui::No);
        window.ReturnSaleLine();
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm}));
        QCOMPARE(flags(c, "8001"), QStringList({"否"}));
        // Back to today's four lines, although the lookup had left the older sale in the list.
        QCOMPARE(list(&window)->listItemCount(), 4);
        QCOMPARE(window.SelectedLine(), 0);
        // The earlier success must not linger, or a caller would take the cancelled return for a
        // finished one.
        QVERIFY(!window.ReturnDone());
        QCOMPARE(receipt.endedDocuments(), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
    }

    // The list shows two decimals; the return line takes back what the sold line stored, so the
    // two net to nothing.
    void returnTakesBackWhatTheLineStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray e = engine.toLatin1();
            // 3.335 x 0.005 is 0.016675, stored as 0.017. With two decimals the list can show
            // neither the quantity nor the amount exactly, so a return worked out from the cells
            // would not cancel the sale.
            QTest::addRow("a part of a unit/%s", e.data()) << engine << 3.335 << 0.005 << 1.0 << 0.017;
            // 1.97 x 0.85 is 1.6745, stored as 1.675: the third decimal matters here in the amount
            // while price and quantity are plain.
            QTest::addRow("a discounted line/%s", e.data()) << engine << 1.97 << 1.0 << 0.85 << 1.675;
        }
    }
    void returnTakesBackWhatTheLineStored()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(double, amount);
        TILLORA_DB_FIXTURE(db);
        configure(db);
        auto &c = db.connection();
        addSaleLine(c, {kToday, "9001", "散糖", price, quantity, amount, "现金", "", 0, rate, "否"});

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        pick(window, rowOf(window, QStringLiteral("散糖")));
        window.ReturnSaleLine();
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kDone}));
        auto line = c.query(QStringLiteral("SELECT 单价, 数量, 金额 FROM yyrbbmx WHERE 单号 = ?"), {window.ReturnNo()});
        // Exact values with the sign turned, to the third decimal. The price stays positive, so
        // the sign is carried by quantity and amount.
        QCOMPARE(line.row(), QVariantList({price, -quantity, -amount}));
        auto net = c.query(QStringLiteral("SELECT sum(数量), sum(金额) FROM yyrbbmx"));
        QCOMPARE(net.row(), QVariantList({0.0, 0.0}));
        // The line keeps three decimals but the header's money column is in cents, so 0.017 taken
        // back on the line appears as -0.02 in the header.
        QCOMPARE(c.query(QStringLiteral("SELECT 应收 FROM yyrbb")).value(0).toDouble(), -common::cents(amount));
    }

    // A return marks its sale's lines; the day's list keeps the order the lines were sold in
    // (on PostgreSQL an updated row moves to another place in the table).
    void dayListKeepsItsOrderAfterAReturn_data() { testsupport::addEngineRows(); }
    void dayListKeepsItsOrderAfterAReturn()
    {
        TILLORA_DB_FIXTURE(db);
        configureWithTodaysCashLines(db);
        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        pick(window, rowOf(window, QStringLiteral("可乐")));
        window.ToolbarButtonClick(QStringLiteral("退货"));
        QVERIFY(window.ReturnDone());
        // Builds number and name into one text per row, so that a swap of two lines of one sale is
        // seen as well as a swap of two sales.
        QStringList shown;
        for (int row = 0; row < list(&window)->listItemCount(); ++row)
            shown << list(&window)->cellText(row, 2) + QLatin1Char(' ') + list(&window)->cellText(row, 3);
        // 可乐 was marked and still stands first. The return line repeats its name under the new
        // number and comes last.
        QCOMPARE(shown, QStringList({"9001 可乐", "9001 雪碧", "9002 薯片", window.ReturnNo() + QStringLiteral(" 可乐")}));
    }

    // The line the arrow keys reach is the one returned, not the one clicked before.
    void lineReachedByKeysIsReturned_data() { testsupport::addEngineRows(); }
    void lineReachedByKeysIsReturned()
    {
        TILLORA_DB_FIXTURE(db);
        configureWithTodaysCashLines(db);
        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        window.show();
        // Key presses go to the active window, so the test waits for it to become active and does
        // not just show it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *lines = list(&window);
        const int cola = rowOf(window, QStringLiteral("可乐"));
        QCOMPARE(cola, 0);
        // A real click on the viewport, at the middle of the row, makes the item current as well
        // as picked. pick() would skip that, and the arrow key would then have no row to start
        // from.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualItemRect(lines->topLevelItem(cola)).center());
        QCOMPARE(window.SelectedLine(), 1);
        QTest::keyClick(lines, Qt::Key_Down);
        QCOMPARE(lines->currentItem(), lines->topLevelItem(1));
        QCOMPARE(window.SelectedLine(), 2);
        window.ToolbarButtonClick(QStringLiteral("退货"));
        QVERIFY(window.ReturnDone());
        QStringList returned;
        // Looks for the return by its number and collects the names found, so a second return line
        // would show too.
        for (int row = 0; row < lines->listItemCount(); ++row)
            if (lines->cellText(row, 2) == window.ReturnNo())
                returned << lines->cellText(row, 3);
        QCOMPARE(returned, QStringList({QStringLiteral("雪碧")}));
    }

    void memberCardReturn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<double>>("amounts");  // the sale's lines; the first is returned
        QTest::addColumn<int>("salePoints");
        QTest::addColumn<int>("pointsAfter");
        for (const QString &engine : testsupport::engineNames()) {
            // The member starts with 40 points, and the sale's 12 come off, which leaves 28.
            QTest::addRow("13-digit card, one line/%s", qPrintable(engine))
                << engine << "2024121512345" << QList<double>{12.75} << 12 << 28;
            // The card holds 11 digits and two blanks; the points of the whole sale come off.
            QTest::addRow("11-digit card, two lines/%s", qPrintable(engine))
                << engine << "20241215123" << QList<double>{12.75, 17.25} << 30 << 10;
        }
    }
    void memberCardReturn()
    {
        TILLORA_DB_FIXTURE(db);
        // For the 11-digit row the member has the plain number and the sale line the card text
        // with its leading zeros, so this also tests the match between the two.
        QFETCH(QString, number);
        QFETCH(QList<double>, amounts);
        QFETCH(int, salePoints);
        QFETCH(int, pointsAfter);
        setUpCardSale(db, number, "9101", amounts, salePoints);
        auto &c = db.connection();

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        auto &receipt = desk.receipt;
        // Picks 可乐, which addCardSale gives to the first amount, so 12.75 is refunded in both
        // rows.
        pick(window, rowOf(window, QStringLiteral("可乐")));
        // A top-up at another counter after the list was shown is kept.
        c.execute(QStringLiteral("UPDATE mebrin SET 余额 = 余额 + 50"));
        window.ReturnSaleLine();
        // A card sale adds one step: after the confirmation the customer's card is asked for, and
        // then it is read.
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kPlaceCard, kDone}));

        // 100 to begin with, 50 from the other counter and 12.75 returned make 162.75. Writing
        // back a balance remembered from the list would have lost the 50.
        QCOMPARE(member(c, number), std::make_pair(162.75, pointsAfter));
        auto line = c.query(QStringLiteral("SELECT 数量, 金额, 支付方式, 卡号, 积分, 标志 FROM yyrbbmx WHERE 单号 = ?"),
                            {window.ReturnNo()});
        // The return line shows -12 points, the whole part of its own 12.75. In the two-line sale
        // the member nevertheless loses the 30 points of the whole sale, so this figure and the
        // member's change can differ.
        QCOMPARE(line.row(), QVariantList({-1.0, -12.75, "会员卡", blockText(number), -12, "是"}));
        QCOMPARE(flags(c, "9101"), QStringList(amounts.size(), QStringLiteral("是")));
        QCOMPARE(window.ReturnCardBalance(), 162.75);
        // After the return the picked line's points hold what the member has left, no longer what
        // the sale earned; the receipt prints this figure as 可用积分.
        QCOMPARE(window.PickedSaleLine().points, pointsAfter);
        // The beep tells the operator that the card was read. The trace holds the handle the
        // session still has, so the reader was not reopened since.
        QVERIFY(reader->traceTexts().contains(QStringLiteral("rf_beep(%1,20)").arg(desk.state.ReaderSession.ReaderHandle())));
        QVERIFY(desk.state.ReaderSession.ReaderHandle() >= 0);  // left open for the next return

        const QStringList printed = drawnTexts(receipt);
        const qsizetype members = printed.indexOf(QStringLiteral("会员卡号："));
        // Guards the slice below: a missing label would give -1.
        QVERIFY(members > 0);
        // Four labels, each followed by its value. -12 has no blank in front because the minus
        // takes the sign's place, while the positive figures keep theirs.
        QCOMPARE(printed.mid(members, 8), QStringList({"会员卡号：", blockText(number), "本次积分：", "-12 ", "可用积分：",
                                                       QStringLiteral(" %1 ").arg(pointsAfter), "卡内余额：", " 162.75 "}));
    }

    // The return number is drawn inside the save: a serial already used (by a sale of another
    // day, "2024115103005" being both 2024-1-15 10:30:05 and 2024-11-5 10:30:05, or by another
    // counter's receipt this very second) gives way to the next free one.
    void takenReturnNumberGivesWay_data() { testsupport::addEngineRows(); }
    void takenReturnNumberGivesWay()
    {
        TILLORA_DB_FIXTURE(db);
        configure(db);
        auto &c = db.connection();
        // The sale goes in through the checkout's own writeSale, with header and line, so the
        // taken number is stored just as a real sale would store it.
        CheckoutSale sale;
        sale.businessDate = kToday;
        sale.number = QStringLiteral("2024115103005");
        sale.operatorName = QStringLiteral("张三");
        sale.payment = Payment::Cash;
        sale.lines = {{QStringLiteral("可乐"), QStringLiteral("瓶"), 3, 1, 1, 3}};
        sale.listTotal = sale.due = sale.tendered = 3;
        // A cash sale without a member, hence the empty optional.
        writeSale(c, sale, std::nullopt, common::currentYearLabel());
        // Every serial of the next seconds is taken too.
        QStringList taken{sale.number};
        const QDateTime now = QDateTime::currentDateTime();
        // Covers the current second and the four after it, so the return is bound to meet a taken
        // number even if the steps before it take a moment. Without that the test would pass
        // without trying the case.
        for (int s = 0; s < 5; ++s) {
            taken.append(common::dateTimeSerial(now.addSecs(s)));
            // The conflict clause keeps a serial that is already stored from ending the test, as
            // all that matters is that the number is taken.
            c.execute(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 操作员) VALUES (?, ?, '李四') ON CONFLICT (单号) DO NOTHING"),
                      {iso(kToday), taken.last()});
        }

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        pick(window, rowOf(window, QStringLiteral("可乐")));
        window.ReturnSaleLine();
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kDone}));
        // The list of taken numbers includes the sale's own, so the return can share a number with
        // neither the sale nor the prepared headers.
        QVERIFY2(!taken.contains(window.ReturnNo()), qPrintable(window.ReturnNo()));
        // Exactly one line and one header carry the new number, so both were written with the same
        // one after the first choice gave way.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ? AND 数量 = -1"), {window.ReturnNo()}), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb WHERE 单号 = ? AND 合计 = -3"), {window.ReturnNo()}), 1);
        // The sale's number still has its single line; a return stored under it would have made
        // two.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ?"), {sale.number}), 1);
        QVERIFY(drawnTexts(desk.receipt).contains(window.ReturnNo()));
    }

    // Every refusal comes before the first write and leaves every table as it was.
    void cardRefusals_data() { testsupport::addEngineRows(); }
    void cardRefusals()
    {
        TILLORA_DB_FIXTURE(db);
        const QString number = kCardNumber;
        setUpCardSale(db, number, "9201", {12.75}, 12);
        auto &c = db.connection();

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        auto &receipt = desk.receipt;
        // Picks again each time because a refusal drops the pick. A comparison that fails in here
        // leaves just the lambda: the test counts as failed, but the later cases still run.
        const auto attempt = [&](const QString &refusal) {
            pick(window, 0);
            boxes.clear();
            window.ReturnSaleLine();
            QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kPlaceCard, refusal}));
            QCOMPARE(flags(c, "9201"), QStringList({"否"}));
            // The one row is the sale's own line. A return line, even one with no header, would
            // make two.
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 1);
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 0);
            QCOMPARE(window.SelectedLine(), 0);
        };

        // A valid card of this installation with another number: the key fits and the read works,
        // so the comparison of numbers has to refuse it.
        reader->presentCard(memberCard(QStringLiteral("2024000000001")));
        attempt(kWrongCard);
        reader->removeCard();
        attempt(kWrongCard);  // the read fails and leaves the other card's block

        // The right card, but the member is gone (reported lost, say).
        reader->presentCard(memberCard(number));
        // The card alone is not enough, since the refund is written to the member's row.
        c.execute(QStringLiteral("DELETE FROM mebrin"));
        attempt(QStringLiteral("没有找到此会员卡的会员资料，此卡可能已经挂失！"));
        // Puts the member back with the same figures, so that the later cases fail for their own
        // reason and the totals at the end still hold.
        addMember(c, number, 100, 40);

        // The block of the last good read still matches, but this read failed.
        reader->failNext(QStringLiteral("rf_read"));
        // Tells a failed read apart from a wrong card. A match with data left from an earlier read
        // must not be enough for a refund.
        attempt(QStringLiteral("读卡失败！"));

        // Without the installation's identifier no key is built and the reader is not touched.
        c.execute(QStringLiteral("DELETE FROM bz"));
        // Forgets the reader calls of the cases above, so the empty trace below speaks for this
        // attempt alone.
        reader->clearTrace();
        attempt(QStringLiteral("没有正确的会员卡标识，不能读取会员卡！"));
        QVERIFY(reader->trace().isEmpty());
        // Checked once after all the refusals: had any of them given a refund, it would show here.
        QCOMPARE(member(c, number), std::make_pair(100.0, 40));
        QCOMPARE(receipt.endedDocuments(), 0);

        // With the missing row restored the same window completes the return, so the refusals left
        // nothing behind that blocks it. 100 + 12.75 = 112.75 and 40 - 12 = 28.
        addInstallation(c);
        pick(window, 0);
        window.ReturnSaleLine();
        QCOMPARE(boxes.last().text, kDone);
        QCOMPARE(member(c, number), std::make_pair(112.75, 28));
    }

    // Two counters show the same sale: the second return of it finds it returned and is
    // refused, whichever of its lines it picked; the card is refunded once.
    void secondCounterIsRefused_data() { testsupport::addEngineRows(); }
    void secondCounterIsRefused()
    {
        TILLORA_DB_FIXTURE(db);
        const QString number = kCardNumber;
        setUpCardSale(db, number, "9301", {12.75, 17.25}, 30);
        auto &c = db.connection();

        MessageRecorder boxes(platform::ui::Yes);
        // All three windows load their lists while the sale is still unmarked, so the second and
        // third work from an outdated view.
        Desk counters[3];
        const QString picks[3] = {QStringLiteral("可乐"), QStringLiteral("可乐"), QStringLiteral("雪碧")};
        for (int i = 0; i < 3; ++i) {
            pick(*counters[i].window, rowOf(*counters[i].window, picks[i]));
            // Shows that each window believes the line can be returned. The later refusals must
            // therefore come from the database and not from the list.
            QCOMPARE(counters[i].window->PickedSaleLine().flag, QStringLiteral("否"));
        }
        // The returns run one after the other. The second picks the line already returned and the
        // third picks the sale's other line, so both kinds of repeat are covered.
        for (int i = 0; i < 3; ++i) {
            boxes.clear();
            counters[i].window->ReturnSaleLine();
            // The refused counters still ask for the card, so the state of the sale is looked up
            // after that question, close to the moment of writing.
            QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kPlaceCard, i == 0 ? kDone : kReturnedBefore}));
            counters[i].window->close();  // gives the reader back for the next counter's read
        }
        // One refund of 12.75, and the sale's 30 points taken off once: 40 - 30 = 10.
        QCOMPARE(member(c, number), std::make_pair(112.75, 10));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 金额 < 0")), 1);
        // Summed over the counters, so a receipt printed by a refused one would be noticed.
        QCOMPARE(counters[0].receipt.endedDocuments() + counters[1].receipt.endedDocuments()
                     + counters[2].receipt.endedDocuments(),
                 1);
    }

    // A failure half way through the return writes none of it.
    void failedReturnWritesNothing_data() { testsupport::addEngineRows(); }
    void failedReturnWritesNothing()
    {
        TILLORA_DB_FIXTURE(db);
        const QString number = kCardNumber;
        setUpCardSale(db, number, "9401", {12.75, 17.25}, 30);
        auto &c = db.connection();

        MessageRecorder boxes(platform::ui::Yes);
        Desk desk;
        Form7 &window = *desk.window;
        auto &receipt = desk.receipt;
        // Picked before the table is dropped, and the list is loaded by then, so the failure falls
        // into the save itself.
        pick(window, 0);
        // By the time this write fails the marks, the return line and the refund have been made,
        // so the checks below show whether one transaction covers them all.
        c.execute(QStringLiteral("DROP TABLE yyrbb"));  // the header, the last write, fails
        window.ReturnSaleLine();
        // The confirmation, the request for the card and the error, which stands where the success
        // message would have been.
        QCOMPARE(boxes.count(), 3);
        QCOMPARE(boxes.last().style, int(platform::ui::Critical));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QVERIFY(!window.ReturnDone());
        QCOMPARE(flags(c, "9401"), QStringList({"否", "否"}));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 2);
        QCOMPARE(member(c, number), std::make_pair(100.0, 40));
        // The receipt is printed after the save, so a failed save must not hand the customer a
        // slip.
        QCOMPARE(receipt.endedDocuments(), 0);
    }

    // The load marks the reader closed without closing it; closing the window closes it.
    void readerAtLoadAndClose()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        configure(db);
        LibraryState state;
        // Stands in for another window of the same desk that opened the reader first. The session
        // is shared through the state.
        state.ReaderSession.OpenReader();  // the checkout window holds it
        const int handle = state.ReaderSession.ReaderHandle();
        QVERIFY(handle >= 0);
        // Drops the calls made by opening, so the trace below starts with the window's load.
        reader->clearTrace();
        Form7 window(state);
        // The session has no handle now, yet the simulated reader is still open and has seen no
        // call: the load changes just what the session remembers.
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
        QVERIFY(reader->trace().isEmpty());
        QVERIFY(reader->isOpen());
        window.close();
        // The closing calls use the handle from before the load, so it is still known to the
        // window's closing although the session reported -1. Reset comes before exit, because exit
        // gives the handle up.
        QCOMPARE(reader->traceTexts(), QStringList({QStringLiteral("rf_reset(%1,10)").arg(handle),
                                                    QStringLiteral("rf_exit(%1)").arg(handle)}));
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
        QVERIFY(!reader->isOpen());
    }

    // Without the configured receipt printer the return stands and the missing receipt is said.
    void missingReceiptPrinterIsReported()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        configure(db);
        // Written after configure, which sets 0. No Desk is used here: it would answer 99 with its
        // recording surface and the missing printer would never be noticed.
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("99"));
        addSaleLine(db.connection(), {kToday, "9501", "可乐", 3, 1, 3, "现金", "", 0, 1, "否"});
        LibraryState state;
        MessageRecorder boxes(platform::ui::Yes);
        Form7 window(state);
        pick(window, 0);
        window.ReturnSaleLine();
        // The warning comes between the save and the success message. It names the index and says
        // that the return is saved, so that nobody repeats it just to get a receipt.
        QCOMPARE(texts(boxes.calls()),
                 QStringList({kConfirm,
                              QStringLiteral("退货单没有打印：没有找到收银打印机（打印机序号：99），请在前台设置中选择收银打印机。"
                                             "\r\n本次退货已经保存。"),
                              kDone}));
        QCOMPARE(boxes.calls()[1].style, int(platform::ui::Exclamation));
        // The window shows the configured index, the same one that the warning names.
        QCOMPARE(child<QLineEdit>(&window, "Text7")->text(), QStringLiteral("99"));
        // Marked although no receipt came out: printing is not part of what the save depends on.
        QCOMPARE(flags(db.connection(), "9501"), QStringList({"是"}));
    }

    // On the tests' CUPS queue, chosen as the receipt printer: the return receipt read back.
    void returnReceiptOnThePrinter()
    {
        // Ends the test here as skipped when the test queue is not set up, before a database is
        // made.
        SKIP_WITHOUT_CUPS();
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        configure(db);
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QString::number(testsupport::CupsQueue::index()));
        addSaleLine(db.connection(), {kToday, "9601", "可乐", 12.5, 2, 25, "现金", "", 0, 1, "否"});
        LibraryState state;
        const QString title = testsupport::CupsQueue::uniqueTitle(QStringLiteral("return_receipt"));
        // A unique title, set before the return prints, is how this job is found again among
        // others in the queue.
        state.CurrentPrinter().setDocName(title);
        MessageRecorder boxes(platform::ui::Yes);
        Form7 window(state);
        pick(window, 0);
        window.ReturnSaleLine();
        QCOMPARE(texts(boxes.calls()), QStringList({kConfirm, kDone}));
        const QString printed = testsupport::CupsQueue::waitForJob(title);
        // Empty when no job with the title turned up; the title goes into the failure text so it
        // can be looked for in the queue.
        QVERIFY2(!printed.isEmpty(), qPrintable(title));
        const QString text = testsupport::pdfText(printed);
        // Labels and values from the head, the goods row, the amounts and the foot are all looked
        // for, so a receipt cut short part way down would fail.
        for (const QString &expected : {QStringLiteral("东街便利店"), QStringLiteral("（退货单）"), QStringLiteral("退货单号："),
                                        window.ReturnNo(), QStringLiteral("王五"), QStringLiteral("可乐"), QStringLiteral("12.5"),
                                        QStringLiteral("实退："), QStringLiteral("25元"), QStringLiteral("9601"),
                                        QStringLiteral("欢迎光临，谢谢惠顾！")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
        // The receipt's own paper: 3231 twips wide.
        QCOMPARE(qRound(testsupport::pdfPageSize(printed).width()), 162);
    }

    void receiptLayout()
    {
        platform::printer::RecordingSurface surface;
        ReceiptPen pen(surface);
        // Draws with a pen straight onto the surface, without printSlip, so neither printer choice
        // nor paper height plays a part.
        drawReturnReceipt(pen, cashReceipt());
        // The name has 5 characters and so starts at 1615 - 130 x 5 = 965. In the head the rows
        // are 250 apart and below the goods 300. The goods row keeps the sale receipt's columns at
        // 746 steps but stands in a list of one. Quantity and amount are printed positive here,
        // although the database stores them negative.
        const QStringList expected = {
            "font  11", "text 965 300 东街便利店", "text 707.5 600 （退货单）", "width 1", "style dotted",
            "line 0 900 3231 900", "line 0 1000 3231 1000",
            "font  10", "text 10 1100 退货单号：", "font  10", "text 1000 1100 2024315101010",
            "font  10", "text 10 1350 退货日期：", "font  10", "text 1000 1350 2024-3-15",
            "font  10", "text 10 1600 操作员：", "font  10", "text 1000 1600 王五",
            "font  10", "text 0 1850 品名", "text 746 1850 单价", "text 1492 1850 数量", "text 2238 1850 金额",
            "line 0 2100 3231 2100",
            "font  10", "text 0 2200 可乐", "text 746 2400  12.5 ", "text 1492 2400  2 ", "text 2238 2400  25 ",
            "line 0 2650 3231 2650",
            "font  10", "text 0 2750 折扣率：", "font  10", "text 650 2750  1 ", "font  10", "text 1700 2750 折扣：0元",
            "font  10", "text 0 3050 实收：", "font  10", "text 640 3050 25 元", "font  10", "text 1700 3050 实退：",
            "font  10", "text 2300 3050 25元",
            "line 0 3350 3231 3350",
            "font  10", "text 0 3450 销售单号：", "font  10", "text 1000 3450 20243590000",
            "font  10", "text 0 3750 销售日期：", "font  10", "text 1000 3750 2024-3-5",
            "font  10", "text 0 4050 支付方式：", "font  10", "text 1000 4050 现金",
            "line 0 4350 3231 4350", "line 0 4450 3231 4450",
            "font  10", "text 315 4550 欢迎光临，谢谢惠顾！",
        };
        QCOMPARE(surface.lines(), expected);
        // The pen ends 200 below the greeting at 4550. The recorded drawing does not contain this,
        // so it is checked separately.
        QCOMPARE(pen.y, 4750.0);
    }

    void receiptMemberRows_data()
    {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<bool>("memberRows");
        QTest::newRow("member card") << "会员卡" << true;
        QTest::newRow("bank card") << "银行卡" << false;
        // The payment text must match exactly: one blank at the end and the sale counts as not
        // paid by member card.
        QTest::newRow("member card with a trailing blank") << "会员卡 " << false;
    }
    void receiptMemberRows()
    {
        QFETCH(QString, payment);
        QFETCH(bool, memberRows);
        ReturnReceipt r = cashReceipt();
        r.line.payment = payment;
        // Not a whole amount, so that the points show their rounding: 25.8 is printed as -25, with
        // the fraction cut off, not rounded to -26.
        r.line.amount = 25.8;
        r.line.cardNumber = QStringLiteral("0002024121512345");
        // Printed as the points available after the return, so 15 appears as it stands and has no
        // connection with the -25 above it.
        r.line.points = 15;
        r.cardBalance = 125.8;
        platform::printer::RecordingSurface surface;
        ReceiptPen pen(surface);
        drawReturnReceipt(pen, r);
        const QStringList printed = drawnTexts(surface);
        QCOMPARE(printed.contains(QStringLiteral("本次积分：")), memberRows);
        if (memberRows)
            QCOMPARE(printed.mid(printed.indexOf(QStringLiteral("会员卡号：")), 8),
                     QStringList({"会员卡号：", "0002024121512345", "本次积分：", "-25 ", "可用积分：", " 15 ", "卡内余额：",
                                  " 125.8 "}));
        // The closing double line and the greeting end every receipt.
        const QStringList ops = surface.lines();
        // Counted from the end, because the member rows change how many steps come before. The
        // last four are line, line, font and text.
        QVERIFY(ops[ops.size() - 4].startsWith(QStringLiteral("line 0 ")));
        QVERIFY(ops[ops.size() - 3].startsWith(QStringLiteral("line 0 ")));
        // The second word of a recorded text is its x position: the greeting has 10 characters, so
        // 1615 - 1300 = 315.
        QCOMPARE(ops.last().section(u' ', 1, 1), QStringLiteral("315"));
    }
};

QTEST_MAIN(TestReturn)
#include "test_return.moc"
