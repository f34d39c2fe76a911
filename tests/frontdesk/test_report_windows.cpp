// The three report windows of the front-desk library on a real database, on both engines.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/config_settings.h"
#include "frontdesk/daily_report_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_spending_window.h"
#include "frontdesk/reports_entry.h"
#include "frontdesk/sales_lines_window.h"
#include "platform/db/error.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "print/print_job.h"
#include "tests/frontdesk/test_report_support.h"
#include "tests/support/db_fixture.h"

using namespace tilvex;
using namespace reporttest;

namespace {

// Taken once, so the stored rows and the expected cells use the same day. It must stay above
// kMonthStart, which is built from it: constants in one source file are initialised in the order
// they are written.
const QDate kToday = QDate::currentDate();
const QDate kMonthStart(kToday.year(), kToday.month(), 1);

// Card and sale number are both texts, so their order in a call is not checked by the compiler.
// The amounts are fixed at 12.5, 0 and 87.5, and the first line of the spending list is expected
// to show them unrounded.
void addSpending(platform::db::Connection &db, const QDate &day, const QString &card, const QString &saleNo)
{
    db.execute(QStringLiteral("INSERT INTO xfjr (日期, 卡号, 姓名, 单号, 金额, 现金, 卡余额, 操作员) "
                              "VALUES (?, ?, '李四', ?, 12.5, 0, 87.5, '张三')"),
               {iso(day), card, saleNo});
}

// Puts the same amount in all five money columns, so a difference between columns in the list
// comes from the way it is formatted or summed.
void addReceipt(platform::db::Connection &db, const QDate &day, const QString &saleNo, double each)
{
    db.execute(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, '张三')"),
               {iso(day), saleNo, each, each, each, each, each});
}

// Sets both ends before listing, as a user would. The cast is unchecked, so window must be one of
// the three report windows.
void query(QWidget *window, const QDate &from, const QDate &to)
{
    child<QDateEdit>(window, "DTPicker2")->setDate(from);
    child<QDateEdit>(window, "DTPicker3")->setDate(to);
    static_cast<ReportWindow *>(window)->ListDateRange();
}

// The number lookup has its own method and leaves the date fields as they are.
void lookUp(QWidget *window, const QString &typed)
{
    child<QLineEdit>(window, "Text6")->setText(typed);
    static_cast<ReportWindow *>(window)->ListNumber();
}

QStringList column(const platform::ui::ListView *view, int c)
{
    QStringList cells;
    for (int row = 0; row < view->listItemCount(); ++row)
        cells.append(view->cellText(row, c));
    return cells;
}

