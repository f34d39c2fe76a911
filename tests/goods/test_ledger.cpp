// The year-end carry-over, the in/out ledger and its window, on a real database on both engines.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "goods/carry_over.h"
#include "goods/ledger.h"
#include "goods/ledger_window.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "print/print_job.h"
#include "tests/goods/test_ledger_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tab_focus.h"

using namespace tillora;
using platform::db::Connection;

namespace {

// Sets up a year the way the carry-over expects it: a row in crkn plus that year's own movement
// table. Flag "0" means the year is still open, "1" that it has been carried. It goes before
// addMove for that year, because addMove inserts into the table created here.
void addYear(Connection &db, const QString &year, const QString &flag = QStringLiteral("0"))
{
    db.execute(QStringLiteral("INSERT INTO crkn (日期, 标志) VALUES (?, ?)"), {year, flag});
    common::schema::createYearTable(db, year);
}

// Filled by position in the tests, so the field order is part of the contract: {"2014-04-20", "A",
// "001", 0, 2, 0, 12, "个", 6} is a sale of 2 for 12 at price 6. A new field belongs at the end,
// with a default.
struct Move {
    QString date;  // yyyy-MM-dd; the month label follows from it
    QString name;
    QString code;
    double inQuantity = 0;
    // Quantities and amounts are stored just as given. Nothing multiplies by the price, so a test
    // may pick amounts that do not follow from it.
    double outQuantity = 0;
    double inAmount = 0;
    double outAmount = 0;
    QString unit = QStringLiteral("个");
    double price = 5;
};

// Writes one movement row and leaves its 标志 to the column default, which is what unmarkedRows
// later looks at. The category is fixed, and the document number is "N" plus the date, so two
// moves on one day share a number.
void addMove(Connection &db, const QString &year, const Move &m)
{
    const QDate date = QDate::fromString(m.date, Qt::ISODate);
    // A table name cannot be a bound parameter, so the dialect supplies it as SQL text while the
    // values stay bound.
    db.execute(QStringLiteral("INSERT INTO ") + db.dialect().tableName(year)
                   + QStringLiteral(" (日期, 单号, 类别, 商品编码, 名称, 单位, 单价, 入库数量, 出库数量, 入库金额, 出库金额, 月份) "
                                    "VALUES (?, ?, '饮料', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {m.date, QString(QStringLiteral("N") + m.date), m.code, m.name, m.unit, m.price, m.inQuantity, m.outQuantity,
                m.inAmount, m.outAmount, date.toString(QStringLiteral("yyyy年MM月"))});
}

// "2014年|A|001|个|6|52": the year-end rows in one comparable form.
QStringList balances(Connection &db)
{
    // QString::number keeps six significant digits, so 52.0 reads "52" and 0.30000000000000004
    // reads "0.3". A leftover near zero would still show up as a row of its own, such as
    // "5.55112e-17".
    QStringList rows;
    // The sort makes the list independent of the order in which the rows were written, so tests
    // can compare it whole.
    auto rs = db.query(QStringLiteral("SELECT 日期, 名称, 商品编码, 单位, 数量, 金额 FROM ndz ORDER BY 日期, 名称, 商品编码"));
    for (; !rs.eof(); rs.moveNext())
        rows.append(QStringList{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                                rs.value(3).toString(), QString::number(rs.value(4).toDouble()),
                                QString::number(rs.value(5).toDouble())}
                        .join(QLatin1Char('|')));
    return rows;
}

QString flag(Connection &db, const QString &year)
{
    // A fresh result already stands on its first row, so the value is read without a moveNext().
    return db.query(QStringLiteral("SELECT 标志 FROM crkn WHERE 日期 = ?"), {year}).value(0).toString();
}

// Counts the movements the carry-over has not marked. The mark on each movement is separate from
// the year's flag in crkn, so the tests check both.
qint64 unmarkedRows(Connection &db, const QString &year)
{
    return db.query(QStringLiteral("SELECT count(*) FROM ") + db.dialect().tableName(year)
                        + QStringLiteral(" WHERE 标志 <> '1'"))
        .value(0)
        .toLongLong();
}

// Movements of the _data() tables, one per text: "2014年 A 001 in out inAmount outAmount [unit]".
void addMoves(Connection &db, const QStringList &moves)
{
    // Splits on single spaces, so a name cannot contain one. "2014年 A 002 3 0 30 0 瓶" becomes 3 in
    // for 30 on 2014-06-01, with unit 瓶.
    for (const QString &move : moves) {
        const QStringList f = move.split(QLatin1Char(' '));
        const QString year = f[0];
        // Asks the database whether the year is listed, so its table is created only at its first
        // movement and a later call can add to a year that exists.
        if (db.query(QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ?"), {year}).value(0).toLongLong() == 0)
            addYear(db, year);
        Move m{year.left(4) + QStringLiteral("-06-01"), f[1], f[2], f[3].toDouble(), f[4].toDouble(), f[5].toDouble(),
               f[6].toDouble()};
        // The eighth field is optional; without it the default unit 个 of Move stays.
        if (f.size() > 7)
            m.unit = f[7];
        addMove(db, year, m);
    }
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case gives the movements, the years the first run must report, the ndz rows afterwards
    // and the year of "today". A year counts as finished when it lies before that year.
    void carryOver_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("carried");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("today");
        struct Case {
            const char *tag;
            QStringList moves, carried, expected;
            int today;
        };
        // Balances are the previous balance plus in minus out. One year: 10 - 4 = 6 and 100 - 48 =
        // 52. Later year: 5 + 3 = 8 and 50 + 30 = 80. The quantity alone decides whether a row is
        // kept: 10 - 10 = 0 drops the row although 3.5 of the amount remains. In doubles 0.1 + 0.2
        // - 0.3 is about 5.6e-17, which must count as zero too.
        const Case cases[] = {
            {"one year", {"2014年 A 001 10 0 100 0", "2014年 A 001 0 4 0 48"}, {"2014年"}, {"2014年|A|001|个|6|52"}, 2015},
            {"quantity nets to zero", {"2014年 A 001 10 0 10 0", "2014年 A 001 0 10 0 6.5"}, {"2014年"}, {}, 2015},
            {"binary residue is no balance",
             {"2014年 A 001 0.1 0 1 0", "2014年 A 001 0.2 0 2 0", "2014年 A 001 0 0.3 0 3"}, {"2014年"}, {}, 2015},
            {"current year stays open", {"2015年 A 001 10 0 100 0"}, {}, {}, 2015},
            {"later year adds to the previous",
             {"2013年 A 001 5 0 50 0", "2014年 A 001 3 0 30 0", "2014年 B 002 2 0 4 0"},
             {"2013年", "2014年"},
             {"2013年|A|001|个|5|50", "2014年|A|001|个|8|80", "2014年|B|002|个|2|4"}, 2016},
            {"balance without movement is copied",
             {"2013年 A 001 5 0 50 0", "2014年 B 002 1 0 1 0"},
             {"2013年", "2014年"},
             {"2013年|A|001|个|5|50", "2014年|A|001|个|5|50", "2014年|B|002|个|1|1"}, 2016},
            {"previous year two years back",
             {"2012年 A 001 5 0 50 0", "2014年 A 001 0 1 0 12"},
             {"2012年", "2014年"},
             {"2012年|A|001|个|5|50", "2014年|A|001|个|4|38"}, 2015},
            {"sold out after a balance leaves no row",
             {"2013年 A 001 5 0 50 0", "2014年 A 001 0 5 0 60"}, {"2013年", "2014年"}, {"2013年|A|001|个|5|50"}, 2015},
            {"all-zero first year is still carried",
             {"2013年 A 001 2 2 4 4", "2014年 A 001 1 0 9 0"}, {"2013年", "2014年"}, {"2014年|A|001|个|1|9"}, 2015},
            {"a name under two codes counts once, under its latest code",
             {"2014年 A 001 2 0 20 0", "2014年 A 002 3 0 30 0 瓶"}, {"2014年"}, {"2014年|A|002|瓶|5|50"}, 2015},
        };
        // Crosses the cases with the engines, and the tag names both, so a failure shows which
        // engine it happened on.
        for (const QString &engine : testsupport::engineNames())
            for (const Case &c : cases)
                QTest::addRow("%s/%s", c.tag, qPrintable(engine)) << engine << c.moves << c.carried << c.expected << c.today;
    }
    void carryOver()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QStringList, moves);
        QFETCH(QStringList, carried);
        QFETCH(QStringList, expected);
        QFETCH(int, today);
        Connection &c = db.connection();
        addMoves(c, moves);

        // The result lists the years carried by this call, oldest first. January 2 makes the year
        // before today's the newest one that may be closed.
        QCOMPARE(CarryOverBalances(c, QDate(today, 1, 2)), carried);
        QCOMPARE(balances(c), expected);
        // Checks both directions: a carried year has flag 1 and no unmarked movement, an open one
        // has flag 0 and at least one. The second half works because addMoves gives each listed
        // year a movement.
        for (const QString &year : listedYears(c)) {
            const bool done = carried.contains(year);
            QCOMPARE(flag(c, year), done ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(unmarkedRows(c, year) == 0, done);
        }

        // A carried year is never carried again.
        QCOMPARE(CarryOverBalances(c, QDate(today, 12, 31)), QStringList());
        // December 31 still lies in the same year, so no further year has finished. A repeated
        // carry would show here as changed sums.
        QCOMPARE(balances(c), expected);
    }

    void carriedYearIsLeftAlone_data() { testsupport::addEngineRows(); }
    // The 2013 balance of 7/70 deliberately differs from its movements of 5/50, so the result
    // tells which of the two was used as the start for 2014.
    void carriedYearIsLeftAlone()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addYear(c, QStringLiteral("2013年"), QStringLiteral("1"));
        addMove(c, QStringLiteral("2013年"), {QStringLiteral("2013-05-01"), QStringLiteral("A"), QStringLiteral("001"), 5, 0, 50, 0});
        // Rows of an earlier interrupted run are replaced, not added to.
        addYear(c, QStringLiteral("2014年"));
        addMove(c, QStringLiteral("2014年"), {QStringLiteral("2014-05-01"), QStringLiteral("A"), QStringLiteral("001"), 1, 0, 10, 0});
        c.execute(QStringLiteral("INSERT INTO ndz (日期, 数量, 金额, 名称, 商品编码, 单位) VALUES "
                                 "('2013年', 7, 70, 'A', '001', '个'), ('2014年', 7, 70, 'A', '001', '个')"));

        QCOMPARE(CarryOverBalances(c, QDate(2015, 3, 1)), QStringList{QStringLiteral("2014年")});
        // 2014 is 7 + 1 = 8 and 70 + 10 = 80. Starting from the 2013 movements would give 6/60,
        // and adding to the old 2014 row would give more than 8.
        QCOMPARE(balances(c), (QStringList{QStringLiteral("2013年|A|001|个|7|70"), QStringLiteral("2014年|A|001|个|8|80")}));
        QCOMPARE(unmarkedRows(c, QStringLiteral("2013年")), 1);  // carried before: untouched
    }

