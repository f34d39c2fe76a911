// The top-up log and gift-redemption log windows on a real database, on both engines.
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include "common/program_state.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "print/print_job.h"
#include "records/activity_log.h"
#include "records/activity_log_window.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace tillora;
using platform::ui::showWindow;
using testsupport::MessageRecorder;

namespace {

// Read once at program start, so the rows written and the rows expected agree on the day even if
// midnight passes between two tests.
const QDate today = QDate::currentDate();
// Has to stay below today, because constants at namespace scope in one file are initialised in
// order of declaration. On the first of a month it equals today, the case monthHolders allows for.
const QDate monthStart(today.year(), today.month(), 1);

// Writes straight into hyjl, past the windows, with the date as ISO text. 业务 is fixed, and
// opensWithTheCurrentMonth expects 充值 in column 4 for both rows it lists.
void addTopUp(platform::db::Connection &db, const QDate &day, const QString &card, const QString &holder, double amount)
{
    db.execute(QStringLiteral("INSERT INTO hyjl (日期, 卡号, 持卡人, 业务, 金额, 操作员) VALUES (?, ?, ?, '充值', ?, '张三')"),
               {day.toString(Qt::ISODate), card, holder, amount});
}

// The holder 李四, quantity 1, 30 points and operator 张三 are fixed here and spelt out again in the
// line opensWithTheCurrentMonth expects, so change both together.
void addRedemption(platform::db::Connection &db, const QDate &day, const QString &card, const QString &gift)
{
    db.execute(QStringLiteral("INSERT INTO lpdhjr (日期, 卡号, 姓名, 礼品, 数量, 积分, 操作员) VALUES (?, ?, '李四', ?, 1, 30, '张三')"),
               {day.toString(Qt::ISODate), card, gift});
}

// Rows on both sides of the current month's edges.
void addMonthEdges(platform::db::Connection &db)
{
    // One day before the lower bound, so it must not be listed.
    addTopUp(db, monthStart.addDays(-1), QStringLiteral("1000000000001"), QStringLiteral("上月"), 1);
    // Written before the row for the month's first day, so a list in insertion order would differ
    // from one in date order. The amount has one decimal, which the list has to pad to 100.50.
    addTopUp(db, today, QStringLiteral("1000000000002"), QStringLiteral("今天"), 100.5);
    addTopUp(db, monthStart, QStringLiteral("1000000000003"), QStringLiteral("月初"), 50);
    // The first day after the month, which a range that included its upper bound would let in.
    addTopUp(db, monthStart.addMonths(1), QStringLiteral("1000000000004"), QStringLiteral("下月"), 2);
    addRedemption(db, monthStart.addDays(-1), QStringLiteral("1000000000001"), QStringLiteral("上月礼品"));
    // The one redemption inside the month, which is why the redemption log is expected to hold a
    // single row.
    addRedemption(db, today, QStringLiteral("1000000000002"), QStringLiteral("水杯"));
}

// The holders the month list shows: by date, and in the order written within a day.
QStringList monthHolders()
{
    // On the first of a month both rows carry the same date, so the writing order decides and 今天
    // comes first, because addMonthEdges writes it first.
    return monthStart == today ? QStringList{"今天", "月初"} : QStringList{"月初", "今天"};
}

// Reads the cells back from the widget, so the tests compare the text shown and not the stored
// value. An empty list gives an empty QStringList.
QStringList column(platform::ui::ListView *list, int col)
{
    QStringList texts;
    for (int row = 0; row < list->listItemCount(); ++row)
        texts.append(list->cellText(row, col));
    return texts;
}

// Found by object name and type; findChild gives null if the window has no such child.
platform::ui::ListView *listOf(QWidget *window) { return window->findChild<platform::ui::ListView *>(QStringLiteral("ListView1")); }

std::unique_ptr<ActivityLogWindow> makeWindow(const QString &kind, Module1 &state)
{
    if (kind == QLatin1String("Form12"))
        return std::make_unique<Form12>(state, nullptr);
    return std::make_unique<Form13>(state, nullptr);
}

// Crosses the engines with the two windows, so a failing row names both. The kind is converted to
// QString because a value's type has to match the type its column was added with.
void addKindAndEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    for (const QString &engine : testsupport::engineNames())
        for (const char *kind : {"Form12", "Form13"})
            QTest::addRow("%s/%s", kind, qPrintable(engine)) << engine << QString::fromLatin1(kind);
}

} // namespace