void closeLibraryWindows()
{
    // topLevelWidgets returns a list of its own, so closing windows does not disturb the loop.
    // Other top-level widgets are left alone.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportWindow *>(w))
            w->close();
    // A window that deletes itself on closing does so through a posted event. No event loop runs
    // here, so the deletions are delivered by hand; otherwise the windows would live on into the
    // next engine's run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Drives the three report windows without a user: rows are stored first, then a window is built,
// which loads its list at once, and then the list's cells are compared. The configuration has to
// be written before a window is built, because that is where the connection comes from. Most tests
// use a LibraryState of their own; windowMethods uses the shared instance behind hymx, yybb and
// xsmx and has to leave it with no window and no lease.
class TestReportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void memberSpendingList_data() { testsupport::addEngineRows(); }
    void memberSpendingList()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // Both numbers fill 16 places after three zeros: 13 digits fill them exactly, 11 digits
        // leave two blanks at the end. The lookups below must match both forms.
        const QString card13 = QStringLiteral("0002024121512345");
        const QString card11 = QStringLiteral("00020241215123  ");
        // The four dates surround this month: its first day, the day before, today and the first
        // day of the next month. On the first of a month two of them coincide, and the expected
        // order still holds.
        addSpending(db.connection(), kMonthStart, card13, QStringLiteral("1001"));
        addSpending(db.connection(), kMonthStart.addDays(-1), card11, QStringLiteral("1002"));
        addSpending(db.connection(), kToday, card11, QStringLiteral("1003"));
        addSpending(db.connection(), kMonthStart.addMonths(1), card13, QStringLiteral("1004"));

        LibraryState state;
        {
            Form5 window(state);
            QCOMPARE(window.windowTitle(), QStringLiteral("会员消费明细"));
            QCOMPARE(child<QLabel>(&window, "Label15")->text(), QStringLiteral("充值日期"));
            QCOMPARE(child<QLabel>(&window, "Label17")->text(), QStringLiteral("会员卡号"));
            QCOMPARE(child<QDateEdit>(&window, "DTPicker2")->date(), kToday);
            QVERIFY(platform::ui::isTopmost(&window));
            auto *view = list(&window);

            // Headers, and widths as shares of the list's width.
            const double divisors[] = {22, 10, 7, 12, 7, 10, 10, 10, 10};
            QCOMPARE(view->columnHeaderCount(), 9);
            QVERIFY(view->widthTwips() > 12000);  // laid out in the window before the columns were sized
            QCOMPARE(view->columnHeaderText(3), QStringLiteral("持卡人"));
            // Multiplying back avoids a division: the error may be at most 15 twips, one screen
            // pixel, times the divisor. A list 13200 twips wide has a first column of 13200 / 22 =
            // 600.
            for (int c = 0; c < 9; ++c)
                QVERIFY(qAbs(view->columnHeaderWidth(c) * divisors[c] - view->widthTwips()) < divisors[c] * 15);
            QCOMPARE(view->columnHeaderAlignment(0), int(platform::ui::ListView::lvwColumnLeft));
            QCOMPARE(view->columnHeaderAlignment(5), int(platform::ui::ListView::lvwColumnCenter));

            // This month only, as stored, numbered in date order.
            QCOMPARE(lines(view).value(0), QStringList({"1", common::shortDate(kMonthStart), card13, "李四", "1001",
                                                        "12.5", "0", "87.5", "张三"}));
            // 1002 lies one day before the month and 1004 one day after it, so an error of one day
            // at either end would show here.
            QCOMPARE(column(view, 4), QStringList({"1001", "1003"}));
            QCOMPARE(column(view, 0), QStringList({"1", "2"}));

            // Both ends of a range are included; a reversed range lists nothing.
            query(&window, kMonthStart.addDays(-5), kMonthStart.addDays(-1));
            // 1002 is dated on the last day of the range, so this shows that the upper end is
            // included.
            QCOMPARE(column(view, 4), QStringList({"1002"}));
            // The start is one day after the end, the smallest reversed range. It gives an empty
            // list, not an error or swapped ends.
            query(&window, kMonthStart, kMonthStart.addDays(-1));
            QCOMPARE(view->listItemCount(), 0);

            // A card number is looked up as a number: blanks around it and the stored zeros in
            // front and blanks behind do not count.
            lookUp(&window, QStringLiteral(" 20241215123 "));
            // The lookup ignores the date range: 1002 belongs to the month before, and the range
            // set just above was empty.
            QCOMPARE(column(view, 4), QStringList({"1002", "1003"}));
            lookUp(&window, QStringLiteral("2024121512345"));
            QCOMPARE(column(view, 4), QStringList({"1001", "1004"}));
            lookUp(&window, QString());
            // The two lines are those of the lookup before, left in place by the empty text.
            QCOMPARE(view->listItemCount(), 2);  // nothing happens
            // Unlike the empty text, these clear the list. Text that is no number matches no card,
            // and the quote in the last one does not become part of the SQL.
            for (const QString &typed : {QStringLiteral("   "), QStringLiteral("12a"), QStringLiteral("' OR 1=1 --")}) {
                lookUp(&window, typed);
                QCOMPARE(view->listItemCount(), 0);
            }
            QCOMPARE(state.SharedConnection.leaseCount(), 1);
            window.close();
            // The lease goes back on closing and does not wait for the window object to be
            // destroyed, which happens only at the end of this block.
            QCOMPARE(state.SharedConnection.leaseCount(), 0);
        }
    }

    void dailyReportTotals_data() { testsupport::addEngineRows(); }
    void dailyReportTotals()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // 0.125 is exact in binary and lies halfway between two cents, so it shows the rounding
        // clearly: each cell reads 0.13.
        addReceipt(db.connection(), kToday, QStringLiteral("2001"), 0.125);
        addReceipt(db.connection(), kToday, QStringLiteral("2002"), 0.125);
        // A return header leaves 找零 and 折扣 to their defaults.
        db.connection().execute(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 操作员) "
                                               "VALUES (?, '2003', -0.05, -0.05, -0.05, '张三')"),
                                {iso(kToday)});
        addReceipt(db.connection(), kToday.addDays(-1), QStringLiteral("2004"), 7);

        LibraryState state;
        Form6 window(state);
        QCOMPARE(child<QLabel>(&window, "Label15")->text(), QStringLiteral("营业日期："));
        auto *view = list(&window);
        const QList<QStringList> shown = lines(view);
        // Three receipts of today and the totals row. 2004 is from yesterday and must not be
        // listed or summed.
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0], QStringList({"1", common::shortDate(kToday), "2001", "0.13", "0.13", "0.13", "0.13", "0.13", "张三"}));
        // The columns that the return header did not fill show 0.00, not an empty cell, and add
        // nothing to the totals.
        QCOMPARE(shown[2], QStringList({"3", common::shortDate(kToday), "2003", "-0.05", "-0.05", "-0.05", "0.00", "0.00", "张三"}));
        // Summed from the stored amounts and formatted once: 合计 keeps three places (0.125), the
        // money columns the cent (0.13).
        QCOMPARE(shown[3], QStringList({"", "本日合计", "", "0.20", "0.21", "0.21", "0.26", "0.26", ""}));

        // Each listing sums its own rows.
        query(&window, kToday.addDays(-1), kToday.addDays(-1));
        // After a range query the totals row is labelled 合计; the list shown on opening has 本日合计.
        QCOMPARE(lines(view), QList<QStringList>({{"1", common::shortDate(kToday.addDays(-1)), "2004", "7.00", "7.00",
                                                   "7.00", "7.00", "7.00", "张三"},
                                                  {"", "合计", "", "7.00", "7.00", "7.00", "7.00", "7.00", ""}}));
        query(&window, kToday.addDays(5), kToday.addDays(5));
        // A range without receipts still has its totals row, all zeros and without a running
        // number.
        QCOMPARE(lines(view), QList<QStringList>({{"", "合计", "", "0.00", "0.00", "0.00", "0.00", "0.00", ""}}));
        // The receipt number is compared as a number too, so the leading zero does not count.
        lookUp(&window, QStringLiteral("02002"));
        QCOMPARE(column(view, 2), QStringList({"2002", ""}));
        // The sum of a single row, 0.125, is shown as 0.13.
        QCOMPARE(view->cellText(1, 3), QStringLiteral("0.13"));
        lookUp(&window, QString());
        QCOMPARE(view->listItemCount(), 2);
    }

    void salesLineList_data() { testsupport::addEngineRows(); }
    void salesLineList()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // The values follow the member order of SaleLineRow, where the amount comes before the
        // payment and the rate near the end. 5.5 is deliberately not 3.3 x 2 x 0.85 = 5.61, so a
        // list that worked the amount out again would be caught.
        addSaleLine(db.connection(), {kToday, "3001", "可乐", 3.3, 2, 5.5, "现金", "", 0, 0.85, "否"});
        addSaleLine(db.connection(), {kToday, "3002", "雪碧", 2, 1, 2, "会员卡", "0002024121512345", 25, 1, "否"});
        // Uses receipt number 3001 a second time on an earlier day. Today's list must leave it
        // out, while the lookup by number must find it.
        addSaleLine(db.connection(), {kToday.addDays(-3), "3001", "薯片", 4, 1, 4, "现金", "", 0, 1, "否"});

        LibraryState state;
        Form7 window(state);
        QCOMPARE(window.windowTitle(), QStringLiteral("销售明细账"));
        QCOMPARE(child<QLabel>(&window, "Label15")->text(), QStringLiteral("销售日期："));
        auto *view = list(&window);
        QCOMPARE(view->columnHeaderCount(), 15);
        QCOMPARE(view->columnHeaderText(7), QStringLiteral("实收金额"));
        QCOMPARE(lines(view), QList<QStringList>({{"1", common::shortDate(kToday), "3001", "可乐", "个", "3.30", "2.00",
                                                   "5.50", "0.85", "0.00", "现金", "", "0", "否", "张三"},
                                                  {"2", common::shortDate(kToday), "3002", "雪碧", "个", "2.00", "1.00",
                                                   "2.00", "1.00", "0.00", "会员卡", "0002024121512345", "25", "否",
                                                   "张三"}}));
        // Every line stored under a receipt number, whatever its date.
        lookUp(&window, QStringLiteral("3001"));
        // The earlier day comes first, although its line was stored last.
        QCOMPARE(column(view, 3), QStringList({"薯片", "可乐"}));
    }

    void windowMethods_data() { testsupport::addEngineRows(); }
    void windowMethods()
    {
        TILLORA_DB_FIXTURE(db);
        // The entry functions take no state, so they work on this shared one. It outlives the run
        // for one engine, hence the checks at the end that nothing is left open.
        LibraryState &state = LibraryState::instance();

        // A load that fails throws and leaves neither a window nor a lease.
        db.writeConfig();
        // Must come after writeConfig, which would put the right database name back.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("nosuchdb"));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, yybb(true));
        QVERIFY(!platform::ui::openWindow<Form6>());
        QCOMPARE(state.SharedConnection.leaseCount(), 0);

        db.writeConfig();
        // With false nothing is opened, and no lease is taken that would later be missed.
        QCOMPARE(hymx(false), false);
        QVERIFY(!platform::ui::openWindow<Form5>());
        addSpending(db.connection(), kToday, QStringLiteral("0001"), QStringLiteral("4001"));
        // The result is false here as well although the window opens, so the test asks openWindow
        // for the proof and not the return value.
        QCOMPARE(hymx(true), false);
        Form5 *open = platform::ui::openWindow<Form5>();
        QVERIFY(open);
        QCOMPARE(list(open)->listItemCount(), 1);

        // A second call brings the open window forward as it is, without loading it again.
        addSpending(db.connection(), kToday, QStringLiteral("0001"), QStringLiteral("4002"));
        QCOMPARE(hymx(true), false);
        QCOMPARE(platform::ui::openWindow<Form5>(), open);
        // Still one line although 4002 is stored by now: the call did not list again.
        QCOMPARE(list(open)->listItemCount(), 1);

        QCOMPARE(yybb(true), false);
        QCOMPARE(xsmx(true), false);
        QVERIFY(platform::ui::openWindow<Form6>());
        QVERIFY(platform::ui::openWindow<Form7>());
        // One lease for each open window on the one shared connection.
        QCOMPARE(state.SharedConnection.leaseCount(), 3);
        closeLibraryWindows();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        // The connection closes with the last lease, so it does not stay open once the windows are
        // gone.
        QVERIFY(!state.SharedConnection.isOpen());
    }

    // The preview shows the list under the window's headline; the window is no longer topmost.
    void printedListCarriesItsHeadline()
    {
        // Names its engine, as this test has no data rows to supply one; the printing does not
        // depend on the engine.
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        addReceipt(db.connection(), kToday, QStringLiteral("5001"), 3);
        addSpending(db.connection(), kToday, QStringLiteral("0001"), QStringLiteral("5001"));
        addSaleLine(db.connection(), {kToday, "5001", "可乐", 1, 1, 1, "现金", "", 0, 1, "否"});
        LibraryState state;
        Form5 spending(state);
        Form6 daily(state);
        Form7 lines(state);
        // The headline is not always the window title: Form7 is titled 销售明细账 but prints 销售明细表.
        const std::pair<ReportWindow *, QString> windows[] = {
            {&spending, QStringLiteral("会员消费明细")}, {&daily, QStringLiteral("营业日报表")}, {&lines, QStringLiteral("销售明细表")}};
        for (const auto &[window, headline] : windows) {
            platform::printer::RecordingSurface page;
            // Takes the place of the preview window and draws page 1 onto the recording surface.
            // It refers to page, which lives for one turn of the loop, so each turn sets a new
            // launcher.
            state.printJob().PreviewLauncher = [&page](tillora::PrintJob &job) {
                tillora::PreviewPage fields;
                tillora::ShowPreviewPage(job, page, fields, 1, 1.0);
            };
            window->ToolbarButtonClick(QStringLiteral("打印"));
            const QString drawn = page.lines().join(QLatin1Char('\n'));
            QVERIFY2(drawn.contains(headline), qPrintable(drawn));
            QCOMPARE(drawn.contains(QStringLiteral("本日合计")), window == &daily);  // the totals row is a list line
            QVERIFY(!platform::ui::isTopmost(window));
        }
        // The last launcher still refers to a page that no longer exists, so it is removed before
        // anything else could call it.
        state.printJob().PreviewLauncher = nullptr;
    }
};

QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
