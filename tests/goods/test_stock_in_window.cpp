// The stock-in window on a real database: its load, queries, product search, number boxes,
// toolbar modes and voucher print.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <tuple>

#include "common/config_settings.h"
#include "common/movement_tables.h"
#include "common/program_state.h"
#include "goods/stock_in_search.h"
#include "goods/stock_in_window.h"
#include "platform/db/dialect.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/preview_window.h"
#include "print/print_job.h"
#include "tests/support/db_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/message_recorder.h"
#include "tests/support/many_products.h"
#include "tests/support/posted_keys.h"

using namespace tillora;
using platform::db::Connection;
using testsupport::MessageRecorder;
namespace ui = platform::ui;

namespace {

using testsupport::child;

// Builds the object name from the number, so 4 finds "Text4". The tests use 1 for amount, 2 for
// the note number, 3 for the number query, 4 for product, 5 for category, 8 for unit, 9 for unit
// price, 10 for quantity and 11 for the handler. Renumbering a box in the window breaks these
// lookups at run time, not at compile time.
QLineEdit *text(QWidget *window, int number) { return child<QLineEdit>(window, QStringLiteral("Text%1").arg(number)); }
// The numbers run against the uses: ListView2 is the list of notes, and ListView1 is the popup of
// product hits.
ui::ListView *notes(QWidget *window) { return child<ui::ListView>(window, QStringLiteral("ListView2")); }
ui::HitList *popup(QWidget *window) { return child<ui::HitList>(window, QStringLiteral("ListView1")); }

// Matches on the action's data, the same key that StockInToolbarClick takes, so a button's visible
// caption can change without touching the tests. An unknown key ends the whole run through qFatal,
// so callers use the result without a null check.
QAction *toolbarButton(QWidget *window, const QString &key)
{
    for (QAction *a : child<QToolBar>(window, QStringLiteral("Toolbar1"))->actions())
        if (a->data().toString() == key)
            return a;
    qFatal("no button %s", qPrintable(key));
}

// Writes the note straight into sprk, past the window's own save, so no stock is booked in kc; a
// test that checks stock after such a note adds the kc row itself. Flag 0 is an open note, 1 one
// closed by the month end. Each note holds 2 bottles at 12.5, amount 25.
void addNote(Connection &db, const QString &number, const QString &date, const QString &flag = QStringLiteral("0"))
{
    db.execute(QStringLiteral("INSERT INTO sprk (供应商, 日期, 单号, 商品名称, 类别, 规格, 品牌, 单位, 单价, 数量, 金额, 经办人, 商品编码, 年, 标志) "
                              "VALUES ('华联', ?, ?, '可乐', '饮料', '500ml', '无', '瓶', 12.5, 2, 25, '张三', '001', '2014年', ?)"),
               {date, number, flag});
}

// Name, code, short code and bar code are all given by the caller because the product search can
// hit a row through more than one of them, and the tests choose the values to tell the matches
// apart.
void addProduct(Connection &db, const QString &name, const QString &code, const QString &shortCode,
                const QString &barCode, double price, const QString &category = QStringLiteral("饮料"))
{
    db.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
                              "VALUES (?, ?, ?, ?, ?, '500ml', '无', '瓶', ?, 1)"),
               {category, name, code, shortCode, barCode, price});
}

// Hands the focus-out event straight to the box. The handler has run when this returns, and the
// window needs neither to be shown nor to hold the focus.
void leave(QLineEdit *box)
{
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
}

// Asks the stock table rather than the window, so a test sees what a save really booked. The
// product name is the key here.
double stockOf(Connection &db, const QString &name)
{
    return db.query(QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {name}).value(0).toDouble();
}

} // namespace