// Tests that list rows write them before they construct the window, since the constructor already
// loads the current month. The lease count of the shared connection shows whether a window has
// given its connection back.
class TestActivityLogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The upper bound is the first day after the range and is itself excluded. A December date
    // therefore ends on 1 January of the next year, and the single leap day 2016-02-29 ends on
    // 2016-03-01.
    void ranges()
    {
        QCOMPARE(common::monthRange(QDate(2014, 12, 16)).from, QStringLiteral("2014-12-01"));
        QCOMPARE(common::monthRange(QDate(2014, 12, 16)).until, QStringLiteral("2015-01-01"));
        QCOMPARE(common::daysRange(QDate(2016, 2, 29), QDate(2016, 2, 29)).until, QStringLiteral("2016-03-01"));
    }

    // The window opens with the current month only, in date order, each field as stored.
    void opensWithTheCurrentMonth_data() { addKindAndEngineRows(); }
    void opensWithTheCurrentMonth()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, kind);
        // The settings have to name the fixture's database before the window is built; failures()
        // shows the load throwing when they name one that does not exist.
        db.writeConfig();
        addMonthEdges(db.connection());
        Module1 state(db.folder().path());
        {
            auto window = makeWindow(kind, state);
            auto *list = listOf(window.get());
            // An open window holds one lease, taken while it was constructed.
            QCOMPARE(state.SharedConnection.leaseCount(), 1);
            if (kind == QLatin1String("Form12")) {
                QCOMPARE(window->windowTitle(), QStringLiteral("充值记录"));
                QVERIFY(platform::ui::isTopmost(window.get()));
                QCOMPARE(list->columnHeaderCount(), 7);
                QCOMPARE(column(list, 3), monthHolders());
                QCOMPARE(column(list, 0), QStringList({"1", "2"}));
                // The list shows month and day without leading zeros, unlike the stored text:
                // 2014-09-01 would read 2014-9-1.
                QCOMPARE(column(list, 1), QStringList({monthStart.toString(QStringLiteral("yyyy-M-d")), today.toString(QStringLiteral("yyyy-M-d"))}));
                // The row of 今天 depends on the day the test runs: normally 1, but 0 on the first
                // of a month. With two rows, 1 - todayRow is the other one.
                const int todayRow = int(monthHolders().indexOf(QStringLiteral("今天")));
                QCOMPARE(list->cellText(todayRow, 5), QStringLiteral("100.50"));  // with the decimals of money
                QCOMPARE(list->cellText(1 - todayRow, 5), QStringLiteral("50.00"));
                QCOMPARE(column(list, 4), QStringList({"充值", "充值"}));
            } else {
                QCOMPARE(window->windowTitle(), QStringLiteral("礼品兑换查询"));
                QVERIFY(!platform::ui::isTopmost(window.get()));
                QCOMPARE(list->columnHeaderCount(), 8);
                QCOMPARE(list->columnHeaderText(3), QStringLiteral("持卡人"));
                QCOMPARE(list->listItemCount(), 1);
                const QStringList line{"1", today.toString(QStringLiteral("yyyy-M-d")), "1000000000002", "李四", "水杯", "1", "30", "张三"};
                for (int c = 0; c < line.size(); ++c)
                    QCOMPARE(list->cellText(0, c), line[c]);
            }
            window->close();
            // Closing returns the lease while the window object still exists; the check after the
            // block shows that destroying the object does not return it a second time.
            QCOMPARE(state.SharedConnection.leaseCount(), 0);
        }
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // Both chosen days belong to the range. A start after the end gives an empty list; the two
    // dates are not swapped.
    void dateRange_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("holders");
        const QDate first(2014, 9, 1);
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray name = engine.toUtf8();
            // Points into name, so name has to live as long as e is used.
            const char *e = name.constData();
            QTest::addRow("one day/%s", e) << engine << first << first << QStringList{"月初", "晚上"};
            QTest::addRow("across a month's start/%s", e) << engine << first.addDays(-1) << first
                                                          << QStringList{"上月", "月初", "晚上"};
            QTest::addRow("start after end/%s", e) << engine << first.addDays(1) << first << QStringList{};
        }
    }
    void dateRange()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, holders);
        db.writeConfig();
        auto &c = db.connection();
        // Written latest day first, so the expected order can come from sorting by date and not
        // from insertion.
        addTopUp(c, QDate(2014, 9, 2), QStringLiteral("1"), QStringLiteral("次日"), 1);
        addTopUp(c, QDate(2014, 9, 1), QStringLiteral("1"), QStringLiteral("月初"), 1);
        addTopUp(c, QDate(2014, 8, 31), QStringLiteral("1"), QStringLiteral("上月"), 1);
        // A row that keeps its time of day still belongs to the range's last day.
        c.execute(QStringLiteral("INSERT INTO hyjl (日期, 卡号, 持卡人, 业务, 金额, 操作员) VALUES ('2014-09-01 23:59:59', '1', '晚上', '充值', 5, '张三')"));
        Module1 state(db.folder().path());
        Form12 window(state, nullptr);
        // Both pickers are set before the query, because ListDateRange takes the range from the
        // window and has no parameters.
        window.findChild<QDateEdit *>(QStringLiteral("DTPicker2"))->setDate(from);
        window.findChild<QDateEdit *>(QStringLiteral("DTPicker3"))->setDate(to);
        window.ListDateRange();
        QCOMPARE(column(listOf(&window), 3), holders);
        QCOMPARE(column(listOf(&window), 0).size(), holders.size());
    }

    // Blanks around the number and leading zeros do not affect the match. 甲2 is listed before 甲
    // because its row is a year older, although it is written later. Text that is not a number
    // finds nothing and raises no error in the test.
    void cardQuery_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("holders");
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray name = engine.toUtf8();
            const char *e = name.constData();
            QTest::addRow("as stored/%s", e) << engine << "2014916090503" << QStringList{"甲2", "甲"};
            QTest::addRow("blanks around/%s", e) << engine << " 2014916090503  " << QStringList{"甲2", "甲"};
            QTest::addRow("leading zeros/%s", e) << engine << "0002014916090503" << QStringList{"甲2", "甲"};
            QTest::addRow("no such card/%s", e) << engine << "999" << QStringList{};
            QTest::addRow("not a number/%s", e) << engine << "12a4" << QStringList{};
            QTest::addRow("blanks only/%s", e) << engine << "   " << QStringList{};
            // Empty text is not treated like blanks: the month's list stays, while blanks alone
            // empty it.
            QTest::addRow("empty keeps the month/%s", e) << engine << "" << monthHolders();
        }
    }
    void cardQuery()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, typed);
        QFETCH(QStringList, holders);
        db.writeConfig();
        addMonthEdges(db.connection());
        // Stored with a trailing blank and with the card block's leading zeros; a longer number
        // that only starts alike is another card.
        addTopUp(db.connection(), today.addYears(-1), QStringLiteral("2014916090503 "), QStringLiteral("甲"), 10);
        // Three zeros and the 13 digits make the 16 characters of a card block. This row and its
        // neighbours lie a year or more back, so finding them shows that the card query is not
        // held to the current month.
        addTopUp(db.connection(), today.addYears(-2), QStringLiteral("0002014916090503"), QStringLiteral("甲2"), 10);
        addTopUp(db.connection(), today.addYears(-1), QStringLiteral("20149160905031"), QStringLiteral("乙"), 10);
        Module1 state(db.folder().path());
        Form12 window(state, nullptr);
        window.findChild<QLineEdit *>(QStringLiteral("Text6"))->setText(typed);
        window.ListCardNumber();
        QCOMPARE(column(listOf(&window), 3), holders);
    }

    // The headline is the window's, whatever it lists; the top-up log gives up topmost first.
    void printsUnderItsTitle_data() { addKindAndEngineRows(); }
    void printsUnderItsTitle()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, kind);
        db.writeConfig();
        if (kind == QLatin1String("Form12"))
            addMonthEdges(db.connection()); // the redemption log prints an empty list
        Module1 state(db.folder().path());
        auto window = makeWindow(kind, state);
        platform::printer::RecordingSurface page;
        // Starts as true so that the test fails if the launcher below is never called.
        bool topmostDuringPreview = true;
        // Kept to be put back after the click: the replacement captures locals of this test by
        // reference and must not outlive them.
        const auto preview = printJob().PreviewLauncher;
        printJob().PreviewLauncher = [&](PrintJob &job) {
            topmostDuringPreview = platform::ui::isTopmost(window.get());
            PreviewPage fields;
            ShowPreviewPage(job, page, fields, 1, 1.0);
        };
        // The launcher has to run inside this call, since the drawn text is read straight
        // afterwards.
        window->ButtonClick(QStringLiteral("打印"));
        printJob().PreviewLauncher = preview;
        const QString drawn = page.lines().join(QLatin1Char('\n'));
        QVERIFY(!topmostDuringPreview);
        if (kind == QLatin1String("Form12")) {
            // The printed headline differs from the window title, which is 充值记录 here and 礼品兑换查询
            // for the other window.
            QVERIFY2(drawn.contains(QStringLiteral("会员充值记录")), qPrintable(drawn));
            QVERIFY(drawn.contains(QStringLiteral("今天")));
        } else {
            QVERIFY2(drawn.contains(QStringLiteral("礼品兑换记录")), qPrintable(drawn));
            // With no rows in the list, 操作员 has to be printed without any record to supply it.
            QVERIFY(drawn.contains(QStringLiteral("操作员")));
        }
    }

    // The standard show brings an open window forward instead of loading a second one.
    void showingTwiceKeepsOneWindow()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        Module1 state(db.folder().path());
        Form12 *first = showWindow<Form12>(state, nullptr);
        // The same pointer and a lease count still at one show that no second window was loaded.
        QCOMPARE(showWindow<Form12>(state, nullptr), first);
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        first->ButtonClick(QStringLiteral("退出"));
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    void failures()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        Module1 state(db.folder().path());
        // Set up ahead of both failures, so the count of one at the end also shows that the failed
        // load threw without a message of its own.
        MessageRecorder boxes;
        // No database behind the settings: the load fails and leaves no lease.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("服务器"), QStringLiteral("(local)"));
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("nosuch"));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, Form13(state, nullptr));
        QCOMPARE(state.SharedConnection.leaseCount(), 0);

        // A query that fails is reported and leaves the list as it was.
        db.writeConfig();
        addMonthEdges(db.connection());
        Form12 window(state, nullptr);
        // Dropped after the window has loaded its two rows, so the next query fails with a filled
        // list on screen.
        db.connection().execute(QStringLiteral("DROP TABLE hyjl"));
        window.ListDateRange();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().style, int(platform::ui::Critical));
        QCOMPARE(listOf(&window)->listItemCount(), 2);
    }
};

// Creates a QApplication, which the windows under test need as widgets.
QTEST_MAIN(TestActivityLogs)
#include "test_activity_logs.moc"
