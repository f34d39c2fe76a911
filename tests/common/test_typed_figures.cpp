// Money and quantities as they are typed into the windows that take them, on both engines: what
// is stored and logged, and what the user is told of a text the box refuses.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "common/config_settings.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/quantity_dialog.h"
#include "goods/products_window.h"
#include "members/gift_list_window.h"
#include "members/library_windows.h"
#include "members/member_records_window.h"
#include "members/top_up_window.h"
#include "common/program_state.h"
#include "platform/ui/window_show.h"
#include "tests/frontdesk/checkout_counter.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/message_recorder.h"

using testsupport::child;
using testsupport::closeAllWindows;
using platform::ui::openWindow;
using testsupport::MessageRecorder;

namespace {

// Given both to the member row and to the card in the reader, so that the card read belongs to the
// member whose balance is checked.
const QString kCard = QStringLiteral("2024101");

// Sends real key events, so the box's validators and edit handlers run as they do for a user;
// setText() would not emit textEdited. Selecting all and pressing Backspace first removes any text
// the window put there.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Presses a toolbar button of a window by its key, with the keyboard.
void pressToolbar(QWidget *window, const QString &key)
{
    // The action's object name is its key. The key press has to go to the button that the toolbar
    // made for the action, as an action is no widget and takes no keys.
    auto *toolbar = child<QToolBar>(window, "Toolbar1");
    QTest::keyClick(toolbar->widgetForAction(toolbar->findChild<QAction *>(key)), Qt::Key_Space);
}


// What each window told last, taken before it closes: leaving a box may ask again.
QString lastTold(const MessageRecorder &boxes) { return boxes.count() > 0 ? boxes.last().text : QString(); }

// 充值金额 on a card that holds 50.
QString topUp(testsupport::DbFixture &db, const MessageRecorder &boxes, const QString &typed)
{
    // The setting, the member and the card are all put in place before the window opens.
    common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("收银员甲"));
    testsupport::addCardIdentifier(db.connection());
    // The opening balance of 50 is the base of the last check in typedFigures(): 100.00 typed must
    // give 150, and a refused text must leave 50.
    testsupport::addMember(db.connection(), kCard, QStringLiteral("529"), 50, 0);
    testsupport::readerWith(testsupport::memberCard(kCard));
    // Local, so it outlives the reading of the last message: the return value is built before the
    // state is destroyed.
    testsupport::Library state;
    mebrin::showMemberRecords(state)->ButtonClick(QStringLiteral("充值"));
    auto *amount = child<QLineEdit>(state.TopUp, "Text7");
    typeInto(amount, typed);
    QTest::keyClick(amount, Qt::Key_Return);
    return lastTold(boxes);
}

// A cash sale of one 薯片 (7.00), its quantity from the quantity dialog or the amount tendered
// as typed.
QString cashSale(testsupport::DbFixture &db, const MessageRecorder &boxes, const QString *quantity, const QString *tendered)
{
    // The caller passes one of the two texts and null for the other. With a quantity the sale goes
    // through the dialog first; without one the single item is paid with the tendered text.
    auto &c = db.connection();
    checkouttest::addCategory(c, QStringLiteral("零食"), QStringLiteral("002"));
    checkouttest::addProduct(c, QStringLiteral("零食"), QStringLiteral("薯片"), QStringLiteral("KBX9"), 7, 1,
                             QStringLiteral("sp"));
    checkouttest::Counter counter(db);
    tilvex::Form1 &window = counter.open();
    auto *entry = child<QLineEdit>(&window, "Text1");
    typeInto(entry, QStringLiteral("sp"));
    QTest::keyClick(entry, Qt::Key_Return);
    if (quantity) {
        // F2 opens the quantity dialog for the line just entered, and Return confirms it. A dialog
        // still open afterwards means the quantity was refused, and its message is the result;
        // otherwise the result is what the checkout says.
        QTest::keyClick(entry, Qt::Key_F2);
        auto *box = child<QLineEdit>(openWindow<tilvex::Form2>(), "Text1");
        typeInto(box, *quantity);
        QTest::keyClick(box, Qt::Key_Return);
        if (openWindow<tilvex::Form2>())
            return lastTold(boxes);  // refused: the dialog waits for another quantity
    }
    // Without a tendered text, whatever Label30 shows is typed in. It is read only now, after the
    // quantity was taken, so the payment follows the quantity under test.
    typeInto(child<QLineEdit>(&window, "Text2"),
             tendered ? *tendered : child<QLabel>(&window, "Label30")->text());
    QTest::keyClick(child<QPushButton>(&window, "Command2"), Qt::Key_Space);
    return lastTold(boxes);
}