    void failedYearWritesNothing_data() { testsupport::addEngineRows(); }
    // Each year stands or falls by itself: 2013 is carried and stays carried, although 2014 then
    // fails and the exception reaches the caller.
    void failedYearWritesNothing()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addMoves(c, {QStringLiteral("2013年 A 001 5 0 50 0")});
        // A listed year whose table is gone, and a row that is no year label.
        c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES ('2014年'), ('x; DROP TABLE kc')"));

        QVERIFY_THROWS_EXCEPTION(platform::db::Error, CarryOverBalances(c, QDate(2016, 1, 1)));
        QCOMPARE(flag(c, QStringLiteral("2013年")), QStringLiteral("1"));
        // The insert named only the date, so this "0" is the column default, left in place by the
        // failed run.
        QCOMPARE(flag(c, QStringLiteral("2014年")), QStringLiteral("0"));
        QCOMPARE(balances(c), QStringList{QStringLiteral("2013年|A|001|个|5|50")});
        // The row that is no year label is left out of the list. That matters because labels end
        // up as table names in SQL text.
        QCOMPARE(listedYears(c), (QStringList{QStringLiteral("2013年"), QStringLiteral("2014年")}));
    }

    // Two counters opening the ledger at once: both see every year pending, each year is
    // carried by one of them.
    void twoCountersCarryEachYearOnce_data() { testsupport::addEngineRows(); }
    void twoCountersCarryEachYearOnce()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        QStringList moves;
        // Each year brings 2/20 of A and 1/3 of B, so the balances grow evenly: 2013 must end at 4
        // x 2 = 8 and 80 for A. A year carried twice or out of order would break the row.
        for (int year = 2010; year <= 2013; ++year)
            moves << QStringLiteral("%1年 A 001 2 0 20 0").arg(year) << QStringLiteral("%1年 B 002 1 0 3 0").arg(year);
        addMoves(c, moves);

        // Each thread writes only the entry of its own index, and the test reads them after
        // wait(), so no lock is needed.
        QStringList carried[2];
        QString failure[2];
        QThread *counters[2];
        {
            // Holds the first year until both counters have read the pending years.
            platform::db::Transaction hold(c);
            // Changes no value, but the write lock it takes lasts until the commit, so neither
            // counter can finish 2010 before then.
            c.execute(QStringLiteral("UPDATE crkn SET 标志 = 标志 WHERE 日期 = '2010年'"));
            for (int i = 0; i < 2; ++i) {
                // The index is captured by value because the loop variable moves on; the rest is
                // captured by reference and outlives the threads, which are joined below.
                counters[i] = QThread::create([&, i] {
                    // An exception must not leave the thread function, as that would end the whole
                    // program. Its text is kept and compared on the main thread.
                    try {
                        // Each counter opens its own connection, like two separate machines;
                        // sharing one would not set two transactions against each other.
                        Connection own;
                        own.open(db.target());
                        carried[i] = CarryOverBalances(own, QDate(2014, 1, 1));
                    } catch (const platform::db::Error &e) {
                        failure[i] = e.text();
                    }
                });
                counters[i]->start();
            }
            // Time for both threads to open and read the pending years. A slower thread only meets
            // less contention; the checks below hold either way.
            QTest::qWait(400);
            // The lock has to go before the wait() below, since the counters may be blocked on it.
            hold.commit();
        }
        for (QThread *t : counters) {
            QVERIFY(t->wait(30000));
            delete t;
        }
        QCOMPARE(failure[0], QString());
        QCOMPARE(failure[1], QString());
        // Which counter gets which year is left to chance, so the two lists are joined and sorted.
        // A year carried by both would appear twice.
        QStringList all = carried[0] + carried[1];
        all.sort();
        QCOMPARE(all, (QStringList{"2010年", "2011年", "2012年", "2013年"}));
        QCOMPARE(balances(c), (QStringList{"2010年|A|001|个|2|20", "2010年|B|002|个|1|3", "2011年|A|001|个|4|40",
                                           "2011年|B|002|个|2|6", "2012年|A|001|个|6|60", "2012年|B|002|个|3|9",
                                           "2013年|A|001|个|8|80", "2013年|B|002|个|4|12"}));
    }

    void productLedger_data() { testsupport::addEngineRows(); }
    // Checks the opening balance, the order of the lines and the totals on two products whose rows
    // are mixed in one year table.
    void productLedger()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addYear(c, QStringLiteral("2013年"), QStringLiteral("1"));
        addMove(c, QStringLiteral("2013年"), {QStringLiteral("2013-11-03"), QStringLiteral("A"), QStringLiteral("001"), 7, 0, 35, 0});
        addYear(c, QStringLiteral("2014年"));
        // An ndz row holds the closing balance of its year, so these two open 2014. The 4/20 for A
        // differs from its 2013 movement of 7/35 to show which source is read.
        c.execute(QStringLiteral("INSERT INTO ndz (日期, 数量, 金额, 名称, 商品编码, 单位) VALUES "
                                 "('2013年', 4, 20, 'A', '001', '个'), ('2013年', 1, 5, 'B', '002', '个')"));
        const QString y = QStringLiteral("2014年");
        // Product 001: a month with a stock-in and two sales, written out of date order.
        addMove(c, y, {QStringLiteral("2014-04-20"), QStringLiteral("A"), QStringLiteral("001"), 0, 2, 0, 12, QStringLiteral("个"), 6});
        addMove(c, y, {QStringLiteral("2014-04-02"), QStringLiteral("A"), QStringLiteral("001"), 10, 0, 50, 0});
        addMove(c, y, {QStringLiteral("2014-04-09"), QStringLiteral("A"), QStringLiteral("001"), 0, 3, 0, 18, QStringLiteral("个"), 6});
        // Product 002: earlier months count into the balance carried into March.
        addMove(c, y, {QStringLiteral("2014-01-15"), QStringLiteral("B"), QStringLiteral("002"), 6, 0, 30, 0});
        addMove(c, y, {QStringLiteral("2014-02-15"), QStringLiteral("B"), QStringLiteral("002"), 0, 2, 0, 12});
        addMove(c, y, {QStringLiteral("2014-03-01"), QStringLiteral("B"), QStringLiteral("002"), 1, 0, 5, 0, QStringLiteral("箱")});
        addMove(c, y, {QStringLiteral("2014-04-01"), QStringLiteral("B"), QStringLiteral("002"), 9, 0, 9, 0});

        // Months come newest first, whatever order the rows were written in.
        QCOMPARE(ledgerMonths(c, y), (QStringList{"2014年04月", "2014年03月", "2014年02月", "2014年01月"}));
        const QList<LedgerProduct> april = ledgerProducts(c, y, QStringLiteral("2014年04月"));
        QCOMPARE(april.size(), 2);
        QCOMPARE(april[0].code, QStringLiteral("001"));
        QCOMPARE(april[0].name, QStringLiteral("A"));

        // Five lines: the opening balance, three movements by date, and the totals. Closing is 4 +
        // 10 - 5 = 9 and 20 + 50 - 30 = 40.
        const QList<QStringList> a = ledgerLines(readProductLedger(c, y, QStringLiteral("2014年04月"), QStringLiteral("001")));
        QCOMPARE(a.size(), 5);
        QCOMPARE(a[0], (QStringList{"", "", "上期结转", "", "", "", "", "", "4.00", "20.00"}));
        // Movement lines leave the two balance columns blank; only the first and last lines fill
        // them.
        QCOMPARE(a[1], (QStringList{"2014年04月02日", "N2014-04-02", "A", "5.00", "10.00", "0.00", "50.00", "0.00", "", ""}));
        QCOMPARE(a[2][0], QStringLiteral("2014年04月09日"));
        QCOMPARE(a[3][0], QStringLiteral("2014年04月20日"));
        QCOMPARE(a[4], (QStringList{"", "", "本期合计", "", "10.00", "5.00", "50.00", "30.00", "9.00", "40.00"}));

        // March opens with the year's balance plus January and February: 1 + 6 - 2 = 5 and 5 + 30
        // - 12 = 23. Its own 1/5 closes it at 6/28, and the April movement stays out.
        const ProductLedger march = readProductLedger(c, y, QStringLiteral("2014年03月"), QStringLiteral("002"));
        QCOMPARE(ledgerLines(march)[0].mid(8), (QStringList{"5.00", "23.00"}));
        QCOMPARE(march.movements.last().unit, QStringLiteral("箱"));
        QCOMPARE(ledgerLines(march).last().mid(8), (QStringList{"6.00", "28.00"}));

        // The first listed year has no opening balance.
        const QList<QStringList> first = ledgerLines(readProductLedger(c, QStringLiteral("2013年"), QStringLiteral("2013年11月"), QStringLiteral("001")));
        // The 2013 row in ndz is that year's own closing balance and must not be taken as its
        // opening one, so the year starts at zero and ends at its movements, 7/35.
        QCOMPARE(first[0].mid(8), (QStringList{"0.00", "0.00"}));
        QCOMPARE(first.last().mid(8), (QStringList{"7.00", "35.00"}));
    }

    void ledgerWindow_data() { testsupport::addEngineRows(); }
    void ledgerWindow()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), QStringLiteral("好邻居"));
        Connection &c = db.connection();
        // The window is given no date, so the test builds its years around the real clock.
        const int now = QDate::currentDate().year();
        const QString last = common::yearLabel(now - 1), current = common::yearLabel(now);
        addYear(c, last);
        addMove(c, last, {QStringLiteral("%1-12-05").arg(now - 1), QStringLiteral("A"), QStringLiteral("001"), 4, 0, 20, 0});
        addYear(c, current);
        addMove(c, current, {QStringLiteral("%1-01-05").arg(now), QStringLiteral("A"), QStringLiteral("001"), 10, 0, 50, 0});
        addMove(c, current, {QStringLiteral("%1-02-05").arg(now), QStringLiteral("A"), QStringLiteral("001"), 0, 3, 0, 18});
        addMove(c, current, {QStringLiteral("%1-02-06").arg(now), QStringLiteral("B"), QStringLiteral("002"), 2, 0, 8, 0, QStringLiteral("箱")});

        Module1 state(db.folder().path());
        // Constructing the window already does the load: it takes a lease on the shared
        // connection, runs the carry-over and fills the tree.
        Form9 window(state, nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("出入库明细账"));
        QVERIFY(platform::ui::isTopmost(&window));
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        // The load carried last year over; this year stays open.
        QCOMPARE(flag(c, last), QStringLiteral("1"));
        QCOMPARE(flag(c, current), QStringLiteral("0"));

        auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *combo = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
        auto *list = window.findChild<platform::ui::ListView *>(QStringLiteral("ListView1"));
        auto *category = window.findChild<QLineEdit *>(QStringLiteral("Text5"));
        auto *unit = window.findChild<QLineEdit *>(QStringLiteral("Text6"));
        // The lines below dereference these pointers, so a renamed widget must stop the test here.
        QVERIFY(tree && combo && list && category && unit);
        QCOMPARE(list->columnHeaderCount(), 10);
        QCOMPARE(list->columnHeaderText(0), QStringLiteral("     日期"));
        QVERIFY(list->columnHeaderWidth(0) > 1000);  // a share of the laid-out list
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem *yearNode = tree->topLevelItem(0);
        QCOMPARE(yearNode->text(0), current);  // newest first

        // The first click on a year adds its months below it, newest first. The product list stays
        // empty until a month is chosen.
        window.LedgerTreeClick(yearNode);
        QCOMPARE(yearNode->childCount(), 2);
        QCOMPARE(yearNode->child(0)->text(0), common::monthLabel(QDate(now, 2, 1)));
        window.LedgerTreeClick(yearNode);  // already listed
        QCOMPARE(yearNode->childCount(), 2);
        QCOMPARE(combo->count(), 0);

        // A month shows its first product at once.
        window.LedgerTreeClick(yearNode->child(0));
        QCOMPARE(window.LedgerYearLabel(), current);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("001  A"));
        QCOMPARE(list->listItemCount(), 3);
        // February opens with last year's 4/20 plus January's 10/50, which is 14/70. The sale of 3
        // for 18 leaves 11/52.
        QCOMPARE(testsupport::listLine(list, 0).mid(8), (QStringList{"14.00", "70.00"}));
        QCOMPARE(testsupport::listLine(list, 2).mid(8), (QStringList{"11.00", "52.00"}));

        // Another entry replaces the list; a year node clicked meanwhile changes nothing.
        window.LedgerTreeClick(tree->topLevelItem(1));
        combo->setCurrentIndex(1);
        // Called directly, so the check does not rest on which signal a change of index from code
        // sends.
        window.ShowProductLedger();
        QCOMPARE(list->listItemCount(), 3);
        QCOMPARE(list->cellText(1, 2), QStringLiteral("B"));
        QCOMPARE(category->text(), QStringLiteral("饮料"));
        QCOMPARE(unit->text(), QStringLiteral("箱"));

        platform::printer::RecordingSurface page;
        // Replaces the preview dialog, so the page is drawn at once onto the recording surface and
        // its text can be searched.
        printJob().PreviewLauncher = [&](PrintJob &job) {
            PreviewPage fields;
            ShowPreviewPage(job, page, fields, 1, 1.0);
        };
        window.LedgerToolbarClick(QStringLiteral("打印"));
        // printJob() outlives this test, while the launcher refers to the local page, so it has to
        // be cleared before the test ends.
        printJob().PreviewLauncher = nullptr;
        QCOMPARE(printJob().PrintHeadline, QStringLiteral("好邻居出入库明细账"));
        QVERIFY(page.lines().join(QLatin1Char('\n')).contains(QStringLiteral("本期合计")));
        // The window was topmost after loading and gives that up for printing.
        QVERIFY(!platform::ui::isTopmost(&window));

        window.LedgerToolbarClick(QStringLiteral("退出"));
        // The exit button itself returns the lease; the window object still exists at this point.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // The tree by keyboard: Space opens the year the focus stands on, an arrow to its month
    // lists that month's first product.
    void ledgerTreeByKeys_data() { testsupport::addEngineRows(); }
    void ledgerTreeByKeys()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        const int now = QDate::currentDate().year();
        const QString current = common::yearLabel(now);
        addYear(c, current);
        addMove(c, current, {QStringLiteral("%1-01-05").arg(now), QStringLiteral("A"), QStringLiteral("001"), 10, 0, 50, 0});
        Module1 state(db.folder().path());
        Form9 window(state, nullptr);
        auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *list = window.findChild<platform::ui::ListView *>(QStringLiteral("ListView1"));
        // Key focus needs a shown and active window, unlike the direct calls in ledgerWindow.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(testsupport::tabTo(tree, 20));
        QTreeWidgetItem *yearNode = tree->topLevelItem(0);
        QCOMPARE(tree->currentItem(), yearNode);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(yearNode->childCount(), 1);
        QTest::keyClick(tree, Qt::Key_Down);
        // Down goes to the next visible item, so reaching the month also proves that Space
        // expanded the year.
        QCOMPARE(tree->currentItem(), yearNode->child(0));
        QCOMPARE(window.LedgerYearLabel(), current);
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 1);
        QVERIFY(list->listItemCount() > 0);
        window.close();
    }

    void ledgerWindowLoadFailureReleasesTheConnection_data() { testsupport::addEngineRows(); }
    // The listed year must lie before the current one, as only a finished year is carried and can
    // fail on its absent table.
    void ledgerWindowLoadFailureReleasesTheConnection()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // A finished year listed without its table: the carry-over fails and the window does not open.
        db.connection().execute(QStringLiteral("INSERT INTO crkn (日期) VALUES (?)"),
                                {common::yearLabel(QDate::currentDate().year() - 1)});
        Module1 state(db.folder().path());
        // The macro takes an expression, so the declaration is wrapped in a lambda called on the
        // spot. A constructor that throws never gets its own destructor run, so the lease has to
        // be returned on the failure path itself.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, [&] { Form9 window(state, nullptr); }());
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        QVERIFY(!state.SharedConnection.isOpen());
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLedger)
#include "test_ledger.moc"
