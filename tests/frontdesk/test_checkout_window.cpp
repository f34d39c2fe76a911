// The checkout window and its dialogs on a real database, a simulated card reader and recording
// receipt printers.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "common/number_text.h"
#include "common/password.h"
#include "frontdesk/checkout_entry.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/daily_report_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/password_dialog.h"
#include "frontdesk/quantity_dialog.h"
#include "frontdesk/receipt_settings_window.h"
#include "platform/components/component_registry.h"
#include "platform/db/dialect.h"
#include "platform/rf/simulated_reader.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_show.h"
#include "tests/frontdesk/checkout_counter.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/printed_pdf.h"
#include "tests/support/find_control.h"
#include "tests/support/many_products.h"
#include "tests/support/posted_keys.h"

using namespace tilvex;
using namespace checkouttest;
using testsupport::MessageRecorder;
using platform::ui::HitList;
using platform::ui::ListView;
using platform::ui::openWindow;
using testsupport::postKeys;
using testsupport::settle;

namespace {

using testsupport::child;

using testsupport::closeAllWindows;

// Finds the label by its object name and returns its text as displayed. The tests compare this
// text, so a change from 14.5 to 14.50 counts as a change.
QString text(QWidget *window, const char *label) { return child<QLabel>(window, label)->text(); }

// The hits listed, as "序号:商品名称" each.
QString hitNames(const HitList &hits)
{
    QStringList out;
    for (int r = 0; r < hits.rowCount(); ++r)
        out << hits.cellText(r, 0) + u':' + hits.cellText(r, 1);
    return out.join(u' ');
}

// The seven cells are line number, name, unit, price, quantity, amount after the rate, and rate.
// Tests cut out what they need: mid(4, 2) is quantity and amount, at(4) the quantity alone.
QStringList basketLine(Form1 &window, int row)
{
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << window.basket()->cellText(row, c);
    return cells;
}

// The goods of most tests: 可乐 10 × 0.9, 可比克 4.5, 薯片 7 and a category without products.
void addGoods(platform::db::Connection &db)
{
    // The order of insertion matters to the tests: 零食 becomes the second branch of the tree, with
    // 可比克 as child 0 and 薯片 as child 1, and 日用 stays the branch without children. Tests address
    // them by these positions.
    addCategory(db, QStringLiteral("饮料"), QStringLiteral("001"));
    addCategory(db, QStringLiteral("零食"), QStringLiteral("002"));
    addCategory(db, QStringLiteral("日用"), QStringLiteral("003"));
    // The codes overlap on purpose of the search tests: k is a prefix of all three products, kb of
    // 可比克 and 薯片, kbx of 薯片 alone. 可乐 is the one product with a rate below 1, so it alone makes
    // the list total and the amount due differ: 10 against 9.
    addProduct(db, QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("KL001"), 10, 0.9, QStringLiteral("kl"),
               QStringLiteral("6901"));
    addProduct(db, QStringLiteral("零食"), QStringLiteral("可比克"), QStringLiteral("KB_1"), 4.5, 1, QStringLiteral("kbk"),
               QStringLiteral("6902"));
    addProduct(db, QStringLiteral("零食"), QStringLiteral("薯片"), QStringLiteral("KBX9"), 7, 1, QStringLiteral("sp"),
               QStringLiteral("6903"));
}

// The cash sales' shop: the goods, and 10 可乐 in stock at 9.
void addGoodsWithColaInStock(platform::db::Connection &db)
{
    addGoods(db);
    // 可乐 is the one product with a stock row. Sales tests read back what is left of the 10, for
    // instance 8 after two are sold.
    addStock(db, QStringLiteral("可乐"), 10, 9);
}

// 李四 with the default password, on this installation's cards: the member of the card sales.
void addCardMember(platform::db::Connection &db, double balance, int points = 0)
{
    // Without the identifier ReadCard has no key for the card and reports a failed read, as
    // cardReadsThatFail shows. A member stored with 529 is accepted as soon as the card is read;
    // one stored with a password hash gets the password dialog first.
    setCardIdentifier(db);
    addMember(db, QStringLiteral("20141231123"), QStringLiteral("李四"), QStringLiteral("529"), balance, points);
}

// Gives an empty name when no widget has the focus, so that a comparison fails with a readable
// message instead of following a null pointer. Object names repeat between windows: the checkout
// and its dialogs each have a Text1, so a name alone doesn't tell which window has the focus.
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Sends the key to whichever widget has the focus in the application, so a window must be active
// first. The tests wait with qWaitForWindowActive after opening a window, or call backTo after a
// dialog, before they use it.
void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// Keys typed into the focused control, then Enter.
void typeAndEnter(const QString &keys)
{
    // The focused widget is looked up again for Enter, so Enter follows the focus if typing moved
    // it. The event loop doesn't turn between the keys and Enter, as with a scanner that ends its
    // code with Enter.
    QTest::keyClicks(QApplication::focusWidget(), keys);
    press(Qt::Key_Return);
}

// Tab until the control named has the focus; false after a whole round without it.
bool tabTo(const QString &name)
{
    // Twenty presses are more than the sixteen stops listed in tabGoesRoundEveryControl, so a
    // control that Tab can't reach ends the loop instead of hanging the test. If the control
    // already has the focus, no key is pressed.
    for (int i = 0; i < 20 && focusName() != name; ++i)
        press(Qt::Key_Tab);
    return focusName() == name;
}

// A dialog closed: the window that opened it is active again, as a window manager makes it
// (the offscreen platform has none).
bool backTo(QWidget &window)
{
    // Activation takes effect through the event loop, so the wait is part of the step. Until the
    // window is active, focusWidget() doesn't give the control that the next key is meant for.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// Each database test builds its fixture, then a Counter, then the window. The Counter is declared
// after the fixture, so it is destroyed first and closes the windows before their database goes.
// TILLORA_DB_FIXTURE with a name alone runs on the engine in the data row's engine column; the
// tests without such rows name SQLite. Settings and rows that the window reads at load must be
// written before open().
class TestCheckoutWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test row, also after one that stopped at a failed check. It catches windows
    // that no Counter would close, such as one left by pluginMethod, so that the next test's
    // openWindow look-ups start from none.
    void cleanup() { closeAllWindows(); }

    void opensOnceAndLoads()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        const QString longName = QStringLiteral("一二三四五六七八九十甲乙丙丁戊");  // 30 bytes: read whole
        // Replaces the operator name that the Counter has just written. It has to happen before
        // the window is shown, because Label5 and Panel2 below are filled from the setting at
        // load.
        common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), longName);

        // The return value is false here, where nothing is opened, and false again two lines down,
        // where the window does open. It therefore says nothing about success: the window pointer
        // in the state does, and a failed load throws.
        QCOMPARE(showCheckoutWindow(counter.state, false), false);
        QVERIFY(!counter.state.CheckoutWindow);
        QCOMPARE(showCheckoutWindow(counter.state, true), false);
        Form1 *window = counter.state.CheckoutWindow;
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("前台营业"));
        QVERIFY(child<QCheckBox>(window, "Check1")->isChecked());
        QVERIFY(child<QLineEdit>(window, "Text2")->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "Text2")->text(), QStringLiteral("0.00"));
        for (const char *label : {"Label7", "Label30", "Label12", "Label28"})
            QCOMPARE(text(window, label), QStringLiteral("0.00"));
        // Asked of the window and not of the application, so the check holds even before the
        // window is active.
        QCOMPARE(window->focusWidget(), child<QLineEdit>(window, "Text1"));
        QCOMPARE(text(window, "Label5"), longName);
        QCOMPARE(text(window, "Panel2"), QStringLiteral("操作员：") + longName);
        QVERIFY(text(window, "Panel1").startsWith(QStringLiteral("当前时间：")));
        QCOMPARE(text(window, "Label3"), common::shortDate(QDate::currentDate()));
        QCOMPARE(window->basket()->columnHeaderText(4), QStringLiteral("商品数量"));
        QCOMPARE(child<HitList>(window, "ListView2")->columnHeaderCount(), 7);
        auto *tree = child<QTreeWidget>(window, "TreeView1");
        QCOMPARE(tree->topLevelItemCount(), 3);
        // A category's text carries its code between blanks before the name, while a product's
        // text is the name alone. Both levels keep the order in which addGoods stored them.
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral(" 002   零食"));
        QCOMPARE(tree->topLevelItem(1)->child(1)->text(0), QStringLiteral("薯片"));
        // Loading the window doesn't open the reader; the handle stays -1 until a card is read.
        QCOMPARE(counter.state.ReaderSession.ReaderHandle(), -1);
        // Each open window that uses the shared connection holds one lease. The count is 1 here, 2
        // once a report window is open as well, and must fall back to 0 after closing.
        QCOMPARE(counter.state.SharedConnection.leaseCount(), 1);

        // Open: the same window comes forward with its number and basket.
        counter.enter(*window, QStringLiteral("kl"));
        // Noted before the second call: a window loaded afresh would have an empty basket, so the
        // unchanged number and the one line below show that nothing was reloaded.
        const QString number = text(window, "Label9");
        showCheckoutWindow(counter.state, true);
        QCOMPARE(counter.state.CheckoutWindow.data(), window);
        QCOMPARE(text(window, "Label9"), number);
        QCOMPARE(window->basket()->listItemCount(), 1);

        // Closing gives the connection back and closes the reader, opened or not.
        counter.reader->clearTrace();
        child<QPushButton>(window, "Command7")->click();
        // Outside a running event loop deferred deletes stay queued, so they are sent by hand. The
        // checks that follow are about the state after the window object is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!counter.state.CheckoutWindow);
        QCOMPARE(counter.state.SharedConnection.leaseCount(), 0);
        // The trace was cleared just before the click, so these two calls belong to the closing
        // alone. Both are made with the handle -1, since no card was read in this test.
        QCOMPARE(counter.reader->traceTexts().join(u' '), QStringLiteral("rf_reset(-1,10) rf_exit(-1)"));
        Form1 &again = counter.open();
        QCOMPARE(again.basket()->listItemCount(), 0);
        QCOMPARE(text(&again, "Label7"), QStringLiteral("0.00"));
    }

    void loadFailureLeavesNoWindow()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        // Written after the Counter, whose constructor has already stored the fixture's own
        // database settings; in the other order the wrong name would be overwritten and the load
        // would succeed.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("nosuchdb"));
        // The failure reaches the caller as an exception. The three checks after it cover what a
        // half-finished load could leave behind: the pointer in the state, a window on the screen,
        // and a lease on the shared connection.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, showCheckoutWindow(counter.state, true));
        QVERIFY(!counter.state.CheckoutWindow);
        QVERIFY(!openWindow<Form1>());
        QCOMPARE(counter.state.SharedConnection.leaseCount(), 0);
    }

    // The real plugin: created by its class identifier, its window method called as the main
    // window calls it. Its program folder is the test's own, which has no config.ini: the load
    // fails and the call reports it.
    void pluginMethod()
    {
        platform::components::Registry registry(QStringLiteral(TILVEX_PLUGIN_DIR));
        auto created = registry.create(QStringLiteral("{ABB67BEA-E5FA-43A9-8C95-8B37F9848B5B}"));
        QVERIFY2(created.object, qPrintable(created.error));
        QString error;
        // False comes back with an empty error when asked not to show, and false with a text when
        // the load fails. A caller has to look at the error text to tell the two apart.
        QCOMPARE(created.object->invoke(QStringLiteral("tilvex"), false, &error), false);
        QCOMPARE(error, QString());
        QCOMPARE(created.object->invoke(QStringLiteral("tilvex"), true, &error), false);
        QVERIFY(!error.isEmpty());
        // Asks for any QWidget, so a window of another class left open by the failed load would be
        // found too.
        QVERIFY(!openWindow<QWidget>());
    }

    void searchListsPrefixHits_data() { testsupport::addEngineRows(); }
    void searchListsPrefixHits()
    {
        TILLORA_DB_FIXTURE(db);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *hits = child<HitList>(&window, "ListView2");
        const auto names = [hits] { return hitNames(*hits); };

        // Text set from code is searched before setText returns, so the list can be read at once.
        // Keys are different: keysTypedAheadAreSearchedOnce has to let the event loop turn before
        // it sees their result.
        counter.type(window, QStringLiteral("可"));
        QCOMPARE(names(), QStringLiteral("1:可乐 2:可比克"));
        // The remaining columns are unit, price, quantity, price after the rate, and rate: 10 ×
        // 0.9 = 9. Enter later puts the same figures into the basket line.
        QCOMPARE(QStringList({hits->cellText(0, 2), hits->cellText(0, 3), hits->cellText(0, 4), hits->cellText(0, 5),
                              hits->cellText(0, 6)}),
                 QStringList({QStringLiteral("瓶"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("9"),
                              QStringLiteral("0.9")}));
        QCOMPARE(hits->currentRow(), 1);  // the last hit, in blue
        QCOMPARE(hits->rowColour(1), QColor(0, 0, 255));
        counter.type(window, QStringLiteral("可比"));
        QCOMPARE(names(), QStringLiteral("1:可比克"));
        // Codes, short codes and bar codes; ASCII letters in any case; % and _ are plain characters.
        counter.type(window, QStringLiteral("k"));
        QCOMPARE(names(), QStringLiteral("1:可乐 2:可比克 3:薯片"));
        // As a wildcard the underscore would stand for any character and Kb_ would match KBX9 as
        // well. The single hit, code KB_1, shows that the pattern is escaped; the capital K and
        // small b show that case is ignored.
        counter.type(window, QStringLiteral("Kb_"));
        QCOMPARE(names(), QStringLiteral("1:可比克"));
        // An unescaped percent sign would list all three products.
        counter.type(window, QStringLiteral("%"));
        QCOMPARE(names(), QString());
        counter.type(window, QStringLiteral("6903"));
        QCOMPARE(names(), QStringLiteral("1:薯片"));
        // Every product begins with the empty text, yet an emptied box lists nothing instead of
        // the whole range of goods.
        counter.type(window, QString());
        QCOMPARE(hits->rowCount(), 0);

        // Enter takes the first hit, whichever is selected, and empties the box and the hits.
        counter.enter(window, QStringLiteral("可"));
        // The last hit, 可比克, is the one selected after 可 is typed, so finding 可乐 in the basket
        // proves that Enter goes by position and not by selection.
        QCOMPARE(basketLine(window, 0), QStringList({QStringLiteral("1"), QStringLiteral("可乐"), QStringLiteral("瓶"),
                                                     QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("9"),
                                                     QStringLiteral("0.9")}));
        QCOMPARE(child<QLineEdit>(&window, "Text1")->text(), QString());
        QCOMPARE(hits->rowCount(), 0);
        // A text no product starts with: Enter changes nothing and the text stays.
        counter.enter(window, QStringLiteral("zz"));
        // The line from the Enter before is still the only one, and zz is left in the box so that
        // it can be corrected.
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(child<QLineEdit>(&window, "Text1")->text(), QStringLiteral("zz"));
    }

    // A scanner's keys, all queued before the first is handled, cost one search, of the whole
    // text; Enter straight after them adds that text's first hit. Keys with the event loop
    // turning between them each get their search, as a person typing sees it.
    void keysTypedAheadAreSearchedOnce_data() { testsupport::addEngineRows(); }
    void keysTypedAheadAreSearchedOnce()
    {
        TILLORA_DB_FIXTURE(db);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *box = child<QLineEdit>(&window, "Text1");
        auto *hits = child<HitList>(&window, "ListView2");
        QStringList searched;
        // Records the first bound value of each product search and ignores the window's other
        // statements. The lambda refers to searched, a local, so the observer is taken off again
        // at the end of the test.
        window.connection().setStatementObserver([&](const QString &sql, const QVariantList &params) {
            if (sql.contains(QLatin1String("FROM spzl WHERE")))
                searched << params.value(0).toString();
        });
        // Builds the expected value with the same Dialect function that escapes a prefix for LIKE,
        // so the comparison is about which text was searched and not about how it is escaped.
        const auto searchOf = [](const char *text) { return platform::db::Dialect::likePrefixPattern(QString::fromLatin1(text)); };
        const auto names = [hits] { return hitNames(*hits); };

        postKeys(box, QStringLiteral("kb"));
        // The keys are queued but not yet handled: nothing may have been searched before settle()
        // lets the event loop run.
        QCOMPARE(searched, QStringList());
        settle();
        QCOMPARE(searched, QStringList({searchOf("kb")}));
        QCOMPARE(names(), QStringLiteral("1:可比克 2:薯片"));
        // The last of two hits is current, selected and blue, just as after a text set from code.
        QCOMPARE(hits->currentRow(), 1);
        QVERIFY(hits->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(hits->rowColour(1), QColor(0, 0, 255));

        // "k" alone lists all three, "6902" only the second: Enter takes the whole code's hit.
        searched.clear();
        // Empties the box after the record was cleared. The single entry expected below shows that
        // emptying it runs no search of its own.
        box->clear();
        // The last argument queues an Enter behind the four digits, before any of them is handled.
        postKeys(box, QStringLiteral("6902"), true);
        settle();
        QCOMPARE(searched, QStringList({searchOf("6902")}));
        // All three bar codes begin with 69, and a list for the first digit alone would start with
        // 可乐. 可比克 in the basket shows that Enter waited for the search of the whole 6902.
        QCOMPARE(basketLine(window, 0).mid(1, 2), QStringList({QStringLiteral("可比克"), QStringLiteral("瓶")}));
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(box->text(), QString());
        QCOMPARE(hits->rowCount(), 0);

        searched.clear();
        QStringList lists;
        // settle() after each key lets its search run, so the three keys give three searches and
        // three lists, each shorter than the one before: three hits, two, one.
        for (const char key : {'k', 'b', 'x'}) {
            QTest::keyClick(box, key);
            settle();
            lists << names();
        }
        QCOMPARE(searched, QStringList({searchOf("k"), searchOf("kb"), searchOf("kbx")}));
        QCOMPARE(lists, QStringList({QStringLiteral("1:可乐 2:可比克 3:薯片"), QStringLiteral("1:可比克 2:薯片"),
                                     QStringLiteral("1:薯片")}));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("kb"));
        QTest::keyClick(box, Qt::Key_Return);  // no loop turn in between: "kb" is searched first
        // Before the Backspace the list held 薯片 alone, the hit for kbx. An Enter that trusted that
        // list would add a second line; instead kb is searched first, its first hit is 可比克, and
        // the line already there goes from 1 to 2.
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(basketLine(window, 0).mid(1, 4), QStringList({QStringLiteral("可比克"), QStringLiteral("瓶"),
                                                               QStringLiteral("4.5"), QStringLiteral("2")}));
        // searched is destroyed before the Counter closes the window, and the observer must not be
        // called with a reference to it after that.
        window.connection().setStatementObserver({});
    }

    // The list after a key: every hit up to 32 767 in the order stored, the last selected and
    // blue; one hit more and the list stops at 32 767 with none selected.
    void longHitListKeepsItsLimit_data()
    {
        // The two sizes lie on either side of the limit. With 32767 products the list is complete
        // and its last row is selected; with 32768 it has the same number of rows but no
        // selection, which tells the operator that it was cut.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("products");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::addRow("32767/%s", qPrintable(engine)) << engine << 32767;
            QTest::addRow("32768/%s", qPrintable(engine)) << engine << 32768;
        }
    }
    void longHitListKeepsItsLimit()
    {
        QFETCH(int, products);
        TILLORA_DB_FIXTURE(db);
        testsupport::addNumberedProducts(db.connection(), products);
        Counter counter(db);
        Form1 &window = counter.open();
        auto *hits = child<HitList>(&window, "ListView2");
        // The numbered products must all be found by the prefix 6, or the count below would not
        // reach the limit.
        QTest::keyClick(child<QLineEdit>(&window, "Text1"), '6');
        settle();

        constexpr int listed = 32767;
        // The same row count is expected for both sizes; what tells them apart is checked after
        // the cell texts.
        QCOMPARE(hits->rowCount(), listed);
        QCOMPARE(QStringList({hits->cellText(0, 0), hits->cellText(0, 1), hits->cellText(0, 3)}),
                 QStringList({QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("1")}));
        QCOMPARE(QStringList({hits->cellText(listed - 1, 0), hits->cellText(listed - 1, 1)}),
                 QStringList({QStringLiteral("32767"), QStringLiteral("商品32767")}));
        // The current row, the selection and the row colour go together. For 32767 products row
        // 32766 is current and coloured; for 32768 the current row is -1 and the last listed row
        // has no colour.
        const bool cut = products > listed;
        QCOMPARE(hits->currentRow(), cut ? -1 : listed - 1);
        QCOMPARE(hits->selectionModel()->hasSelection(), !cut);
        QCOMPARE(hits->rowColour(listed - 1).isValid(), !cut);
        // A cut list can still be used: Enter takes its first hit, as it does from a complete one.
        QTest::keyClick(child<QLineEdit>(&window, "Text1"), Qt::Key_Return);
        QCOMPARE(basketLine(window, 0).mid(1, 1), QStringList({QStringLiteral("商品1")}));
    }

    void enteringAndPickingKeepTheTotals()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *tree = child<QTreeWidget>(&window, "TreeView1");

        // A pick from the tree: the amount and 合计 with two decimals.
        window.PickTreeNode(tree->topLevelItem(1)->child(0));
        // The amount is written 4.50 after a pick from the tree, while a line made by Enter has
        // plain text such as 9. The figures are equal in value; the tests fix the text of each way
        // in.
        QCOMPARE(basketLine(window, 0).mid(1), QStringList({QStringLiteral("可比克"), QStringLiteral("瓶"), QStringLiteral("4.5"),
                                                            QStringLiteral("1"), QStringLiteral("4.50"), QStringLiteral("1")}));
        QCOMPARE(text(&window, "Label7"), QStringLiteral("4.50"));
        // An Enter: plain text.
        counter.enter(window, QStringLiteral("kl"));
        // Label7 is the total before the rate, Label30 the amount due and Label28 the difference.
        // Here that is 4.5 + 10 = 14.5, 4.5 + 9 = 13.50, and 1.00. Label7 alone loses its second
        // decimal after an Enter.
        QCOMPARE(text(&window, "Label7"), QStringLiteral("14.5"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("13.50"));
        QCOMPARE(text(&window, "Label28"), QStringLiteral("1.00"));
        QCOMPARE(window.basket()->currentItem(), window.basket()->topLevelItem(1));
        // The same product again raises its line.
        counter.enter(window, QStringLiteral("kl"));
        // Two Enters and this pick make three 可乐 on one line: an entry by either way raises the
        // line that holds the product. The amount becomes 3 × 9 = 27 and keeps its plain form,
        // since this line was made by Enter.
        window.PickTreeNode(tree->topLevelItem(0)->child(0));
        QCOMPARE(window.basket()->listItemCount(), 2);
        QCOMPARE(basketLine(window, 1).mid(4, 2), QStringList({QStringLiteral("3"), QStringLiteral("27")}));
        // 4.5 + 3 × 10 = 34.50 before the rate and 4.5 + 3 × 9 = 31.50 due. The state holds the
        // same two sums as numbers.
        QCOMPARE(text(&window, "Label7"), QStringLiteral("34.50"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("31.50"));
        QCOMPARE(counter.state.BasketTotal, 31.5);
        QCOMPARE(counter.state.BasketListTotal, 34.5);
        // A category with products only shows the totals again; one without does nothing.
        counter.enter(window, QStringLiteral("kl"));
        QCOMPARE(text(&window, "Label7"), QStringLiteral("44.5"));
        // Picking the branch 饮料 adds nothing to the basket; it rewrites the same total with two
        // decimals, 44.5 becoming 44.50.
        window.PickTreeNode(tree->topLevelItem(0));
        QCOMPARE(text(&window, "Label7"), QStringLiteral("44.50"));
        // 日用 has no products, which must not be taken for a product pick: the basket keeps its two
        // lines.
        window.PickTreeNode(tree->topLevelItem(2));
        QCOMPARE(window.basket()->listItemCount(), 2);
    }

    void quantityDialog()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *text1 = child<QLineEdit>(&window, "Text1");

        // No line selected: F2 does nothing.
        QTest::keyClick(text1, Qt::Key_F2);
        QVERIFY(!openWindow<Form2>());

        counter.enter(window, QStringLiteral("kl"));
        QTest::keyClick(text1, Qt::Key_F2);
        Form2 *dialog = openWindow<Form2>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("数量"));
        QTest::keyClick(text1, Qt::Key_F2);
        int dialogs = 0;
        // openWindow returns a single window and could not reveal a second dialog, so the visible
        // ones are counted among all top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            dialogs += qobject_cast<Form2 *>(w) && w->isVisible();
        QCOMPARE(dialogs, 1);

        // Not a number: nothing changes and the dialog stays.
        auto *box = child<QLineEdit>(dialog, "Text1");
        box->setText(QStringLiteral("abc"));
        {
            // This recorder ends with the block, before the second one, boxes, is made further
            // down to answer the question about emptying the basket.
            MessageRecorder refused;
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(refused.last().text, QStringLiteral("数量必须是数字，请重新输入！"));
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(basketLine(window, 0).at(4), QStringLiteral("1"));

        box->setText(QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!openWindow<Form2>());
        QCOMPARE(basketLine(window, 0).mid(4, 2), QStringList({QStringLiteral("3"), QStringLiteral("27")}));
        // Three at 10 give 30 before the rate, three at 9 give 27.00 due, and the difference is
        // 3.00. The new quantity replaces the 1 instead of being added to it.
        QCOMPARE(text(&window, "Label7"), QStringLiteral("30"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("27.00"));
        QCOMPARE(text(&window, "Label28"), QStringLiteral("3.00"));

        // Decimal and negative quantities are taken as typed; a repeated entry adds 1.
        const auto setQuantity = [&](const QString &typed) {
            // Goes through the window's and the dialog's own methods, without keys or focus. It
            // needs a current line in the basket; without one no dialog opens and d would be null.
            window.ShowQuantityDialog();
            Form2 *d = openWindow<Form2>();
            child<QLineEdit>(d, "Text1")->setText(typed);
            d->ApplyQuantity();
        };
        setQuantity(QStringLiteral("2.5"));
        counter.enter(window, QStringLiteral("kl"));
        // 2.5 from the dialog plus 1 from the repeated entry: the quantity is not cut to a whole
        // number.
        QCOMPARE(basketLine(window, 0).at(4), QStringLiteral("3.5"));
        setQuantity(QStringLiteral("-1"));
        // -1 × 9 = -9. A negative line is allowed in the basket; the refusal for card payment
        // comes at the checkout, see cardRefusesANegativeAmountDue.
        QCOMPARE(basketLine(window, 0).at(5), QStringLiteral("-9"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("-9.00"));

        // The basket emptied while the dialog is open: 确定 changes nothing.
        window.ShowQuantityDialog();
        dialog = openWindow<Form2>();
        // ClearBasket asks before it empties the basket, and the recorder answers Yes. The dialog,
        // still open, then has a line to write to that no longer exists.
        MessageRecorder boxes(platform::ui::Yes);
        window.ClearBasket();
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("5"));
        dialog->ApplyQuantity();
        // The dialog closes as after a normal entry, and the amount due stays at zero instead of
        // being worked out for the vanished line.
        QVERIFY(!openWindow<Form2>());
        QCOMPARE(text(&window, "Label30"), QStringLiteral("0.00"));
    }

    // F2 gives the dialog the keyboard: what is typed next is the quantity, not a product.
    void quantityDialogTakesTheKeys()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        // Needed for the focus checks below: the application has no focus widget until one of its
        // windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *text1 = child<QLineEdit>(&window, "Text1");
        counter.enter(window, QStringLiteral("kl"));
        QTest::keyClick(text1, Qt::Key_F2);
        Form2 *dialog = openWindow<Form2>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Compared as a widget and not by name, because the entry box of the checkout is called
        // Text1 too.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(dialog, "Text1"));
        typeAndEnter(QStringLiteral("6"));
        QVERIFY(!openWindow<Form2>());
        QCOMPARE(window.basket()->listItemCount(), 1);
        // 6 × 9 = 54 on the one line. Together with the empty entry box below, this shows that
        // neither the digit nor the Enter reached the checkout window.
        QCOMPARE(basketLine(window, 0).mid(4, 2), QStringList({QStringLiteral("6"), QStringLiteral("54")}));
        QCOMPARE(text1->text(), QString());

        // Esc leaves the line as it was.
        QTest::keyClick(text1, Qt::Key_F2);
        dialog = openWindow<Form2>();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // A quantity is typed before Esc, so the test covers dropping an entry and not merely
        // closing an untouched dialog. The line must still show 6 afterwards.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!openWindow<Form2>());
        QCOMPARE(basketLine(window, 0).at(4), QStringLiteral("6"));
    }

    void deletingThePickedLineLeavesNoLineForTheDialog()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *text1 = child<QLineEdit>(&window, "Text1");
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kbk"));
        // The second line, 可比克, is picked for the dialog. It is also the last line, and Delete
        // takes the last line, so the next Delete removes the very line the dialog was opened for.
        window.basket()->setCurrentItem(window.basket()->topLevelItem(1));
        QTest::keyClick(text1, Qt::Key_F2);
        Form2 *dialog = openWindow<Form2>();
        QVERIFY(dialog);
        QTest::keyClick(text1, Qt::Key_Delete);  // the picked line goes
        QCOMPARE(window.basket()->listItemCount(), 1);
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("5"));
        // The dialog holds on to the line it was opened for. If it went by whatever line is left,
        // the 5 would land on 可乐.
        QTest::mouseClick(child<QPushButton>(dialog, "Command1"), Qt::LeftButton);
        QVERIFY(!openWindow<Form2>());
        // 可乐 keeps its quantity 1 and amount 9: the entry meant for the deleted line was dropped.
        QCOMPARE(basketLine(window, 0).mid(4, 2), QStringList({QStringLiteral("1"), QStringLiteral("9")}));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("9.00"));
        // And F2 now finds no line to open the dialog for.
        QTest::keyClick(text1, Qt::Key_F2);
        // After the deletion no line is current, although one remains in the basket, and without a
        // current line F2 opens nothing.
        QVERIFY(!openWindow<Form2>());
    }

    // 找零 is stored and printed: it must follow the amount due, whatever changed it last.
    void changeFollowsTheAmountDue_data()
    {
        // Each row orders the same few steps differently, so that the last step before the
        // checkout is in turn an entry, a quantity, a deletion, a tree pick or the tendered amount
        // itself.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("change");
        // t: 实收 50; k/b/s: Enter 可乐 (9) / 可比克 (4.5) / 薯片 (7); q: quantity 3 on the last line;
        // d: Delete; p: tree pick of 薯片.
        QTest::newRow("实收 then goods") << "tks" << "34.00";
        // 50 - (9 + 4.5) = 36.50. A change worked out when 50 was typed, with one line in the
        // basket, would still read 41.00.
        QTest::newRow("goods, 实收, more goods") << "ktb" << "36.50";
        QTest::newRow("实收 then a quantity") << "ktq" << "23.00";
        // With both lines the change is 36.50; deleting 可比克 brings the amount due back to 9 and
        // the change to 41.00.
        QTest::newRow("实收 then a deleted line") << "kbtd" << "41.00";
        QTest::newRow("实收 then a tree pick") << "ktp" << "34.00";
        QTest::newRow("实收 last") << "kst" << "34.00";
    }
    void changeFollowsTheAmountDue()
    {
        QFETCH(QString, steps);
        QFETCH(QString, change);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        auto &c = db.connection();
        addGoods(c);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        auto *text1 = child<QLineEdit>(&window, "Text1");
        auto *tree = child<QTreeWidget>(&window, "TreeView1");
        for (const QChar step : steps) {
            switch (step.unicode()) {
            case 't': child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("50")); break;
            case 'k': counter.enter(window, QStringLiteral("kl")); break;
            case 'b': counter.enter(window, QStringLiteral("kbk")); break;
            case 's': counter.enter(window, QStringLiteral("sp")); break;
            case 'd': QTest::keyClick(text1, Qt::Key_Delete); break;
            case 'p': window.PickTreeNode(tree->topLevelItem(1)->child(1)); break;
            case 'q': {
                auto *basket = window.basket();
                // Picks the last line explicitly, since the dialog works on the current one. This
                // keeps the step independent of what the steps before it left selected.
                basket->setCurrentItem(basket->topLevelItem(basket->listItemCount() - 1));
                QTest::keyClick(text1, Qt::Key_F2);
                Form2 *dialog = openWindow<Form2>();
                QTest::keyClicks(child<QLineEdit>(dialog, "Text1"), QStringLiteral("3"));
                QTest::keyClick(child<QLineEdit>(dialog, "Text1"), Qt::Key_Return);
                break;
            }
            }
        }
        QCOMPARE(text(&window, "Label12"), change);
        // Read before the click: a completed sale moves the window on to the next number, and the
        // stored row could no longer be found by the label.
        const QString number = text(&window, "Label9");
        QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        // The label, the stored column and the text on the slip have to agree, so the one expected
        // value is checked in all three places.
        QCOMPARE(value(c, QStringLiteral("SELECT 找零 FROM yyrbb WHERE 单号 = ?"), {number}).toDouble(), change.toDouble());
        QVERIFY(Slips::texts(counter.slips.last()).contains(change + u'元'));
    }

    void passwordDialogTakesEnterAndEsc()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        // The dialog is made directly, without ReadCard, so no card block has been read and the
        // look-up finds no member. It is allocated on the heap because WA_DeleteOnClose deletes it
        // when it closes.
        auto *dialog = new Form4(&window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!child<QLabel>(dialog, "Image1")->pixmap().isNull());
        auto *box = child<QLineEdit>(dialog, "Text1");
        QTest::keyClicks(box, QStringLiteral("123"));
        QTest::keyClick(box, Qt::Key_Return);  // 确定: no member for the card block
        // The failed look-up gives one message and leaves the dialog open. Esc further down must
        // close it without another, so the count is still 1 at the end.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("没有找到此会员卡的会员资料，此卡可能已经挂失！"));
        QVERIFY(dialog->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!openWindow<Form4>());
        QCOMPARE(boxes.count(), 1);
    }

    void deleteClearKeysAndChange()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        auto *text1 = child<QLineEdit>(&window, "Text1");
        auto *text2 = child<QLineEdit>(&window, "Text2");
        MessageRecorder boxes;

        window.DeleteLastLine();  // an empty basket: nothing
        QCOMPARE(text(&window, "Label7"), QStringLiteral("0.00"));
        for (const QString &code : {QStringLiteral("kl"), QStringLiteral("kbk"), QStringLiteral("sp")})
            counter.enter(window, code);
        // Makes the first line current to show that Delete doesn't go by the selection: it is 薯片,
        // the last line, that disappears.
        window.basket()->setCurrentItem(window.basket()->topLevelItem(0));

        // Delete while typing: the last line goes, and the box loses a character as well.
        QTest::keyClicks(text1, QStringLiteral("ab"));
        // Delete removes the character to the right of the cursor, so the cursor has to stand
        // before the a. At the end of the text the key would leave the box as it is and this half
        // of the behaviour would go unseen.
        text1->setCursorPosition(0);
        QTest::keyClick(text1, Qt::Key_Delete);
        QCOMPARE(text1->text(), QStringLiteral("b"));
        QCOMPARE(window.basket()->listItemCount(), 2);
        QCOMPARE(basketLine(window, 1).at(1), QStringLiteral("可比克"));
        // Without 薯片 there remain 10 + 4.5 = 14.50 before the rate and 9 + 4.5 = 13.50 due.
        QCOMPARE(text(&window, "Label7"), QStringLiteral("14.50"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("13.50"));
        QCOMPARE(text(&window, "Label28"), QStringLiteral("1.00"));

        // 找零 follows 实收.
        text2->setText(QStringLiteral("100"));
        // 100 - 13.50 = 86.50. With 10 tendered the change is negative, 10 - 13.50 = -3.50, and is
        // shown as such.
        QCOMPARE(text(&window, "Label12"), QStringLiteral("86.50"));
        text2->setText(QStringLiteral("10"));
        QCOMPARE(text(&window, "Label12"), QStringLiteral("-3.50"));
        text2->clear();
        // An emptied box isn't read as zero, which would give -13.50; the last change stays until
        // there is a figure again.
        QCOMPARE(text(&window, "Label12"), QStringLiteral("-3.50"));

        // F3: No keeps the basket, Yes empties it and zeroes the panel.
        boxes.answerNext(platform::ui::No);
        QTest::keyClick(text1, Qt::Key_F3);
        QCOMPARE(boxes.last().text, QStringLiteral("你真的要清空当前购物车？"));
        // The second button, No, is the default, so an Enter pressed by habit keeps the basket.
        QCOMPARE(boxes.last().style, int(platform::ui::YesNo | platform::ui::DefaultButton2));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(window.basket()->listItemCount(), 2);
        boxes.answerNext(platform::ui::Yes);
        QTest::keyClick(text1, Qt::Key_F3);
        QCOMPARE(window.basket()->listItemCount(), 0);
        for (const char *label : {"Label7", "Label30", "Label12", "Label28"})
            QCOMPARE(text(&window, label), QStringLiteral("0.00"));
        // The tendered amount goes back to 0.00 together with the four labels, so nothing of the
        // dropped sale is carried into the next change.
        QCOMPARE(text2->text(), QStringLiteral("0.00"));
        QCOMPARE(counter.state.BasketTotal, 0.0);

        // F5 brings the focus back to the entry box.
        text2->setFocus();
        QTest::keyClick(text2, Qt::Key_F5);
        // F5 was pressed in the tendered box, which shows that the key works from a control other
        // than the entry box.
        QCOMPARE(window.focusWidget(), text1);
    }

    void paymentChoice()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        Form1 &window = counter.open();
        auto *cash = child<QCheckBox>(&window, "Check1");
        auto *bank = child<QCheckBox>(&window, "Check2");
        auto *card = child<QCheckBox>(&window, "Check3");
        auto *tendered = child<QLineEdit>(&window, "Text2");
        card->click();
        // The three boxes exclude one another: ticking the card clears the cash box that is ticked
        // at load. The tendered box is disabled for a card, because reading the card fills in the
        // amount.
        QVERIFY(card->isChecked() && !cash->isChecked() && !bank->isChecked());
        QVERIFY(!tendered->isEnabled());
        QCOMPARE(window.payment(), Payment::MemberCard);
        // Unticking the current choice leaves no payment at all instead of falling back to cash,
        // and the tendered box stays disabled. cashCheckout shows that a checkout in this state
        // does nothing.
        card->click();
        QCOMPARE(window.payment(), Payment::None);
        QVERIFY(!tendered->isEnabled());
        bank->click();
        QVERIFY(tendered->isEnabled());
        QCOMPARE(window.payment(), Payment::BankCard);
    }

    void cashCheckout_data() { testsupport::addEngineRows(); }
    void cashCheckout()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoodsWithColaInStock(c);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;

        // The basket is checked first: one information box, and no receipt is asked for.
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("购物篮现在是空的！"));
        QCOMPARE(boxes.last().style, int(platform::ui::Information));
        QCOMPARE(counter.slips.count(), 0);

        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("sp"));
        child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("50"));
        // No payment ticked: nothing at all.
        child<QCheckBox>(&window, "Check1")->click();
        boxes.clear();
        window.Checkout();
        // Without a payment the checkout ends silently, with no message and no row, although the
        // basket holds goods and 50 is tendered. The cash box is ticked again afterwards for the
        // real sale.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 0);
        child<QCheckBox>(&window, "Check1")->click();

        // Must be taken before the click, because the label shows the next sale's number once this
        // one is done.
        const QString number = text(&window, "Label9");
        child<QPushButton>(&window, "Command2")->click();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        QCOMPARE(boxes.count(), 1);
        // Two 可乐 share one line, so three entries give two detail rows, each with the payment and
        // the sale's number.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ? AND 支付方式 = '现金'"), {number}), 2);
        auto header = c.query(QStringLiteral("SELECT 日期, 合计, 应收, 实收, 找零, 折扣, 操作员 FROM yyrbb WHERE 单号 = ?"), {number});
        QCOMPARE(header.recordCount(), 1);
        QCOMPARE(header.value(QStringLiteral("日期")).toString(), common::isoDate(QDate::currentDate()));
        // 10 + 10 + 7 = 27 before the rate, 9 + 9 + 7 = 25 due, and 50 - 25 = 25 change.
        QCOMPARE(header.value(QStringLiteral("合计")).toDouble(), 27.0);
        QCOMPARE(header.value(QStringLiteral("应收")).toDouble(), 25.0);
        QCOMPARE(header.value(QStringLiteral("实收")).toDouble(), 50.0);
        QCOMPARE(header.value(QStringLiteral("找零")).toDouble(), 25.0);
        QCOMPARE(header.value(QStringLiteral("操作员")).toString(), QStringLiteral("张三"));
        // Ten in stock less the two sold.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("可乐")}).toDouble(), 8.0);
        // The movements go to a table named after the current year, so its name is quoted by the
        // dialect. There are two rows, although 薯片 has no stock row: a missing stock row doesn't
        // suppress the movement.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(common::currentYearLabel())
                              + QStringLiteral(" WHERE 单号 = ?"), {number}), 2);

        // One receipt on the printer of [dyj], then an empty basket and the next number.
        QCOMPARE(counter.slips.count(), 1);
        // The index asked for is the 0 that the Counter wrote under [dyj].
        QCOMPARE(counter.slips.indexes, QList<int>({0}));
        const QStringList printed = Slips::texts(counter.slips.last());
        QCOMPARE(printed.first(), QStringLiteral("东街便利店"));
        QVERIFY(printed.contains(number));
        // Pieces, not lines: two 可乐 and one 薯片 make 3 on a receipt with two lines.
        QVERIFY(printed.contains(QStringLiteral("3 件")));
        QVERIFY(printed.contains(QStringLiteral("现金")));
        QCOMPARE(printed.last(), QStringLiteral("欢迎光临，谢谢惠顾！"));
        QCOMPARE(child<QLineEdit>(&window, "Text10")->text(), QStringLiteral("欢迎光临，谢谢惠顾！"));
        QCOMPARE(window.basket()->listItemCount(), 0);
        for (const char *label : {"Label7", "Label30", "Label12", "Label28"})
            QCOMPARE(text(&window, label), QStringLiteral("0.00"));
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("0.00"));
        // A second sale under the same number would mix its rows with the first in the look-ups by
        // 单号.
        QVERIFY(text(&window, "Label9") != number);
        // The mark is cleared once the sale is finished, so the next sale doesn't start out as
        // already settled.
        QVERIFY(!counter.state.SettlementDone);

        // The next sale, by bank card, under its own number.
        counter.enter(window, QStringLiteral("kbk"));
        // Ticked anew for this sale. No amount is tendered by hand, and the sale still goes
        // through under its own number.
        child<QCheckBox>(&window, "Check2")->click();
        const QString second = text(&window, "Label9");
        window.Checkout();
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ? AND 支付方式 = '银行卡'"), {second}), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(DISTINCT 单号) FROM yyrbb")), 2);
        QVERIFY(Slips::texts(counter.slips.last()).contains(QStringLiteral("银行卡")));
    }

    // 服务器配置 named another database while the checkout was open, and a report window then
    // loaded on that one: the checkout goes on finding and selling on the database it loaded on.
    void openCheckoutKeepsItsDatabase_data() { testsupport::addEngineRows(); }
    void openCheckoutKeepsItsDatabase()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoodsWithColaInStock(c);
        platform::db::Connection other;
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("b"), other);
        addGoods(other);
        // 雪碧 exists in the second database alone, which makes it the probe: if the open checkout
        // found it, it would be searching the wrong database.
        addProduct(other, QStringLiteral("饮料"), QStringLiteral("雪碧"), QStringLiteral("XB01"), 3, 1, QStringLiteral("xb"));
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        // Changes config.ini under the open checkout. The report window shown next reads the new
        // settings at its load, while the checkout has already read the old ones.
        db.writeConfig(otherTarget);
        platform::ui::showWindow<Form6>(counter.state);
        // Both windows hold a lease at the same time, although they were loaded with different
        // settings.
        QCOMPARE(counter.state.SharedConnection.leaseCount(), 2);

        counter.enter(window, QStringLiteral("xb"));
        // xb finds nothing, so the search still runs on the first database; the following sale
        // checks the same for writing.
        QCOMPARE(window.basket()->listItemCount(), 0);
        counter.enter(window, QStringLiteral("kl"));
        QCOMPARE(window.basket()->listItemCount(), 1);
        child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("20"));
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
        // One of ten sold, in the first database. The two counts below show that no sale row or
        // detail row went to the other.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("可乐")}).toDouble(), 9.0);
        QCOMPARE(count(other, QStringLiteral("SELECT count(*) FROM yyrbb")), 0);
        QCOMPARE(count(other, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 0);
    }

    // Every button and payment box in Tab's round: the buttons at the top left to right, the tree
    // and the lists, then the right frame top to bottom; a disabled 实收 is passed over.
    void tabGoesRoundEveryControl()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        Form1 &window = counter.open();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        // Sixteen stops, beginning with the one after the entry box and ending at the entry box
        // itself, so a full round is compared. tabTo relies on this number being below its limit
        // of 20.
        const QStringList round = {"Command3", "Command4", "Command5", "Command6", "Command1", "Command8", "Command7",
                                   "TreeView1", "ListView1", "ListView2", "Text2", "Command2", "Check1", "Check2",
                                   "Check3", "Text1"};
        QStringList reached;
        for (qsizetype i = 0; i < round.size(); ++i) {
            press(Qt::Key_Tab);
            reached << focusName();
        }
        // All stops are collected before the comparison, so a failure names the first place where
        // the order differs.
        QCOMPARE(reached, round);
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("Check3"));

        // Space ticks a box, as a click does; Enter presses the focused one as well.
        press(Qt::Key_Space);
        QCOMPARE(window.payment(), Payment::MemberCard);
        // With the card chosen the tendered box is disabled, which sets up the next check: Backtab
        // from Command2 has to skip it and reach ListView2, its neighbour on the other side.
        QVERIFY(!child<QLineEdit>(&window, "Text2")->isEnabled());
        QVERIFY(tabTo(QStringLiteral("Command2")));
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("ListView2"));
        QVERIFY(tabTo(QStringLiteral("Check1")));
        // Enter on a payment box ticks it as Space does, and choosing cash enables the tendered
        // box again.
        press(Qt::Key_Return);
        QCOMPARE(window.payment(), Payment::Cash);
        QVERIFY(child<QLineEdit>(&window, "Text2")->isEnabled());

        // A click on a button leaves the focus where it was.
        child<QLineEdit>(&window, "Text1")->setFocus();
        // The payment changes but the entry box keeps the focus, so that a scanner's next keys
        // still arrive there after a click.
        QTest::mouseClick(child<QCheckBox>(&window, "Check2"), Qt::LeftButton);
        QCOMPARE(window.payment(), Payment::BankCard);
        QCOMPARE(focusName(), QStringLiteral("Text1"));
    }

    // A whole sale without the mouse: codes with Enter, F2 for a quantity, 实收, and ✓.
    void cashSaleByKeysOnly_data() { testsupport::addEngineRows(); }
    void cashSaleByKeysOnly()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoodsWithColaInStock(c);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        // A bar code followed by Enter, the way a scanner sends it. The line added is current
        // afterwards, so F2 can open the quantity dialog for it without a pick.
        typeAndEnter(QStringLiteral("6901"));  // scanned
        press(Qt::Key_F2);
        Form2 *dialog = openWindow<Form2>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        typeAndEnter(QStringLiteral("3"));
        QVERIFY(!openWindow<Form2>());
        // Without this step no window would be active after the dialog closes, and the next keys
        // would have no focused control to go to.
        QVERIFY(backTo(window));
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        typeAndEnter(QStringLiteral("sp"));  // 3 × 9 + 7 = 34

        QVERIFY(tabTo(QStringLiteral("Text2")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));  // over the selected 0.00
        // 50 - 34 = 16.00, shown while the amount is typed and before the checkout.
        QCOMPARE(text(&window, "Label12"), QStringLiteral("16.00"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Command2"));
        // Enter on the focused Command2 completes the sale and moves the label on, so the number
        // is kept first.
        const QString number = text(&window, "Label9");
        press(Qt::Key_Return);

        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        auto header = c.query(QStringLiteral("SELECT 应收, 实收, 找零 FROM yyrbb WHERE 单号 = ?"), {number});
        QCOMPARE(header.recordCount(), 1);
        QCOMPARE(header.value(QStringLiteral("应收")).toDouble(), 34.0);
        QCOMPARE(header.value(QStringLiteral("实收")).toDouble(), 50.0);
        QCOMPARE(header.value(QStringLiteral("找零")).toDouble(), 16.0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ? AND 支付方式 = '现金'"), {number}), 2);
        // Ten less the three set in the dialog.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("可乐")}).toDouble(), 7.0);
        QCOMPARE(counter.slips.count(), 1);
        QCOMPARE(window.basket()->listItemCount(), 0);
        QCOMPARE(focusName(), QStringLiteral("Text1"));  // ready for the next code
    }

    // A member-card sale without the mouse: 会员卡 by Space, 读卡, the member's password, ✓.
    void memberCardSaleByKeysOnly_data() { testsupport::addEngineRows(); }
    void memberCardSaleByKeysOnly()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        setCardIdentifier(c);
        // Stored with a hash of 8888 instead of 529, so reading this card opens the password
        // dialog.
        addMember(c, QStringLiteral("2014123112345"), QStringLiteral("王五"), common::password::hash(QStringLiteral("8888")), 50, 0);
        Counter counter(db);
        counter.reader->presentCard(memberCard(QStringLiteral("2014123112345")));
        Form1 &window = counter.open();
        MessageRecorder boxes;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typeAndEnter(QStringLiteral("kl"));
        typeAndEnter(QStringLiteral("kbk"));  // 9 + 4.5 = 13.50

        QVERIFY(tabTo(QStringLiteral("Check3")));
        // The card has to be chosen before the read: with cash chosen, Command8 does nothing.
        press(Qt::Key_Space);
        QCOMPARE(window.payment(), Payment::MemberCard);
        QVERIFY(tabTo(QStringLiteral("Command8")));
        press(Qt::Key_Space);
        Form4 *dialog = openWindow<Form4>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(focusName(), QStringLiteral("Text1"));
        typeAndEnter(QStringLiteral("8888"));
        QVERIFY(!openWindow<Form4>());
        QVERIFY(counter.state.CardAccepted);
        // The read and the password went through without a message. CardAccepted above is what
        // allows the checkout to charge the card.
        QCOMPARE(boxes.count(), 0);
        QVERIFY(backTo(window));
        // The focus is back on the button that opened the dialog, so Tab goes on from there to
        // Command2.
        QCOMPARE(focusName(), QStringLiteral("Command8"));
        QVERIFY(tabTo(QStringLiteral("Command2")));
        const QString number = text(&window, "Label9");
        press(Qt::Key_Return);

        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        // 50 - 13.5 = 36.5. The same balance is written into the spending row below, beside the
        // 13.5 charged.
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 36.5);
        auto spent = c.query(QStringLiteral("SELECT 金额, 卡余额, 姓名 FROM xfjr WHERE 单号 = ?"), {number});
        QCOMPARE(spent.recordCount(), 1);
        QCOMPARE(spent.value(QStringLiteral("金额")).toDouble(), 13.5);
        QCOMPARE(spent.value(QStringLiteral("卡余额")).toDouble(), 36.5);
        QCOMPARE(spent.value(QStringLiteral("姓名")).toString(), QStringLiteral("王五"));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ? AND 支付方式 = '会员卡'"), {number}), 2);
        QCOMPARE(focusName(), QStringLiteral("Text1"));
    }

    // Enter or Space on a product of the tree enters it, as a click on it does.
    void treeProductByKeys()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *tree = child<QTreeWidget>(&window, "TreeView1");
        QVERIFY(tabTo(QStringLiteral("TreeView1")));
        // Making the item current enters nothing by itself. The two keys that follow each enter
        // the product once, hence one line with quantity 2 and 2 × 4.5 = 9.00 due.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));  // 可比克
        press(Qt::Key_Return);
        press(Qt::Key_Space);
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(basketLine(window, 0).mid(1, 1), QStringList({QStringLiteral("可比克")}));
        QCOMPARE(basketLine(window, 0).at(4), QStringLiteral("2"));
        QCOMPARE(text(&window, "Label30"), QStringLiteral("9.00"));
    }

    void tenderedAmountMustBeANumber()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("kl"));
        child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("十元"));
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("实收金额必须是数字，请重新输入！"));
        // The amount is checked before anything is written, and the basket is kept so that the
        // sale can go on once the figure is corrected.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM yyrbbmx")), 0);
        QCOMPARE(window.basket()->listItemCount(), 1);
    }

    // Card sales to the cent: what is left on the card is the decimal difference, shown and
    // printed without binary residue, and a later sale of exactly that much is covered.
    void cardBalanceToTheCent_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QStringList>("firstBasket");
        QTest::addColumn<QString>("leftShown");
        QTest::addColumn<QStringList>("secondBasket");
        for (const QString &engine : testsupport::engineNames()) {
            // In binary 10 - 9.9 is 0.0999999999999996, which is less than 0.1: taken as it is,
            // the balance would be short for the second sale. The figure has to be brought back to
            // 0.1 before it is stored, shown and compared.
            QTest::newRow(qPrintable(QStringLiteral("10 - 9.90, then 0.10/") + engine))
                << engine << 10.0 << QStringList{"p990"} << QStringLiteral("0.1元") << QStringList{"p010"};
            // Sums carry the same residue: 0.1 + 0.2 is 0.30000000000000004 in binary. The second
            // basket adds up to exactly the 0.4 that the first one leaves.
            QTest::newRow(qPrintable(QStringLiteral("0.70 - 0.10 - 0.20, then 0.30 + 0.10/") + engine))
                << engine << 0.7 << QStringList{"p010", "p020"} << QStringLiteral("0.4元") << QStringList{"p030", "p010"};
        }
    }
    void cardBalanceToTheCent()
    {
        QFETCH(double, balance);
        QFETCH(QStringList, firstBasket);
        QFETCH(QString, leftShown);
        QFETCH(QStringList, secondBasket);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addCategory(c, QStringLiteral("杂货"), QStringLiteral("009"));
        // The code serves as the short code as well, so the baskets can be entered by these names.
        // With the rate 1 each product costs its price.
        for (const auto &[code, price] : {std::pair{"p990", 9.9}, {"p010", 0.1}, {"p020", 0.2}, {"p030", 0.3}})
            addProduct(c, QStringLiteral("杂货"), QStringLiteral("货") + QLatin1String(code), QLatin1String(code), price, 1,
                       QLatin1String(code));
        addCardMember(c, balance);
        Counter counter(db);
        counter.presentMemberCard();
        Form1 &window = counter.open();
        MessageRecorder boxes;
        const auto payByCard = [&](const QStringList &basket) {
            for (const QString &code : basket)
                counter.enter(window, code);
            // The box is clicked just when it isn't ticked, because a click on a ticked box would
            // take the payment away. The card is read again for each sale, since one read serves
            // one sale.
            if (!child<QCheckBox>(&window, "Check3")->isChecked())
                child<QCheckBox>(&window, "Check3")->click();
            child<QPushButton>(&window, "Command8")->click();
            window.Checkout();
        };

        payByCard(firstBasket);
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        QCOMPARE(text(&window, "Label26"), leftShown);
        QVERIFY(Slips::texts(counter.slips.last()).contains(leftShown));

        payByCard(secondBasket);
        // One box for each of the two sales. A warning that the balance is short would have made
        // it three.
        QCOMPARE(boxes.count(), 2);  // never short
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        // The part due in cash. Zero here means that the card covered the whole second sale, and
        // the balance is zero too, without a remainder in a far decimal place.
        QCOMPARE(text(&window, "Label34"), QStringLiteral("0元"));
        QCOMPARE(text(&window, "Label26"), QStringLiteral("0元"));
        QVERIFY(Slips::texts(counter.slips.last()).contains(QStringLiteral("0元")));
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 0.0);
        auto spent = c.query(QStringLiteral("SELECT 卡余额 FROM xfjr ORDER BY 单号"));
        // chopped(1) takes the unit off the expected text, so that 0.1元 is compared as 0.1. The
        // order by number puts the first sale's row first.
        QCOMPARE(spent.value(0).toDouble(), leftShown.chopped(1).toDouble());
    }

    // A discounted line is charged what its stored amount comes to, the amount its return gives
    // back (the sales line list's two decimals): 1.97 × 0.85 = 1.6745 is stored 1.675, so 1.68.
    void discountedCardSaleChargesWhatItsLineStores_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("due");
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("1.97 at 0.85/%s", e.data()) << engine << 1.97 << 0.85 << QStringLiteral("1.68");
            // The amount is rounded twice, to three places and then to the cent: 3.335 × 0.85 =
            // 2.83475 becomes 2.835 and then 2.84. Rounding once would give 2.83. The two rows
            // below come out alike either way: 8.4915 gives 8.49, and 0.3135 gives 0.31.
            QTest::addRow("3.335 at 0.85/%s", e.data()) << engine << 3.335 << 0.85 << QStringLiteral("2.84");
            QTest::addRow("9.99 at 0.85/%s", e.data()) << engine << 9.99 << 0.85 << QStringLiteral("8.49");
            QTest::addRow("0.33 at 0.95/%s", e.data()) << engine << 0.33 << 0.95 << QStringLiteral("0.31");
        }
    }
    void discountedCardSaleChargesWhatItsLineStores()
    {
        QFETCH(double, price);
        QFETCH(double, rate);
        QFETCH(QString, due);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addCategory(c, QStringLiteral("杂货"), QStringLiteral("009"));
        addProduct(c, QStringLiteral("杂货"), QStringLiteral("货一"), QStringLiteral("h1"), price, rate, QStringLiteral("h1"));
        addCardMember(c, 100);
        Counter counter(db);
        counter.presentMemberCard();
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("h1"));
        // The window already shows the amount rounded twice, before the card is read; the tables
        // are then held against this same figure.
        QCOMPARE(text(&window, "Label30"), due);
        child<QCheckBox>(&window, "Check3")->click();
        child<QPushButton>(&window, "Command8")->click();
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));

        const double charged = due.toDouble();
        // The detail row keeps a third decimal, so it is compared through moneyText. The receipt
        // and the spending row hold the amount to the cent and are compared as numbers.
        QCOMPARE(common::moneyText(value(c, QStringLiteral("SELECT 金额 FROM yyrbbmx")).toDouble()), due);
        QCOMPARE(value(c, QStringLiteral("SELECT 应收 FROM yyrbb")).toDouble(), charged);
        QCOMPARE(value(c, QStringLiteral("SELECT 金额 FROM xfjr")).toDouble(), charged);
        // Both sides go through moneyText, because 100 - charged is a binary subtraction and may
        // differ from the stored balance in its last digits.
        QCOMPARE(common::moneyText(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble()),
                 common::moneyText(100 - charged));
    }

    void memberCardWithDefaultPassword_data() { testsupport::addEngineRows(); }
    void memberCardWithDefaultPassword()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        addCardMember(c, 100, 12);
        Counter counter(db);
        counter.presentMemberCard();
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kl"));  // 3 × 10 × 0.9 = 27
        window.PickTreeNode(child<QTreeWidget>(&window, "TreeView1")->topLevelItem(1)->child(0));  // 4.50

        // With cash chosen, 读卡 does nothing.
        counter.reader->clearTrace();
        child<QPushButton>(&window, "Command8")->click();
        // An empty trace shows that the reader wasn't even opened; the amount tendered is left at
        // 0.00 as well.
        QCOMPARE(counter.reader->trace().size(), 0);
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("0.00"));

        child<QCheckBox>(&window, "Check3")->click();
        child<QPushButton>(&window, "Command8")->click();
        QCOMPARE(boxes.count(), 0);
        // The member is stored with 529, so the card counts as accepted straight after the read,
        // without a dialog or a message.
        QVERIFY(counter.state.CardAccepted);
        QVERIFY(!openWindow<Form4>());
        QVERIFY(counter.state.ReaderSession.ReaderHandle() >= 0);  // stays open
        // The read fills in the amount due: 27 + 4.5 = 31.50.
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("31.50"));
        // The card number as the block holds it, filled to 16 characters: three zeros, the eleven
        // digits and two blanks. A number of thirteen digits, as in memberWithOwnPassword, leaves
        // no blanks.
        QCOMPARE(text(&window, "Label18"), QStringLiteral("00020141231123  "));
        // The points of this sale are the whole part of 31.50. The 12 beside it are the points
        // before the sale.
        QCOMPARE(text(&window, "Label20"), QStringLiteral("31"));
        QCOMPARE(text(&window, "Label22"), QStringLiteral("12"));
        QCOMPARE(text(&window, "Label26"), QStringLiteral("100元"));
        QCOMPARE(window.MemberName, QStringLiteral("李四"));

        const QString number = text(&window, "Label9");
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        // 100 - 31.5 = 68.5 left on the card, and 12 + 31 = 43 points.
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 68.5);
        QCOMPARE(value(c, QStringLiteral("SELECT 积分 FROM mebrin")).toLongLong(), 43);
        auto spent = c.query(QStringLiteral("SELECT 金额, 现金, 卡余额, 姓名 FROM xfjr WHERE 单号 = ?"), {number});
        QCOMPARE(spent.value(QStringLiteral("金额")).toDouble(), 31.5);
        QCOMPARE(spent.value(QStringLiteral("卡余额")).toDouble(), 68.5);
        QCOMPARE(spent.value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
        // Stock-out rows as a cash sale writes them: one per line.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(common::currentYearLabel())
                              + QStringLiteral(" WHERE 单号 = ? AND 出库数量 > 0"), {number}), 2);
        // After the sale the panel splits the payment: 31.50 from the card, nothing in cash, and
        // what the card still holds.
        QCOMPARE(text(&window, "Label24"), QStringLiteral("31.50元"));
        QCOMPARE(text(&window, "Label34"), QStringLiteral("0元"));
        QCOMPARE(text(&window, "Label26"), QStringLiteral("68.5元"));
        QCOMPARE(text(&window, "Label22"), QStringLiteral("43"));  // as the receipt read it back

        // The receipt's member block, each amount with its unit once.
        const QStringList printed = Slips::texts(counter.slips.last());
        const qsizetype at = printed.indexOf(QStringLiteral("会员卡号："));
        QVERIFY(at > 0);
        // Six labels, each followed by its value. They have to agree with the panel, down to the
        // different forms 31.50元 and 68.5元.
        QCOMPARE(printed.mid(at, 12), QStringList({QStringLiteral("会员卡号："), QStringLiteral("00020141231123  "),
                                                   QStringLiteral("本次积分："), QStringLiteral("31"),
                                                   QStringLiteral("可用积分："), QStringLiteral("43"),
                                                   QStringLiteral("卡消费："), QStringLiteral("31.50元"),
                                                   QStringLiteral("现金消费："), QStringLiteral("0元"),
                                                   QStringLiteral("卡余额："), QStringLiteral("68.5元")}));
        QVERIFY(printed.contains(QStringLiteral("会员卡")));

        // The card served one sale: the next card sale needs a new read.
        counter.enter(window, QStringLiteral("sp"));
        boxes.clear();
        window.Checkout();
        // The checkout does nothing and says nothing, and the basket is kept. That the card number
        // still stands in the panel, checked last, is no sign that the card is accepted.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
        QCOMPARE(text(&window, "Label18"), QStringLiteral("00020141231123  "));
    }

    void memberWithOwnPassword()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        auto &c = db.connection();
        addGoods(c);
        setCardIdentifier(c);
        // Two members with different kinds of password: this one needs the dialog, the next is
        // accepted on the read. The balance of 20 is below the 31.50 to be charged later, while
        // the other member's 500 would cover it.
        addMember(c, QStringLiteral("2014123112345"), QStringLiteral("王五"), common::password::hash(QStringLiteral("8888")), 20, 0);
        addMember(c, QStringLiteral("2014123154321"), QStringLiteral("赵六"), QStringLiteral("529"), 500, 0);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("kbk"));  // 31.50
        child<QCheckBox>(&window, "Check3")->click();

        // A default-password card first, then the card with a password: not accepted until it is given.
        counter.reader->presentCard(memberCard(QStringLiteral("2014123154321")));
        window.ReadCard();
        QVERIFY(counter.state.CardAccepted);
        // Another card with another serial number, while the first is still accepted.
        counter.reader->presentCard(memberCard(QStringLiteral("2014123112345"), 0x55667788));
        window.ReadCard();
        // The first card's acceptance has to end as soon as the second is read; otherwise a
        // checkout could go through while the password is still being asked for.
        QVERIFY(!counter.state.CardAccepted);
        QCOMPARE(counter.state.ReaderSession.ReaderHandle(), -1);  // closed before the dialog
        Form4 *dialog = openWindow<Form4>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("密码验证"));
        auto *masked = child<QLineEdit>(dialog, "Text1");
        QCOMPARE(masked->echoMode(), QLineEdit::Password);
        masked->setText(QStringLiteral("abc"));
        QCOMPARE(masked->displayText(), QStringLiteral("***"));
        masked->clear();

        // 取消: still not accepted, and a checkout does nothing.
        child<QPushButton>(dialog, "Command2")->click();
        boxes.clear();
        window.Checkout();
        // With the dialog cancelled the card isn't accepted, so the checkout is silent and writes
        // nothing.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 0);

        // Twice wrong, then right.
        window.ReadCard();
        dialog = openWindow<Form4>();
        auto *password = child<QLineEdit>(dialog, "Text1");
        // 529 is what a member with the default password has stored; for this member it is just a
        // wrong entry. 888 is the right password short of its last digit. Each wrong entry leaves
        // the dialog open for another try.
        for (const QString &typed : {QStringLiteral("529"), QStringLiteral("888")}) {
            password->setText(typed);
            dialog->CheckPassword();
            QCOMPARE(boxes.last().text, QStringLiteral("密码错误，请重新输入！"));
            QVERIFY(dialog->isVisible());
            QVERIFY(!counter.state.CardAccepted);
        }
        QCOMPARE(text(&window, "Label18"), QStringLiteral("0002014123154321"));  // still the first card's
        password->setText(QStringLiteral("8888"));
        dialog->CheckPassword();
        // Acceptance, the closing of the dialog and the change of the panel to this member all
        // come with the right password, not with the read.
        QVERIFY(counter.state.CardAccepted);
        QVERIFY(!openWindow<Form4>());
        QCOMPARE(text(&window, "Label18"), QStringLiteral("0002014123112345"));
        QCOMPARE(text(&window, "Label26"), QStringLiteral("20元"));

        // The balance is short: the card pays all it holds, the rest is due in cash.
        boxes.clear();
        window.Checkout();
        // First the part still due in cash, 31.5 - 20 = 11.5, then the success. The sale isn't
        // held up by the short balance.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).text, QStringLiteral("卡内余额不足，还需要付现金11.5元"));
        QCOMPARE(boxes.calls().at(1).text, QStringLiteral("结账成功！"));
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = '2014123112345'")).toDouble(), 0.0);
        // The points count the whole sale, 31 for 31.50, and not just the 20 paid by card.
        QCOMPARE(value(c, QStringLiteral("SELECT 积分 FROM mebrin WHERE 卡号 = '2014123112345'")).toLongLong(), 31);
        auto spent = c.query(QStringLiteral("SELECT 金额, 现金, 卡余额 FROM xfjr"));
        // 金额 is the part taken from the card and 现金 the rest, so the two add up to 31.5.
        QCOMPARE(spent.value(QStringLiteral("金额")).toDouble(), 20.0);
        QCOMPARE(spent.value(QStringLiteral("现金")).toDouble(), 11.5);
        QCOMPARE(spent.value(QStringLiteral("卡余额")).toDouble(), 0.0);
        QCOMPARE(text(&window, "Label24"), QStringLiteral("20元"));
        QCOMPARE(text(&window, "Label34"), QStringLiteral("11.5元"));
        QCOMPARE(text(&window, "Label26"), QStringLiteral("0元"));
    }

    // Lines added after the card read are charged, and the card pays what it was charged.
    void cardPaysTheAmountDueAtCheckout()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        auto &c = db.connection();
        addGoods(c);
        addCardMember(c, 100);
        Counter counter(db);
        counter.presentMemberCard();
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        child<QCheckBox>(&window, "Check3")->click();
        window.ReadCard();
        // The amount due at the time of the read. The next entry raises it to 7 + 4.5 = 11.5, and
        // the checks below show that the figure in this box isn't the one charged.
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("7.00"));
        counter.enter(window, QStringLiteral("kbk"));
        window.Checkout();
        // 100 - 11.5 = 88.5. The receipt's 实收 is 11.5 too and its change 0, so the card is charged
        // exactly what is due at the checkout.
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 88.5);
        QCOMPARE(value(c, QStringLiteral("SELECT 金额 FROM xfjr")).toDouble(), 11.5);
        QCOMPARE(value(c, QStringLiteral("SELECT 实收 FROM yyrbb")).toDouble(), 11.5);
        QCOMPARE(value(c, QStringLiteral("SELECT 找零 FROM yyrbb")).toDouble(), 0.0);
    }

    // The quantity dialog and 实收 against what the sales columns hold: what each typed value
    // leaves in the basket and in the tables after a cash checkout, or the window's message.
    void typedFiguresAtTheCheckout_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("quantityBox");  // otherwise 实收
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");  // 数量 of the line or 实收 of the receipt
        QTest::addColumn<QString>("refusal");  // empty: taken
        // Twenty digits form a valid number but lie above both ranges, so the answer is the
        // message about the range and not the one about a number.
        const QString twenty = QStringLiteral("12345678901234567890");
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray e = engine.toLatin1();
            for (bool quantity : {true, false}) {
                const char *box = quantity ? "quantity" : "tendered";
                // The two boxes share the rows below but have their own messages and bounds. For
                // refused rows the stored column is a filler: the test returns before it is used.
                const QString number = quantity ? QStringLiteral("数量必须是数字，请重新输入！")
                                                : QStringLiteral("实收金额必须是数字，请重新输入！");
                const QString range = quantity
                    ? QStringLiteral("数量必须是 -999999.999 到 999999.999 之间的数字，请重新输入！")
                    : QStringLiteral("实收金额必须是 -9999999999999.99 到 9999999999999.99 之间的数字，请重新输入！");
                QTest::addRow("%s empty/%s", box, e.data()) << engine << quantity << "" << 0.0 << number;
                QTest::addRow("%s abc/%s", box, e.data()) << engine << quantity << "abc" << 0.0 << number;
                // Negative figures are within both ranges and are taken as typed.
                QTest::addRow("%s -5/%s", box, e.data()) << engine << quantity << "-5" << -5.0 << "";
                // 1e308 still fits a double, so it has to be stopped by the range. 1e16 in the
                // next row is far smaller, yet also above 9999999999999.99.
                QTest::addRow("%s 1e308/%s", box, e.data()) << engine << quantity << "1e308" << 0.0 << range;
                QTest::addRow("%s 1e16/%s", box, e.data()) << engine << quantity << "1e16" << 0.0 << range;
                QTest::addRow("%s 20 digits/%s", box, e.data()) << engine << quantity << twenty << 0.0 << range;
            }
            // Quantities keep three places; money has no more places than the cent.
            QTest::addRow("quantity 0.005/%s", e.data()) << engine << true << "0.005" << 0.005 << "";
            // The same 0.005 that is a valid quantity is refused as money, with a message of its
            // own, and isn't rounded silently.
            QTest::addRow("tendered 0.005/%s", e.data()) << engine << false << "0.005" << 0.0
                                                          << "实收金额最多只能有两位小数，请重新输入！";
            QTest::addRow("quantity at the bound/%s", e.data()) << engine << true << "999999.999" << 999999.999 << "";
            // The line shows, prints and stores the quantity as the sale keeps it.
            QTest::addRow("quantity with an exponent/%s", e.data()) << engine << true << "1e1" << 10.0 << "";
            // 2.0004 is taken and kept as 2, whereas a tendered amount with too many places is
            // refused.
            QTest::addRow("quantity past three places/%s", e.data()) << engine << true << "2.0004" << 2.0 << "";
            QTest::addRow("tendered at the bound/%s", e.data()) << engine << false << "9999999999999.99"
                                                                 << 9999999999999.99 << "";
        }
    }
    void typedFiguresAtTheCheckout()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(bool, quantityBox);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, refusal);
        const bool refused = !refusal.isEmpty();
        auto &c = db.connection();
        addGoods(c);
        addStock(c, QStringLiteral("薯片"), 10, 7);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        auto *tendered = child<QLineEdit>(&window, "Text2");
        // The boxes refuse at different moments: the quantity in its dialog, before the line
        // changes, and the tendered amount at the checkout. That is why there are two separate
        // exits for refused rows.
        if (quantityBox) {
            window.ShowQuantityDialog();
            Form2 *dialog = openWindow<Form2>();
            child<QLineEdit>(dialog, "Text1")->setText(typed);
            dialog->ApplyQuantity();
            if (refused) {
                QCOMPARE(boxes.last().text, refusal);
                QCOMPARE(basketLine(window, 0).mid(4, 2), QStringList({QStringLiteral("1"), QStringLiteral("7")}));
                QCOMPARE(text(&window, "Label30"), QStringLiteral("7.00"));
                return;
            }
            // The line shows the quantity as it will be stored and not as typed: 1e1 appears as
            // 10, and 2.0004 as 2.
            QCOMPARE(basketLine(window, 0).at(4), common::numberText(stored));
            // Tenders exactly the amount due, so that the row tests the quantity and the tendered
            // box can't be the cause of a refusal.
            tendered->setText(text(&window, "Label30"));
        } else {
            tendered->setText(typed);
        }
        window.Checkout();
        if (refused) {
            QCOMPARE(boxes.last().text, refusal);
            // A refused tendered amount stops the sale before any receipt row is written.
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 0);
            return;
        }
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        const QString column = quantityBox ? QStringLiteral("SELECT 数量 FROM yyrbbmx") : QStringLiteral("SELECT 实收 FROM yyrbb");
        const double got = value(c, column).toDouble();
        // The tolerance is far below the third decimal, the smallest place a quantity keeps, so
        // 0.005 and 0.004 would still be told apart.
        QVERIFY2(qAbs(got - stored) < 1e-6, qPrintable(QString::number(got, 'f', 6)));
        const double left = value(c, QStringLiteral("SELECT 数量 FROM kc")).toDouble();
        // The stock falls by the quantity without a floor or a ceiling: from 10, a sale of -5
        // leaves 15 and one of 999999.999 leaves -999989.999. In the rows about the tendered
        // amount one piece is sold and 9 remain.
        QVERIFY(qAbs(left - (10 - (quantityBox ? stored : 1.0))) < 1e-6);
    }

    // A block that carries no card number is no card, told before any statement: on PostgreSQL
    // its zero bytes would otherwise break the look-up.
    void blocksWithoutACardNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("block");
        // Starts from a proper block and spoils three of its bytes, so that the rest still looks
        // like the card number.
        QByteArray damaged = common::CardNumberBlock(QStringLiteral("20141231123"));
        damaged[5] = char(0xFF);
        damaged[8] = char(0x80);
        damaged[11] = 'x';
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("16 zero bytes/%s", e.data()) << engine << QByteArray(16, '\0');
            QTest::addRow("16 blanks/%s", e.data()) << engine << QByteArray(16, ' ');
            // The length is given because the text contains zero bytes: without it QByteArray
            // would stop at the first one and the block would have 14 bytes instead of 16.
            QTest::addRow("number then zero bytes/%s", e.data()) << engine << QByteArray("00020141231123\0\0", 16);
            QTest::addRow("three damaged bytes/%s", e.data()) << engine << damaged;
        }
    }
    void blocksWithoutACardNumber()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QByteArray, block);
        auto &c = db.connection();
        addGoods(c);
        addCardMember(c, 100);
        // A member whose card number is empty. If a block of blanks or zeros were reduced to an
        // empty text and looked up, it would find this row and the card would be accepted.
        addMember(c, QStringLiteral(""), QStringLiteral("无卡号"), QStringLiteral("529"), 100, 0);
        Counter counter(db);
        platform::rf::MifareCard card = memberCard(QStringLiteral("20141231123"));
        // Replaces just the block with the number on an otherwise valid card, so the read itself
        // succeeds and the contents decide.
        card.setBlock(common::kCardNumberBlockIndex, block);
        counter.reader->presentCard(card);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        child<QCheckBox>(&window, "Check3")->click();
        window.ReadCard();
        QCOMPARE(boxes.count(), 1);  // and no database error before it
        QCOMPARE(boxes.last().text, QStringLiteral("没有找到此会员卡的会员资料，此卡可能已经挂失！"));
        QVERIFY(!counter.state.CardAccepted);
        window.Checkout();
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 0);
        // Both members still have their 100, so neither the empty number nor the card member was
        // charged.
        QCOMPARE(value(c, QStringLiteral("SELECT sum(余额) FROM mebrin")).toDouble(), 200.0);
    }

    // A card never pays out: a negative amount due is a return, made through 退货.
    void cardRefusesANegativeAmountDue_data() { testsupport::addEngineRows(); }
    void cardRefusesANegativeAmountDue()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        addCardMember(c, 100);
        Counter counter(db);
        counter.presentMemberCard();
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        window.ShowQuantityDialog();
        Form2 *dialog = openWindow<Form2>();
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("-5"));
        dialog->ApplyQuantity();
        child<QCheckBox>(&window, "Check3")->click();
        window.ReadCard();
        // The read doesn't look at the sign of the amount: with -5 × 7 = -35 due the card is
        // accepted. The refusal comes from the checkout, before any row is written.
        QVERIFY(counter.state.CardAccepted);
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("应收金额小于0，不能用会员卡结账；退货请使用退货功能！"));
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 100.0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM xfjr")), 0);
    }

    void cardReadsThatFail()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        auto &c = db.connection();
        addGoods(c);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        child<QCheckBox>(&window, "Check3")->click();

        // No card identifier yet: no key, the reader is not touched.
        counter.presentMemberCard();
        window.ReadCard();
        QCOMPARE(boxes.last().text, QStringLiteral("读卡失败！"));
        // The missing identifier is noticed before the reader is used, so the trace is empty
        // although a card lies on it.
        QCOMPARE(counter.reader->trace().size(), 0);
        // No card on the reader: the amount tendered is the amount due all the same.
        setCardIdentifier(c);
        counter.reader->removeCard();
        // A figure that differs from the amount due, so that its replacement by 7.00 can be seen
        // even though the read fails.
        child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("1"));
        window.ReadCard();
        QCOMPARE(boxes.last().text, QStringLiteral("读卡失败！"));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("7.00"));
        // A failed read leaves the reader open, unlike the password dialog, before which it is
        // closed.
        QVERIFY(counter.state.ReaderSession.ReaderHandle() >= 0);
        // A card whose member is gone (reported lost).
        counter.presentMemberCard();
        window.ReadCard();
        // This database has no member rows at all, which for the look-up is the same as a member
        // removed on loss.
        QCOMPARE(boxes.last().text, QStringLiteral("没有找到此会员卡的会员资料，此卡可能已经挂失！"));
        QVERIFY(!counter.state.CardAccepted);
        // The block was read before the look-up failed, so its text is shown although no member
        // belongs to it.
        QCOMPARE(child<QLineEdit>(&window, "Text11")->text(), QStringLiteral("00020141231123  "));
    }

    // The sale is written before the receipt prints: a printer that fails loses nothing of it.
    void printFailureKeepsTheSale()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        // Replaces the surface set up by the Counter with one that gives no printer. The index -1,
        // written before the window opens, is what makes the message speak of a printer not yet
        // chosen.
        counter.state.ReceiptSurface = [](int) -> platform::printer::PrinterSurface * { return nullptr; };
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("-1"));
        Form1 &window = counter.open();
        MessageRecorder boxes;
        counter.enter(window, QStringLiteral("sp"));
        window.Checkout();
        // The warning about the receipt comes first and the success after it: the failed print is
        // reported but doesn't turn the sale into a failure. The row is stored and the basket
        // emptied.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).text,
                 QStringLiteral("小票没有打印：还没有设置收银打印机。请在前台收银窗口点“设置”，在“前台收银打印机设置”中选择收银打印机。"
                                "\r\n本次销售已经保存。"));
        QCOMPARE(boxes.calls().at(0).style, int(platform::ui::Exclamation));
        QCOMPARE(boxes.calls().at(1).text, QStringLiteral("结账成功！"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
        QCOMPARE(window.basket()->listItemCount(), 0);
    }

    // The receipt printer chosen in 前台设置 is the tests' CUPS queue: a sale's receipt and a
    // drawer ticket arrive there and read back. Before the choice, the receipt says what to do.
    void receiptAndTicketOnTheChosenPrinter()
    {
        SKIP_WITHOUT_CUPS();
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        // With no function set, the state falls back on its real printer instead of a recording
        // surface. The printer index is emptied too, so that the choice has to be made in the
        // settings window.
        counter.state.ReceiptSurface = nullptr;
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QString());
        Form1 &window = counter.open();
        MessageRecorder boxes;
        QTest::keyClick(child<QLineEdit>(&window, "Text1"), Qt::Key_F4);
        // F4 asks for the drawer ticket, and its refusal names the ticket, not a receipt. No sale
        // is involved at this point.
        QCOMPARE(boxes.last().text, QStringLiteral("开钱箱小票没有打印：还没有设置收银打印机。请在前台收银窗口点“设置”，"
                                                   "在“前台收银打印机设置”中选择收银打印机。"));

        child<QPushButton>(&window, "Command1")->click();
        ctsz *settings = openWindow<ctsz>();
        QVERIFY(settings);
        const int queue = testsupport::CupsQueue::index();
        QVERIFY(queue >= 0);
        // The position in the combo box is the printer's index, so the queue's index can be used
        // directly; the checkout then holds the same number as text.
        child<QComboBox>(settings, "Combo1")->setCurrentIndex(queue);
        child<QPushButton>(settings, "Command1")->click();
        QCOMPARE(window.receiptPrinterIndex(), QString::number(queue));

        const QString receiptTitle = testsupport::CupsQueue::uniqueTitle(QStringLiteral("receipt"));
        // The title has to be set before the checkout prints, because waitForJob finds the job by
        // it. A unique title keeps jobs of earlier runs apart from this one.
        counter.state.CurrentPrinter().setDocName(receiptTitle);
        counter.enter(window, QStringLiteral("kl"));
        counter.enter(window, QStringLiteral("sp"));
        child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("20"));
        const QString number = text(&window, "Label9");
        boxes.clear();
        window.Checkout();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        const QString receipt = testsupport::CupsQueue::waitForJob(receiptTitle);
        QVERIFY2(!receipt.isEmpty(), qPrintable(receiptTitle));
        const QString printed = testsupport::pdfText(receipt);
        // The expected figures follow from one 可乐 and one 薯片: 10 + 7 = 17 before the rate, 9 + 7 =
        // 16.00 due, and 20 - 16 = 4.00 change.
        for (const QString &expected : {QStringLiteral("东街便利店"), QStringLiteral("流水单号："), number, QStringLiteral("张三"),
                                        QStringLiteral("可乐"), QStringLiteral("薯片"), QStringLiteral("2 件"),
                                        QStringLiteral("17 元"), QStringLiteral("应收："), QStringLiteral("16.00元"), QStringLiteral("找零："),
                                        QStringLiteral("4.00元"), QStringLiteral("现金"), QStringLiteral("欢迎光临，谢谢惠顾！")})
            QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + printed));
        QCOMPARE(qRound(testsupport::pdfPageSize(receipt).width()), 162);

        const QString ticketTitle = testsupport::CupsQueue::uniqueTitle(QStringLiteral("drawer"));
        // A new title for the second job, or the wait below could find the receipt again.
        counter.state.CurrentPrinter().setDocName(ticketTitle);
        child<QPushButton>(&window, "Command3")->click();
        const QString ticket = testsupport::CupsQueue::waitForJob(ticketTitle);
        QVERIFY2(!ticket.isEmpty(), qPrintable(ticketTitle));
        QVERIFY2(testsupport::pdfText(ticket).contains(QStringLiteral("开钱箱")), qPrintable(testsupport::pdfText(ticket)));
        QVERIFY(testsupport::pdfText(ticket).contains(QDate::currentDate().toString(QStringLiteral("yyyy-M-d"))));
    }

    void cashDrawerTicket()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        addGoods(db.connection());
        Counter counter(db);
        Form1 &window = counter.open();
        counter.enter(window, QStringLiteral("sp"));
        QTest::keyClick(child<QLineEdit>(&window, "Text1"), Qt::Key_F4);
        child<QPushButton>(&window, "Command3")->click();
        // F4 and the button print one ticket each. The line in the basket stays and no sale is
        // stored: opening the drawer is independent of the sale in progress.
        QCOMPARE(counter.slips.count(), 2);
        const QStringList ticket = Slips::texts(counter.slips.at(0));
        // The whole ticket is a single text that ends with the word for opening the drawer, so
        // size and ending together describe it.
        QCOMPARE(ticket.size(), 1);
        QVERIFY(ticket.first().endsWith(QStringLiteral(" 开钱箱 ")));
        QCOMPARE(window.basket()->listItemCount(), 1);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM yyrbb")), 0);
    }

    // What is typed into the printer box adds no printer: text naming none is no printer (-1).
    void typedPrinterTextPicksNoPrinter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a text naming no printer") << "xyz" << "-1";
        // The list counts from 1 and the stored index from 0, so the entry shown as 2. Receipt1 is
        // stored as 1.
        QTest::newRow("a printer's text typed in full") << "2. Receipt1" << "1";
        QTest::newRow("the box emptied") << "" << "-1";
    }
    void typedPrinterTextPicksNoPrinter()
    {
        QFETCH(QString, typed);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        // Two made-up printers replace the system's list, so the result doesn't depend on the
        // machine running the test.
        counter.state.PrinterList = [] { return QStringList{QStringLiteral("Receipt0"), QStringLiteral("Receipt1")}; };
        Form1 &window = counter.open();
        MessageRecorder boxes;
        child<QPushButton>(&window, "Command1")->click();
        ctsz *settings = openWindow<ctsz>();
        auto *combo = child<QComboBox>(settings, "Combo1");
        QCOMPARE(combo->currentIndex(), 0);
        // Emptied by keys, as an operator would do it. The row with no text then goes straight to
        // Enter with an empty box.
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);  // Enter is 确定
        // An editable combo box by default adds a typed text to its list on Enter. The count of 2
        // shows that this one doesn't, so the stored index can't point to an invented entry.
        QCOMPARE(combo->count(), 2);
        QVERIFY(!openWindow<ctsz>());
        QTEST(common::readSetting(QStringLiteral("dyj"), QStringLiteral("dyj")), "stored");
        QTEST(window.receiptPrinterIndex(), "stored");
    }

    void greetingGbkCannotHoldIsRefused()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        Form1 &window = counter.open();
        MessageRecorder boxes;
        child<QPushButton>(&window, "Command1")->click();
        ctsz *settings = openWindow<ctsz>();
        // Korean syllables, which GBK has no codes for. Stored in config.ini they could not be
        // read back as typed.
        child<QLineEdit>(settings, "Text2")->setText(QStringLiteral("감사합니다"));
        child<QPushButton>(settings, "Command1")->click();
        QCOMPARE(boxes.last().text, QStringLiteral("小票问候语中有 config.ini 不能保存的字符，请改正后再保存。"));
        // The window stays open so that the text can be corrected, and the greeting in the file is
        // still the one the Counter wrote.
        QVERIFY(openWindow<ctsz>());
        QCOMPARE(common::readSetting(QStringLiteral("why"), QStringLiteral("why")), QStringLiteral("欢迎光临，谢谢惠顾！"));
    }

    // 设置 again brings the open settings window forward as it is, edits and all.
    void settingsOpenOnce()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        Form1 &window = counter.open();
        child<QPushButton>(&window, "Command1")->click();
        ctsz *settings = openWindow<ctsz>();
        QVERIFY(settings);
        // An edit that isn't saved. It serves as a mark: a window made anew or loaded again would
        // show the stored greeting instead.
        child<QLineEdit>(settings, "Text2")->setText(QStringLiteral("慢走"));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(child<QPushButton>(&window, "Command1"), Qt::Key_Space);
        QCOMPARE(openWindow<ctsz>(), settings);
        // Counts hidden windows as well, unlike the count in quantityDialog, so a second settings
        // window that was made but not shown would be noticed.
        const auto made = [] {
            int windows = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                windows += qobject_cast<ctsz *>(w) != nullptr;
            return windows;
        };
        QCOMPARE(made(), 1);
        QCOMPARE(child<QLineEdit>(settings, "Text2")->text(), QStringLiteral("慢走"));
        QVERIFY(QTest::qWaitForWindowActive(settings));

        // The settings window outlives the checkout window; one opened again finds it.
        window.close();
        // The first checkout window is closed, so the rest of the test works with the new one. Its
        // button must find the settings window that the earlier one opened.
        Form1 &again = counter.open();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        QTest::keyClick(child<QPushButton>(&again, "Command1"), Qt::Key_Space);
        QCOMPARE(made(), 1);
        QCOMPARE(child<QLineEdit>(settings, "Text2")->text(), QStringLiteral("慢走"));
        QVERIFY(QTest::qWaitForWindowActive(settings));
    }

    void receiptSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<int>("printers");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("indexAfter");
        QTest::addColumn<QString>("greetingAfter");
        const QString own = QStringLiteral("多谢光临");
        const QString standard = QStringLiteral("欢迎光临，谢谢惠顾！");
        QTest::newRow("second of three") << QStringLiteral("1") << own << 3 << 1 << QStringLiteral("1") << own;
        // -1 means that no printer is chosen and counts as a valid setting: both values stay. With
        // three printers the other usable values are 0 to 2.
        QTest::newRow("nothing chosen") << QStringLiteral("-1") << own << 3 << -1 << QStringLiteral("-1") << own;
        // A printer index of no use resets the greeting too.
        QTest::newRow("past the list") << QStringLiteral("3") << own << 3 << -1 << QStringLiteral("0") << standard;
        // Text that isn't a number, and in the next row an index with no printers at all, are
        // treated like an index past the list: 0 and the standard greeting are written, yet
        // nothing is selected in the box.
        QTest::newRow("no number") << QStringLiteral("abc") << own << 3 << -1 << QStringLiteral("0") << standard;
        QTest::newRow("no printer") << QStringLiteral("0") << own << 0 << -1 << QStringLiteral("0") << standard;
        QTest::newRow("first opening") << QString() << QString() << 2 << -1 << QStringLiteral("0") << standard;
    }
    void receiptSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, greeting);
        QFETCH(int, printers);
        QFETCH(int, selected);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Counter counter(db);
        if (!stored.isEmpty())
            common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), stored);
        else
            common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QString());
        common::writeSetting(QStringLiteral("why"), QStringLiteral("why"), greeting);
        // The lambda keeps its own copy of the number, and the names follow the row's count, down
        // to an empty list.
        counter.state.PrinterList = [printers] {
            QStringList names;
            for (int i = 0; i < printers; ++i)
                names << QStringLiteral("Receipt%1").arg(i);
            return names;
        };
        Form1 &window = counter.open();
        child<QPushButton>(&window, "Command1")->click();
        ctsz *settings = openWindow<ctsz>();
        QVERIFY(settings);
        QCOMPARE(settings->windowTitle(), QStringLiteral("前台设置"));
        auto *combo = child<QComboBox>(settings, "Combo1");
        QCOMPARE(combo->count(), printers);
        if (printers > 1)
            QCOMPARE(combo->itemText(1), QStringLiteral("2. Receipt1"));
        QCOMPARE(combo->currentIndex(), selected);
        if (selected < 0)
            QCOMPARE(combo->currentText(), QStringLiteral("请选择收银打印机"));
        // Read before any button of the settings window is pressed: opening it is enough to write
        // the corrected index and greeting, and the checkout window has the new index too.
        QTEST(common::readSetting(QStringLiteral("dyj"), QStringLiteral("dyj")), "indexAfter");
        QTEST(common::readSetting(QStringLiteral("why"), QStringLiteral("why")), "greetingAfter");
        QTEST(window.receiptPrinterIndex(), "indexAfter");
        // The box shows the greeting as it was before the reset. In the rows with an unusable
        // index it therefore differs from what the file now holds.
        QCOMPARE(child<QLineEdit>(settings, "Text2")->text(), greeting);  // as read

        // 取消 writes nothing; 确定 writes both and hands the printer to the checkout.
        combo->setCurrentIndex(printers - 1);
        child<QPushButton>(settings, "Command2")->click();
        // The selection changed before 取消 is lost, and the window opened next starts again from
        // the stored values.
        QTEST(window.receiptPrinterIndex(), "indexAfter");
        child<QPushButton>(&window, "Command1")->click();
        settings = openWindow<ctsz>();
        child<QComboBox>(settings, "Combo1")->setCurrentIndex(printers - 1);
        child<QLineEdit>(settings, "Text2")->setText(QStringLiteral("慢走"));
        child<QPushButton>(settings, "Command1")->click();
        QVERIFY(!openWindow<ctsz>());
        // With three printers this stores 2. In the row without printers it is -1, so 确定 can also
        // save that no printer is chosen.
        QCOMPARE(common::readSetting(QStringLiteral("dyj"), QStringLiteral("dyj")), QString::number(printers - 1));
        QCOMPARE(common::readSetting(QStringLiteral("why"), QStringLiteral("why")), QStringLiteral("慢走"));
        QCOMPARE(window.receiptPrinterIndex(), QString::number(printers - 1));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestCheckoutWindow)
#include "test_checkout_window.moc"