// 商品资料 单价 of a new product, saved without leaving the box; or its 折扣率, typed in tenths
// and left by Tab as a cashier leaves it.
QString product(testsupport::DbFixture &db, const MessageRecorder &boxes, const QString &price,
                const QString *discount = nullptr)
{
    checkouttest::addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
    // Declared before the window and so destroyed after it, since the window is built on this
    // state.
    tillora::Module1 state(db.folder().path());
    tillora::Form7 window(state, nullptr);
    window.show();
    QTest::keyClick(child<QPushButton>(&window, "Command1"), Qt::Key_Space);  // 增加
    typeInto(child<QLineEdit>(&window, "Text1"), QStringLiteral("kele"));
    typeInto(child<QLineEdit>(&window, "Text3"), QStringLiteral("kl"));
    typeInto(child<QLineEdit>(&window, "Text7"), QStringLiteral("ping"));
    if (discount) {
        // Tab moves the focus only in an active window, and leaving the box is part of what is
        // tested. The text returned here matches no expected message, so the row fails and shows
        // the cause.
        if (!QTest::qWaitForWindowActive(&window))
            return QStringLiteral("商品资料 not active");
        auto *rate = child<QLineEdit>(&window, "Text9");
        typeInto(rate, *discount);
        QTest::keyClick(rate, Qt::Key_Tab);
    }
    // The price comes last, and the key for 保存 is sent straight to the button without moving the
    // focus. The window therefore has to take the price from a box that was never left.
    typeInto(child<QLineEdit>(&window, "Text8"), price);
    QTest::keyClick(child<QPushButton>(&window, "Command4"), Qt::Key_Space);  // 保存
    // The save is tried even after a refused discount, so the row expects what is told last, not
    // what was told on Tab.
    return lastTold(boxes);
}

// 积分 of a new gift.
QString giftPoints(const MessageRecorder &boxes, const QString &typed)
{
    // Needs no rows prepared in the database, unlike the other helpers: the gift is made from the
    // three boxes alone.
    testsupport::Library state;
    mebrin::Form5 *window = mebrin::showGiftList(state);
    pressToolbar(window, QStringLiteral("增加"));
    typeInto(child<QLineEdit>(window, "Text1"), QStringLiteral("cup"));
    typeInto(child<QLineEdit>(window, "Text2"), QStringLiteral("1"));
    typeInto(child<QLineEdit>(window, "Text3"), typed);
    pressToolbar(window, QStringLiteral("保存"));
    return lastTold(boxes);
}

} // namespace