// Each test goes through the same order: fixture, config file, rows, program state, then the
// window. Rows and settings must be in place before Form8 is built, because its load fills the
// lists and the heading from them. Tests with engine rows leave the engine to the fixture; the
// others name SQLite. Most then drive the window through StockInToolbarClick and its public
// queries, and check both the controls and the tables.
class TestStockInWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadListsOpenNotesAndSuppliers_data() { testsupport::addEngineRows(); }
    void loadListsOpenNotesAndSuppliers()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // One open and one closed note: the load must list N1 and pass over N2, which is why one
        // row is expected below.
        addNote(db.connection(), QStringLiteral("N1"), QStringLiteral("2014-03-05"));
        addNote(db.connection(), QStringLiteral("N2"), QStringLiteral("2014-03-06"), QStringLiteral("1"));
        db.connection().execute(QStringLiteral("INSERT INTO gys (名称) VALUES ('华联'), ('百佳')"));
        Module1 state(db.folder().path());
        // Stands in for the program's main window. Form8 disables it while open and enables it
        // again on closing, so both states are checked.
        QWidget mainWindow;
        {
            Form8 window(state, &mainWindow);
            QVERIFY(!mainWindow.isEnabled());
            QVERIFY(ui::isTopmost(&window));
            QCOMPARE(popup(&window)->columnHeaderCount(), 11);
            QCOMPARE(notes(&window)->columnHeaderCount(), 13);
            // Column widths are set as shares of the list's own width, in twips; the first column
            // takes an eighth.
            QCOMPARE(notes(&window)->columnHeaderWidth(0), notes(&window)->widthTwips() / 8);
            QCOMPARE(notes(&window)->columnHeaderAlignment(1), int(ui::ListView::lvwColumnCenter));
            QCOMPARE(notes(&window)->listItemCount(), 1);
            QStringList row;
            // Cell 0 is a running number made by the list, not a stored field. The other twelve
            // follow the note's fields, with numbers brought to two decimals: the stored 12.5
            // shows as 12.50 and 2 as 2.00.
            for (int c = 0; c < 13; ++c)
                row << notes(&window)->cellText(0, c);
            QCOMPARE(row, (QStringList{"1", "华联", "2014-03-05", "N1", "可乐", "饮料", "500ml", "无", "瓶", "12.50", "2.00",
                                       "25.00", "张三"}));
            auto *suppliers = child<QComboBox>(&window, QStringLiteral("Combo1"));
            QCOMPARE(suppliers->count(), 2);
            QCOMPARE(suppliers->currentText(), QStringLiteral("华联"));
            // The range starts at a fixed date, while the note's own date, DTPicker1, starts at
            // today.
            QCOMPARE(child<QDateEdit>(&window, QStringLiteral("DTPicker2"))->date(), QDate(2014, 2, 18));
            QCOMPARE(child<QDateEdit>(&window, QStringLiteral("DTPicker1"))->date(), QDate::currentDate());
            // The window opens in browsing state: nothing to save yet, and the note's fields stay
            // locked until a toolbar key opens them.
            QVERIFY(!toolbarButton(&window, QStringLiteral("保存"))->isEnabled());
            QVERIFY(!suppliers->isEnabled() && !text(&window, 4)->isEnabled() && !text(&window, 1)->isEnabled());
            QVERIFY(popup(&window)->isHidden());
            // The window holds one lease on the shared connection for as long as it is open.
            // Closing gives it back at once, although the Form8 object itself lives on to the end
            // of the block.
            QCOMPARE(state.SharedConnection.leaseCount(), 1);
            window.close();
            QVERIFY(mainWindow.isEnabled());
            QCOMPARE(state.SharedConnection.leaseCount(), 0);
        }
    }

    // Positions are in twips. An empty name puts the left edge at 5220, and four characters move
    // it 600 to the left, 150 for each: 5220 - 4 × 150 = 4620. At that rate 300 characters would
    // start far left of the window, so the position stops at 0.
    void businessNameIsCentred_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::newRow("empty") << "" << 5220;
        QTest::newRow("four characters") << "四季超市" << 4620;
        QTest::newRow("too long to centre") << QString(300, QChar(u'店')) << 0;
    }
    void businessNameIsCentred()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        // Must be written before the window is built, since the label is filled and placed during
        // the load.
        common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), name);
        Module1 state(db.folder().path());
        Form8 window(state, nullptr);
        auto *label = child<QLabel>(&window, QStringLiteral("Label14"));
        // The label's position is in pixels; multiplying by TwipsPerPixel brings it to the unit of
        // the expected values.
        QCOMPARE(label->x() * ui::TwipsPerPixel, double(left));
        // The row that ends at 0 checks the position alone; the other rows also need the name
        // shown in full.
        if (left > 0)
            QCOMPARE(label->text(), name);
    }

    void queries()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        // All three notes are closed, so the list is empty after the load and whatever appears
        // later comes from the queries.
        for (const auto &[number, date] : {std::pair{"A", "2014-03-01"}, {"B", "2014-03-05"}, {"C", "2014-03-06"}})
            addNote(db.connection(), QString::fromLatin1(number), QString::fromLatin1(date), QStringLiteral("1"));
        Module1 state(db.folder().path());
        // Records text, title and style of each message box and supplies its answer, so the test
        // can go on without a user.
        MessageRecorder boxes;
        Form8 window(state, nullptr);
        auto *from = child<QDateEdit>(&window, QStringLiteral("DTPicker2"));
        auto *to = child<QDateEdit>(&window, QStringLiteral("DTPicker3"));

        // Both ends of the range count, whatever the note's state.
        from->setDate(QDate(2014, 3, 1));
        // From the 1st to the 5th finds A and B and leaves out C of the 6th; B, the later one,
        // stands in the second row.
        to->setDate(QDate(2014, 3, 5));
        window.ListNotesByDate();
        QCOMPARE(notes(&window)->listItemCount(), 2);
        QCOMPARE(notes(&window)->cellText(1, 3), QStringLiteral("B"));
        // The start, the 6th, now lies after the end, the 5th. Such a range empties the list
        // without a message, unlike the number query, which reports a miss.
        from->setDate(QDate(2014, 3, 6));
        window.ListNotesByDate();
        QCOMPARE(notes(&window)->listItemCount(), 0);
        QCOMPARE(boxes.count(), 0);

        // The number query: nothing typed leaves the list; blanks find nothing and say so.
        text(&window, 3)->clear();
        // With both ends on the 6th the list holds C alone. That one row lets the next check tell
        // "left as it was" from "emptied".
        to->setDate(QDate(2014, 3, 6));
        window.ListNotesByDate();
        window.FindNoteByNumber();
        QCOMPARE(notes(&window)->listItemCount(), 1);
        // Two blanks count as something typed, so the query does run, clears the list and warns.
        text(&window, 3)->setText(QStringLiteral("  "));
        window.FindNoteByNumber();
        QCOMPARE(notes(&window)->listItemCount(), 0);
        QCOMPARE(boxes.last().text, QStringLiteral("没有查到这个入库单号!"));
        QCOMPARE(boxes.last().title, QStringLiteral("警告"));
        QCOMPARE(boxes.last().style, int(ui::Exclamation));
        // Blanks around the number are dropped before the search. B was the second row of the date
        // query but is numbered 1 here, as numbering starts afresh for each query.
        text(&window, 3)->setText(QStringLiteral(" B "));
        window.FindNoteByNumber();
        QCOMPARE(notes(&window)->listItemCount(), 1);
        QCOMPARE(notes(&window)->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(notes(&window)->cellText(0, 2), QStringLiteral("2014-03-05"));  // 日期 as stored
    }

    void productSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("name prefix") << "可" << 3;
        QTest::newRow("short code in other case") << "KL" << 1;
        QTest::newRow("bar code prefix") << "690" << 2;
        // Only the bar code 5%off may match. Were % taken as a wildcard, the bar code 50 would
        // match too and give 2 rows; in the same way a lone % would find all four products instead
        // of none.
        QTest::newRow("percent is a character") << "5%" << 1;
        QTest::newRow("percent alone") << "%" << 0;
        // An apostrophe must reach the database as plain text: it finds nothing and does not break
        // the statement.
        QTest::newRow("apostrophe") << "'" << 0;
        // Unlike the note number query, the product search keeps a leading blank, and no stored
        // name begins with one.
        QTest::newRow("not trimmed") << " 可" << 0;
    }
    void productSearch()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        addProduct(db.connection(), QStringLiteral("可乐"), QStringLiteral("001"), QStringLiteral("kl"), QStringLiteral("6901"), 3);
        addProduct(db.connection(), QStringLiteral("可口"), QStringLiteral("002"), QStringLiteral("kk"), QStringLiteral("6902"), 4);
        addProduct(db.connection(), QStringLiteral("可比克"), QStringLiteral("003"), QStringLiteral("kbk"), QStringLiteral("5%off"), 12.5);
        addProduct(db.connection(), QStringLiteral("雪碧"), QStringLiteral("004"), QStringLiteral("xb"), QStringLiteral("50"), 3);
        Module1 state(db.folder().path());
        Form8 window(state, nullptr);
        // Text set by the program is searched at once, so the popup can be checked on the next
        // line. Typed keys are different: their search waits in the event queue, as
        // keysTypedAheadAreSearchedOnce shows.
        text(&window, 4)->setText(typed);
        QCOMPARE(popup(&window)->rowCount(), rows);
        QCOMPARE(popup(&window)->isHidden(), rows == 0);
        if (rows == 0)
            return;
        // The last hit is highlighted, not the first. Two ways of counting meet here: the number
        // column and popupRow() start at 1, currentRow() at 0. With three hits the cell shows 3,
        // popupRow() is 3 and currentRow() is 2.
        QCOMPARE(popup(&window)->cellText(rows - 1, 0), QString::number(rows));
        QCOMPARE(window.lineEntry().popupRow(), rows);
        QCOMPARE(popup(&window)->currentRow(), rows - 1);
        QCOMPARE(popup(&window)->rowColour(rows - 1), QColor(Qt::blue));
    }

    void enterTakesTheHighlightedProduct()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        addProduct(db.connection(), QStringLiteral("可乐"), QStringLiteral("001"), QStringLiteral("kl"), QStringLiteral("6901"), 3);
        addProduct(db.connection(), QStringLiteral("可比克"), QStringLiteral("003"), QStringLiteral("kbk"), QStringLiteral("6903"), 12.5);
        Module1 state(db.folder().path());
        Form8 window(state, nullptr);
        QLineEdit *product = text(&window, 4);

        // An arrow key only hides the popup, once it has been handled.
        product->setText(QStringLiteral("k"));
        QVERIFY(!popup(&window)->isHidden());
        QTest::keyClick(product, Qt::Key_Down);
        // The popup is hidden by an event that runs after the key, so the queue has to be emptied
        // before the check.
        testsupport::settle();
        QVERIFY(popup(&window)->isHidden());
        QCOMPARE(product->text(), QStringLiteral("k"));
        // Enter without the popup only hides it.
        QTest::keyClick(product, Qt::Key_Return);
        QCOMPARE(text(&window, 10)->text(), QStringLiteral("0"));

        // The prefix 6 matches both bar codes, 6901 and 6903. Enter takes the highlighted last
        // row, 可比克, and fills category, unit and price from it.
        product->setText(QStringLiteral("6"));
        QTest::keyClick(product, Qt::Key_Return);
        QCOMPARE(product->text(), QStringLiteral("可比克"));
        QCOMPARE(text(&window, 5)->text(), QStringLiteral("饮料"));
        QCOMPARE(text(&window, 8)->text(), QStringLiteral("瓶"));
        QCOMPARE(text(&window, 9)->text(), QStringLiteral("12.50"));
        // Enter also sets quantity 1 and works out the amount, 1 × 12.5. The amount is written as
        // 12.5 here, while the price box beside it is brought to two decimals, 12.50.
        QCOMPARE(text(&window, 10)->text(), QStringLiteral("1"));
        QCOMPARE(text(&window, 1)->text(), QStringLiteral("12.5"));
        QCOMPARE(window.lineEntry().pickedProductCode(), QStringLiteral("003"));
        QVERIFY(popup(&window)->isHidden());

        // A double-click takes the clicked row and leaves quantity and amount.
        product->setText(QStringLiteral("k"));
        text(&window, 10)->setText(QStringLiteral("7"));
        // The row counts from 0, so this takes 可乐, the first hit for k. With false as the second
        // argument the quantity stays at 7; the price and the picked code still change.
        window.lineEntry().TakeProductFromPopup(0, false);
        QCOMPARE(product->text(), QStringLiteral("可乐"));
        QCOMPARE(text(&window, 9)->text(), QStringLiteral("3.00"));
        QCOMPARE(text(&window, 10)->text(), QStringLiteral("7"));
        QCOMPARE(window.lineEntry().pickedProductCode(), QStringLiteral("001"));

        product->clear();
        QVERIFY(popup(&window)->isHidden());
    }

    // Keys queued before the first is handled are searched once, for the whole text, and Enter
    // straight after them takes that search's highlighted row. A key that hides the popup keeps
    // it hidden although the search of the keys before it runs later. At a person's pace each
    // key gets its search and shows its rows.
    void keysTypedAheadAreSearchedOnce_data() { testsupport::addEngineRows(); }
    void keysTypedAheadAreSearchedOnce()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addProduct(db.connection(), QStringLiteral("可乐"), QStringLiteral("001"), QStringLiteral("kl"), QStringLiteral("6901"), 3);
        addProduct(db.connection(), QStringLiteral("可口"), QStringLiteral("002"), QStringLiteral("kk"), QStringLiteral("6902"), 4);
        addProduct(db.connection(), QStringLiteral("可比克"), QStringLiteral("003"), QStringLiteral("kbk"), QStringLiteral("6903"), 12.5);
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form8 window(state, nullptr);
        // The product box is disabled until a note is being added, and a disabled widget takes no
        // keys.
        window.StockInToolbarClick(QStringLiteral("增加"));
        QLineEdit *product = text(&window, 4);
        ui::HitList *list = popup(&window);
        QStringList searched;
        // The window's session: a lease of the same database shares it.
        platform::db::ConnectionLease session(state.SharedConnection, db.target());
        // Logs the first bound value of each product search and ignores other statements, so the
        // log shows both how many searches ran and for which text.
        session.connection().setStatementObserver([&](const QString &sql, const QVariantList &params) {
            if (sql.contains(QLatin1String("FROM spzl WHERE")))
                searched << params.value(0).toString();
        });
        const auto searchOf = [](const QString &text) { return platform::db::Dialect::likePrefixPattern(text); };

        testsupport::postKeys(product, QStringLiteral("690"), true);
        testsupport::settle();
        // Three keys give one search for 690. The second entry comes from Enter itself: it writes
        // the name 可比克 into the box, and that change of text is searched too. The popup must still
        // end up hidden, although this search finds a row.
        QCOMPARE(searched, QStringList({searchOf(QStringLiteral("690")), searchOf(QStringLiteral("可比克"))}));
        QCOMPARE(product->text(), QStringLiteral("可比克"));
        QCOMPARE(text(&window, 10)->text(), QStringLiteral("1"));
        QCOMPARE(window.lineEntry().pickedProductCode(), QStringLiteral("003"));
        QVERIFY(list->isHidden());

        // The box is cleared before the log, so a search set off by the clearing does not count in
        // the next step.
        product->clear();
        searched.clear();
        testsupport::postKeys(product, QStringLiteral("69"));
        testsupport::postKey(product, Qt::Key_Down, QString());
        testsupport::settle();
        // The search for 69 still runs, after the arrow key has been handled, and finds rows, yet
        // it must not bring the popup back.
        QCOMPARE(searched, QStringList({searchOf(QStringLiteral("69"))}));
        QVERIFY(list->isHidden());

        product->clear();
        searched.clear();
        QList<int> rows;
        // The first key, k, finds the popup hidden and it stays so until its search has run; b
        // comes while the hits for k are on show and leaves them there. The row counts fall from 3
        // (kl, kk, kbk) to 1 (kbk).
        for (const char key : {'k', 'b'}) {
            QTest::keyClick(product, key);
            // While its search waits, a typed key leaves the popup on show: it does not blink.
            QCOMPARE(list->isHidden(), key == 'k');
            testsupport::settle();
            QVERIFY(!list->isHidden());
            QCOMPARE(list->currentRow(), list->rowCount() - 1);
            QCOMPARE(list->rowColour(list->rowCount() - 1), QColor(Qt::blue));
            QCOMPARE(window.lineEntry().popupRow(), list->rowCount());
            rows << list->rowCount();
        }
        QCOMPARE(searched, QStringList({searchOf(QStringLiteral("k")), searchOf(QStringLiteral("kb"))}));
        QCOMPARE(rows, QList<int>({3, 1}));
        QCOMPARE(list->cellText(0, 2), QStringLiteral("可比克"));
        // The observer refers to the local list searched, which is destroyed before the window and
        // its session. It is taken off here so that later statements do not write to a list that
        // is gone.
        session.connection().setStatementObserver({});

        // A double-click takes the row under the pointer.
        QTest::keyClick(product, Qt::Key_Backspace);
        testsupport::settle();
        // The row's position on screen is needed for the mouse clicks, and it is dependable only
        // once the window is shown and laid out.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint first = list->visualRect(list->model()->index(0, 2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);  // a double-click's first click
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(product->text(), QStringLiteral("可乐"));
        QCOMPARE(window.lineEntry().pickedProductCode(), QStringLiteral("001"));
        QVERIFY(list->isHidden());
    }

    // More products than the list numbers: the first 32 767 in the order stored, the last of
    // them highlighted and taken by Enter.
    void longHitListEndsAtItsLimit_data() { testsupport::addEngineRows(); }
    void longHitListEndsAtItsLimit()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // One product more than the list takes, so the last one, 商品32768, must be missing.
        testsupport::addNumberedProducts(db.connection(), 32768);
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form8 window(state, nullptr);
        window.StockInToolbarClick(QStringLiteral("增加"));
        QTest::keyClick(text(&window, 4), '6');
        testsupport::settle();
        ui::HitList *list = popup(&window);
        QCOMPARE(list->rowCount(), 32767);
        QCOMPARE(QStringList({list->cellText(0, 0), list->cellText(0, 2), list->cellText(0, 9)}),
                 QStringList({QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("1.00")}));
        QCOMPARE(list->cellText(32766, 2), QStringLiteral("商品32767"));
        // Index 32766 is row number 32767. Current row, selection and popupRow() are checked
        // separately, because all three must agree on the row that Enter will take.
        QCOMPARE(list->currentRow(), 32766);
        QVERIFY(list->selectionModel()->isRowSelected(32766, {}));
        QCOMPARE(window.lineEntry().popupRow(), 32767);
        QTest::keyClick(text(&window, 4), Qt::Key_Return);
        QCOMPARE(text(&window, 4)->text(), QStringLiteral("商品32767"));
        // The numbered products carry their number as price, so 32767.00 proves that the price
        // came from the same row as the name.
        QCOMPARE(text(&window, 9)->text(), QStringLiteral("32767.00"));
    }

    // While a note is added, Tab walks its fields as the note reads them (disabled ones passed
    // over), then the queries, the note list and the toolbar.
    void tabFollowsTheNote()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        Module1 state(db.folder().path());
        Form8 window(state, nullptr);
        window.show();
        // Tab moves the focus only in the active window, so showing it is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.StockInToolbarClick(QStringLiteral("增加"));
        child<QDateEdit>(&window, QStringLiteral("DTPicker1"))->setFocus();
        QStringList walked;
        // One Tab does not always reach the next control: a date box first steps through its own
        // sections. A name is therefore noted only when it differs from the last, and 40 Tabs are
        // the limit, so a wrong order fails the comparison instead of looping.
        for (int i = 0; i < 40 && walked.size() < 13; ++i) {
            QWidget *focus = QApplication::focusWidget();
            // A date or combo box's own line edit, a toolbar's button: named by what holds it.
            while (focus && !focus->isWindow() && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            const QString name = focus ? focus->objectName() : QStringLiteral("none");
            if (walked.isEmpty() || walked.last() != name)
                walked << name;
            // The key goes to the widget that really has the focus, which may be an inner one
            // without a name, not to the named control found above.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // From the product, Text4, the walk goes straight to the quantity, Text10: the boxes
        // numbered in between are filled by the product pick and not by hand.
        QCOMPARE(walked, QStringList({"DTPicker1", "Combo1", "Text4", "Text10", "Text1", "Text11", "DTPicker2",
                                      "DTPicker3", "Command1", "Text3", "Command2", "ListView2", "Toolbar1"}));
    }

    void numberBoxesKeepTheAmount()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form8 window(state, nullptr);
        QLineEdit *price = text(&window, 9), *quantity = text(&window, 10), *amount = text(&window, 1);
        price->setText(QStringLiteral("12.50"));
        // Deliberately not price × quantity, so any recalculation would show.
        amount->setText(QStringLiteral("8"));

        quantity->clear();
        leave(quantity);
        QCOMPARE(quantity->text(), QStringLiteral("0"));
        QCOMPARE(amount->text(), QStringLiteral("8"));  // an emptied box is not worked out

        quantity->setText(QStringLiteral("3"));
        leave(quantity);
        // 12.50 × 3 = 37.50, worked out when the box is left and always shown with two decimals.
        QCOMPARE(amount->text(), QStringLiteral("37.50"));

        // No puts the last number back and works the amount out again; Yes leaves both.
        amount->setText(QStringLiteral("1"));
        quantity->setText(QStringLiteral("3x"));
        // The answer has to be queued before the box is left, as the question is asked while the
        // event is being handled.
        boxes.answerNext(ui::No);
        leave(quantity);
        QCOMPARE(boxes.last().text, QStringLiteral("只能输入数字！"));
        QCOMPARE(boxes.last().style, int(ui::YesNo | ui::Question));
        QCOMPARE(quantity->text(), QStringLiteral("3"));
        QCOMPARE(amount->text(), QStringLiteral("37.50"));
        amount->setText(QStringLiteral("1"));
        quantity->setText(QStringLiteral("3x"));
        boxes.answerNext(ui::Yes);
        leave(quantity);
        QCOMPARE(quantity->text(), QStringLiteral("3x"));
        QCOMPARE(amount->text(), QStringLiteral("1"));

        // Entering the amount box shows price × quantity.
        quantity->setText(QStringLiteral("2"));
        amount->setText(QStringLiteral("99"));
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(amount, &in);
        QCOMPARE(amount->text(), QStringLiteral("25.00"));
    }

    void addModifyDeleteThroughTheToolbar_data() { testsupport::addEngineRows(); }
    void addModifyDeleteThroughTheToolbar()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        addProduct(c, QStringLiteral("可乐"), QStringLiteral("001"), QStringLiteral("kl"), QStringLiteral("6901"), 2.5);
        c.execute(QStringLiteral("INSERT INTO gys (名称) VALUES ('华联')"));
        Module1 state(db.folder().path());
        state.OperatorName = QStringLiteral("李四");
        // In this test 2 stands for a clerk and 1 for an administrator. The window looks at the
        // rights when a key is pressed, so changing them on the state later takes effect without
        // reopening it.
        state.OperatorRights = 2;
        MessageRecorder boxes(ui::Yes);
        Form8 window(state, nullptr);
        QLineEdit *product = text(&window, 4), *quantity = text(&window, 10), *handler = text(&window, 11);

        // With no note selected, 修改 is refused with a message before any mode change.
        window.StockInToolbarClick(QStringLiteral("修改"));
        QCOMPARE(boxes.last().text, QStringLiteral("请选择要修改的入库单！"));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));

        window.StockInToolbarClick(QStringLiteral("增加"));
        QCOMPARE(window.editMode(), Form8::Adding);
        // The product box opens for typing, but the category stays locked, since it comes from the
        // product.
        QVERIFY(product->isEnabled() && !text(&window, 5)->isEnabled());
        QVERIFY(toolbarButton(&window, QStringLiteral("保存"))->isEnabled());
        QVERIFY(!toolbarButton(&window, QStringLiteral("增加"))->isEnabled());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{10,14}$")).match(text(&window, 2)->text()).hasMatch());
        QCOMPARE(handler->text(), QStringLiteral("李四"));

        // The quantity box is empty after 增加: every key ends in the error box.
        window.StockInToolbarClick(QStringLiteral("保存"));
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("错误代码：13\r\n")), qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.endsWith(QStringLiteral("\r\n保存数据时发生错误。")));
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QCOMPARE(window.editMode(), Form8::Adding);

        // Picking the product also sets quantity 1, which removes the cause of the error above;
        // the emptied handler then leads to the other refusal, for an incomplete note. Both
        // refusals keep the mode and the typed fields, so the user can correct and save again.
        product->setText(QStringLiteral("kl"));
        QTest::keyClick(product, Qt::Key_Return);
        handler->clear();
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("入库单填写不完整，请填写完成后按保存键！"));
        QCOMPARE(window.editMode(), Form8::Adding);
        QCOMPARE(product->text(), QStringLiteral("可乐"));

        handler->setText(QStringLiteral("李四"));
        // The quantity is set without leaving its box, yet the note is listed at 10 × 2.50 =
        // 25.00.
        quantity->setText(QStringLiteral("10"));
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        QCOMPARE(boxes.last().style, int(ui::Information));
        QCOMPARE(window.editMode(), Form8::Browsing);
        QVERIFY(!product->isEnabled());
        QCOMPARE(notes(&window)->listItemCount(), 1);
        QCOMPARE(notes(&window)->cellText(0, 11), QStringLiteral("25.00"));
        QCOMPARE(stockOf(c, QStringLiteral("可乐")), 10.0);
        // Saving a note also leaves a movement table for the current year in the database.
        QVERIFY(common::yearTableExists(c, common::currentYearLabel()));
        QCOMPARE(c.query(QStringLiteral("SELECT 商品编码 FROM sprk")).value(0).toString(), QStringLiteral("001"));

        // The note taken from the list; a clerk may change it while it is open.
        window.SelectNote(notes(&window)->topLevelItem(0));
        QVERIFY(window.selectedNoteId() > 0);
        QCOMPARE(quantity->text(), QStringLiteral("10.00"));
        window.StockInToolbarClick(QStringLiteral("修改"));
        QCOMPARE(window.editMode(), Form8::Modifying);
        quantity->setText(QStringLiteral("4"));
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        // A change books the difference: the old 10 come off the stock and the new 4 go on,
        // leaving 4. The selection is then dropped and the id returns to 0, so another change
        // needs a new selection.
        QCOMPARE(stockOf(c, QStringLiteral("可乐")), 4.0);
        QCOMPARE(window.selectedNoteId(), 0);

        // Closed by another counter's login after 修改 was allowed: the save refuses a clerk,
        // an administrator may go on.
        window.SelectNote(notes(&window)->topLevelItem(0));
        window.StockInToolbarClick(QStringLiteral("修改"));
        // Closes the note behind the window's back. The flag read at selection still says open, so
        // the refusal shows that the save checks the stored note again.
        c.execute(QStringLiteral("UPDATE sprk SET 标志 = '1'"));
        quantity->setText(QStringLiteral("7"));
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("只有管理员才能修改已经月结的入库单！"));
        QCOMPARE(window.editMode(), Form8::Modifying);
        QCOMPARE(stockOf(c, QStringLiteral("可乐")), 4.0);
        // The refused save left the window in Modifying with 7 still typed, so the same edit can
        // be saved once the rights allow it.
        state.OperatorRights = 1;
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        QCOMPARE(stockOf(c, QStringLiteral("可乐")), 7.0);
        QCOMPARE(notes(&window)->listItemCount(), 0);  // open notes only

        // A closed note: the clerk is asked first, then refused; an administrator deletes it.
        window.ListNotesByDate();
        window.SelectNote(notes(&window)->topLevelItem(0));
        QCOMPARE(window.selectedNoteFlag(), 1);
        state.OperatorRights = 2;
        // Starts the count afresh, so the 2 below are exactly the question and the refusal.
        // DefaultButton2 in the question makes No the default.
        boxes.clear();
        window.StockInToolbarClick(QStringLiteral("删除"));
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).style, int(ui::YesNo | ui::DefaultButton2));
        QCOMPARE(boxes.last().text, QStringLiteral("只有管理员才能删除已经月结的入库单！"));
        QCOMPARE(window.editMode(), Form8::Browsing);
        state.OperatorRights = 1;
        // 删除 only puts the window into Deleting, with the fields locked; the note goes when 保存 is
        // pressed.
        window.StockInToolbarClick(QStringLiteral("删除"));
        QCOMPARE(window.editMode(), Form8::Deleting);
        QVERIFY(!product->isEnabled());
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(product->text(), QString());
        QCOMPARE(quantity->text(), QStringLiteral("0"));
        QCOMPARE(text(&window, 1)->text(), QStringLiteral("0"));
        // Deleting takes the note's quantity back out of the stock: 7 - 7 = 0.
        QCOMPARE(stockOf(c, QStringLiteral("可乐")), 0.0);
        QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM sprk")).value(0).toLongLong(), 0);
        QCOMPARE(notes(&window)->listItemCount(), 0);
    }

    // A name typed over an earlier pick, never picked itself: the note is saved with the code
    // and category of the product it names, or with no code when no product has that name.
    void typedNameWithoutAPick_data() { testsupport::addEngineRows(); }
    void typedNameWithoutAPick()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        addProduct(c, QStringLiteral("可乐"), QStringLiteral("001"), QStringLiteral("kl"), QStringLiteral("6901"), 2.5);
        addProduct(c, QStringLiteral("雪碧"), QStringLiteral("002"), QStringLiteral("xb"), QStringLiteral("6902"), 3,
                   QStringLiteral("汽水"));
        c.execute(QStringLiteral("INSERT INTO gys (名称) VALUES ('华联')"));
        Module1 state(db.folder().path());
        state.OperatorName = QStringLiteral("李四");
        MessageRecorder boxes;
        Form8 window(state, nullptr);
        QLineEdit *product = text(&window, 4);
        // Replaces the text as a user would: select all, delete, then commit the name through an
        // input method event, since the key helpers send plain characters and cannot type Chinese
        // ones. No product is picked on the way.
        const auto typeName = [&](const QString &name) {
            product->selectAll();
            QTest::keyClick(product, Qt::Key_Backspace);
            QInputMethodEvent typed;
            typed.setCommitString(name);
            QCoreApplication::sendEvent(product, &typed);
        };
        // 雪碧 is a known product, so its own code 002 and category 汽水 must be saved. 散装糖 is
        // unknown: the code is saved empty, and the category stays 饮料, left in its box by the
        // earlier pick of 可乐.
        for (const auto &[name, code, category] : {std::tuple{QStringLiteral("雪碧"), QStringLiteral("002"), QStringLiteral("汽水")},
                                                   std::tuple{QStringLiteral("散装糖"), QString(), QStringLiteral("饮料")}}) {
            window.StockInToolbarClick(QStringLiteral("增加"));
            product->setFocus();
            QTest::keyClicks(product, QStringLiteral("kl"));
            // Enter follows the keys without waiting for the queue, so it has to run the
            // outstanding search itself before it can take 可乐. Its code 001 is the one that must
            // not end up in the saved note.
            QTest::keyClick(product, Qt::Key_Return);
            QCOMPARE(window.lineEntry().pickedProductCode(), QStringLiteral("001"));
            typeName(name);
            QCOMPARE(product->text(), name);
            window.StockInToolbarClick(QStringLiteral("保存"));
            QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
            auto note = c.query(QStringLiteral("SELECT 商品编码, 类别 FROM sprk WHERE 商品名称 = ?"), {name});
            QCOMPARE(note.row(), (QVariantList{code, category}));
            // The same code and category must stand in the year's movement table. A table name
            // cannot be a bound value, so it is joined into the text through the dialect.
            auto row = c.query(QStringLiteral("SELECT 商品编码, 类别 FROM ") + c.dialect().tableName(common::currentYearLabel())
                                   + QStringLiteral(" WHERE 名称 = ?"),
                               {name});
            QCOMPARE(row.row(), (QVariantList{code, category}));
        }
    }

    // The note confirmed for deletion is the one deleted, whatever is clicked before 保存.
    void deleteTakesTheConfirmedNote()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        addNote(db.connection(), QStringLiteral("A"), QStringLiteral("2014-03-05"));
        addNote(db.connection(), QStringLiteral("B"), QStringLiteral("2014-03-05"));
        // Both notes hold 2 bottles. Deleting one of them must leave 4 - 2 = 2 in stock; both
        // deleted would leave 0.
        db.connection().execute(QStringLiteral("INSERT INTO kc (名称, 数量) VALUES ('可乐', 4)"));
        Module1 state(db.folder().path());
        MessageRecorder boxes(ui::Yes);
        Form8 window(state, nullptr);
        window.SelectNote(notes(&window)->topLevelItem(0));
        window.StockInToolbarClick(QStringLiteral("删除"));
        // Moves the selection to B after A was confirmed. If the save went by the current
        // selection, B would be deleted and A left in the table.
        window.SelectNote(notes(&window)->topLevelItem(1));
        window.StockInToolbarClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(db.connection().query(QStringLiteral("SELECT 单号 FROM sprk")).value(0).toString(), QStringLiteral("B"));
        QCOMPARE(stockOf(db.connection(), QStringLiteral("可乐")), 2.0);
    }

    void printShowsTheVoucherOfTheFields()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), QStringLiteral("四季超市"));
        addNote(db.connection(), QStringLiteral("N1"), QStringLiteral("2014-03-05"));
        Module1 state(db.folder().path());
        // Held by pointer so that the test can destroy the window while its preview is still open.
        auto stockIn = std::make_unique<Form8>(state, nullptr);
        Form8 &window = *stockIn;
        window.SelectNote(notes(&window)->topLevelItem(0));
        window.StockInToolbarClick(QStringLiteral("打印"));
        // The window stays on top while open; it gives that up for printing, as it would otherwise
        // cover the preview.
        QVERIFY(!ui::isTopmost(&window));
        // The preview is found through the shared print job. The QPointer turns null if the
        // preview is deleted, so the checks at the end do not touch a dead object.
        QPointer<PagrVisual> preview = PagrVisual::find(printJob());
        QVERIFY(preview && preview->isVoucherPreview());
        QVERIFY(printJob().VoucherPrintMode);

        // The printout shows the quantity as the box holds it when it prints.
        text(&window, 10)->setText(QStringLiteral("7"));
        platform::printer::RecordingSurface paper;
        preview->setPrinter(&paper);
        preview->findChild<QAction *>(QStringLiteral("Print"))->trigger();
        // The surface notes each drawing step as a line of text: here the string 7 at position
        // 8000, 2800. The note itself holds 2, so 7 can only come from the box.
        QVERIFY(paper.lines().contains(QStringLiteral("text 8000 2800 7")));

        const StockInVoucher v = window.voucherSnapshot();
        QCOMPARE(v.businessName, QStringLiteral("四季超市"));
        QCOMPARE(v.headingFont.size, 15.0);
        QCOMPARE(v.fieldFontSize, 10.5);
        QCOMPARE(v.date, QDate(2014, 3, 5));
        QCOMPARE(v.supplier.caption, QStringLiteral("供应商:"));
        QCOMPARE(v.supplier.text, QStringLiteral("华联"));
        QCOMPARE(v.noteNo.text, QStringLiteral("N1"));
        QCOMPARE(v.productName.caption, QStringLiteral("商品名称:"));
        QCOMPARE(v.unitPrice.text, QStringLiteral("12.50"));
        QCOMPARE(v.quantity.caption, QStringLiteral("数量:"));
        // Still the selected note's amount, although the quantity box now says 7: setting the text
        // without leaving the box does not work out a new one.
        QCOMPARE(v.amount.text, QStringLiteral("25.00"));
        QCOMPARE(v.handler.text, QStringLiteral("张三"));

        // Its preview goes with the stock-in window it reads.
        stockIn.reset();
        QVERIFY(!preview || !preview->isVisible());
        QVERIFY(!PagrVisual::find(printJob()));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStockInWindow)
#include "test_stock_in_window.moc"