// One table of typed texts drives one test: each row opens the window its box belongs to, types,
// and compares the message and the stored figure.
class TestTypedFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each data row, also when a failed QCOMPARE left the row early, so a
    // window that stayed open, such as a refusing quantity dialog, does not reach the next row.
    void cleanup() { closeAllWindows(); }

    void typedFigures_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // In a refused row this is compared only for a top-up, where the balance must be 50 +
        // stored; those rows therefore need 0 here.
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");  // the success message: stored; any other: nothing written
        // The name picks the branch in typedFigures(), so both must change together; gift points
        // has no branch of its own and takes the last else. A message that no row of the box
        // expects is left empty.
        struct Box {
            const char *name;
            QString done;
            QString range;
            QString places;  // more places than the figure has
        };
        // Filled with the caption of the box, so the three money boxes share one wording.
        const QString cents = QStringLiteral("%1最多只能有两位小数，请重新输入！");
        const Box topUp{"top-up", QStringLiteral("充值成功！"),
                        QStringLiteral("充值金额必须是 -1000000 到 1000000 之间的数字，请重新输入！"), cents.arg(u"充值金额")};
        const Box tendered{"tendered", QStringLiteral("结账成功！"),
                           QStringLiteral("实收金额必须是 -9999999999999.99 到 9999999999999.99 之间的数字，请重新输入！"),
                           cents.arg(u"实收金额")};
        const Box price{"price", QStringLiteral("添加成功"), QStringLiteral("单价必须是 0 到 9999999.99 之间的数字，请重新输入！"),
                        cents.arg(u"单价")};
        const Box quantity{"quantity", QStringLiteral("结账成功！"),
                           QStringLiteral("数量必须是 -999999.999 到 999999.999 之间的数字，请重新输入！"), {}};
        // The second text covers fractions, as points are whole numbers; 100.00 still passes,
        // because its value is whole.
        const Box points{"gift points", QStringLiteral("添加成功"),
                         QStringLiteral("积分必须是 0 到 32767 之间的整数，请重新输入！"),
                         QStringLiteral("积分必须是整数，请重新输入！")};
        const Box discount{"discount", QStringLiteral("添加成功"), {}, QStringLiteral("折扣率最多只能有四位小数，请重新输入！")};
        // Repeats the text as typed: 1e-5 must come back as 1e-5, not as 0.00001.
        const auto toZero = [](const char *typed) {
            return QStringLiteral("数量只保留三位小数，%1 会记为 0，请重新输入！").arg(QLatin1String(typed));
        };
        for (const QString &engine : testsupport::engineNames()) {
            // The row's title joins box, text and engine, so the same text tried on both engines
            // can be told apart in the results.
            const auto row = [&](const Box &box, const char *typed, double stored, const QString &message) {
                QTest::addRow("%s %s/%s", box.name, typed, qPrintable(engine))
                    << engine << QString::fromLatin1(box.name) << QString::fromLatin1(typed) << stored << message;
            };
            // Places are judged by value, not by notation: 1e-5 is 0.00001, with five places.
            // 1e308 still fits a double, so it must be refused by the range.
            for (const Box &money : {topUp, tendered, price}) {
                row(money, "100.00", 100, money.done);
                row(money, "100.005", 0, money.places);
                row(money, "0.0004", 0, money.places);
                row(money, "1e-5", 0, money.places);
                row(money, "1e308", 0, money.range);
            }
            // A double cannot tell these places: 100 to it.
            for (const Box &money : {tendered, price})
                row(money, "100.000000000000001", 0, money.places);
            // Blanks around a figure are accepted and do not change it.
            row(price, " 100.5 ", 100.5, price.done);
            // Forms that some number parsers do accept: a thousands separator, the not-a-number
            // word and hexadecimal.
            for (const char *noNumber : {"1,000", "NaN", "0x10"})
                row(topUp, noNumber, 0, QStringLiteral("充值金额必须是数字，请重新输入！"));
            // The ends of each range, and just past them.
            row(topUp, "1000000", 1000000, topUp.done);
            // Fifteen significant digits, which a double still carries through unchanged; the next
            // row is one cent more.
            row(tendered, "9999999999999.99", 9999999999999.99, tendered.done);
            row(tendered, "10000000000000", 0, tendered.range);
            row(price, "9999999.99", 9999999.99, price.done);
            row(price, "10000000", 0, price.range);
            row(quantity, "999999.999", 999999.999, quantity.done);
            row(quantity, "1000000", 0, quantity.range);
            // The same figure in three boxes shows that each has its own limit: one cent too much
            // for a top-up, well inside the range for the tendered amount and the price.
            row(topUp, "1000000.01", 0, topUp.range);
            row(tendered, "1000000.01", 1000000.01, tendered.done);
            row(tendered, "1e20", 0, tendered.range);
            row(price, "1000000.01", 1000000.01, price.done);

            row(quantity, "100.00", 100, quantity.done);
            row(quantity, "100.005", 100.005, quantity.done);
            // Rounded to 1.000 and accepted, whereas 0.0004 in the next row would become 0.000 and
            // is refused, because a quantity typed as more than nothing must not be stored as
            // nothing.
            row(quantity, "1.0004", 1, quantity.done);  // a quantity keeps its three places
            row(quantity, "0.0004", 0, toZero("0.0004"));
            row(quantity, "1e-5", 0, toZero("1e-5"));
            row(quantity, "1e308", 0, quantity.range);
            row(quantity, "1000000.01", 0, quantity.range);

            // Typed in tenths: 9.5 is 0.95; the column keeps four places, so 0.912345 would be
            // rounded and 0.00001 would make the product free.
            row(discount, "9.5", 0.95, discount.done);
            // Four places as typed, but 9.1235 / 10 = 0.91235 has five, so the limit applies after
            // the division by ten.
            row(discount, "9.1235", 0.91235, discount.places);
            row(discount, "0.0001", 0, discount.places);

            row(points, "100.00", 100, points.done);
            row(points, "32767", 32767, points.done);
            row(points, "32768", 0, points.range);  // more than a member can ever hold
            // Refused for its fraction although it lies within the range.
            row(points, "100.005", 0, points.places);
            row(points, "0.0004", 0, points.places);
            row(points, "1e-5", 0, points.places);
            row(points, "1e308", 0, points.range);
            // Breaks both rules, being too large and not whole; the range message is expected, so
            // the range is judged first.
            row(points, "1000000.01", 0, points.range);
        }
    }
    // Sets up the database and the config before a window opens, and the recorder before anything
    // can be told. The helper then works the window, and the checks read the tables directly
    // instead of trusting the message.
    void typedFigures()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, message);
        db.writeConfig();
        MessageRecorder boxes;
        QString told;
        // Completes the SELECT below: 金额 FROM hyjl becomes SELECT 金额 FROM hyjl.
        QString written;  // the column the figure is stored in, and its table
        if (box == u"top-up") {
            told = topUp(db, boxes, typed);
            written = QStringLiteral("金额 FROM hyjl");  // the top-up log
        } else if (box == u"tendered") {
            told = cashSale(db, boxes, nullptr, &typed);
            written = QStringLiteral("实收 FROM yyrbb");
        } else if (box == u"quantity") {
            told = cashSale(db, boxes, &typed, nullptr);
            written = QStringLiteral("数量 FROM yyrbbmx");
        } else if (box == u"price") {
            told = product(db, boxes, typed);
            written = QStringLiteral("单价 FROM spzl");
        } else if (box == u"discount") {
            // The price is a plain 10, so only the discount can be refused.
            told = product(db, boxes, QStringLiteral("10"), &typed);
            written = QStringLiteral("折扣率 FROM spzl");
        } else {
            told = giftPoints(boxes, typed);
            written = QStringLiteral("积分 FROM lpgl");
        }
        QCOMPARE(told, message);
        auto &c = db.connection();
        auto rows = c.query(QStringLiteral("SELECT ") + written);
        // The three success messages contain 成功 and none of the refusals does, so the expected
        // message also tells whether a row must exist.
        const bool taken = message.contains(u"成功");
        // A refused figure must leave the table empty, not merely lack the right value.
        QCOMPARE(rows.recordCount(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(rows.value(0).toDouble(), stored);
        // A top-up is written in two places, the log and the member's balance, and the balance is
        // checked for refused texts too: 50 + 0 must still be 50.
        if (box == u"top-up")
            QCOMPARE(testsupport::valueOf(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 50 + stored);
    }
};

// Makes the QApplication that the windows need and runs the rows. The moc file is included because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestTypedFigures)
#include "test_typed_figures.moc"
