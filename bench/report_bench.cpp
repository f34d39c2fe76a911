// The report windows listing a month and a year of sales (销售明细账 over the sales lines, the
// daily report over the receipts, member spending), and the ledger's month click and product
// pick over a year's movement table. Raw runs the same statements through Qt SQL alone, so the
// ratio is what filling the list costs on top of its query.
//   tillora-reportbench [--year 600000] [--runs 5]     (a month holds a twelfth of the year)
#include <QApplication>
#include <QDateEdit>

#include "bench/bench_support.h"
#include "common/movement_tables.h"
#include "frontdesk/daily_report_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_spending_window.h"
#include "frontdesk/sales_lines_window.h"
#include "goods/ledger.h"
#include "platform/db/dialect.h"

using platform::db::Connection;

namespace {

// Names the movement table, through ensureYearTable() and tableName(). The month texts in seed()
// and ledger() spell the year out again, so another year has to be changed there and in the day
// expressions too.
const QString kYear = QStringLiteral("2025年");

// SQL text that turns the row number i into a date: the month is i % 12 + 1 and the day (i / 12) %
// 28 + 1, so no month gets a day it lacks. Row 100 gives month 5 and day 9, '2025-05-09'. The
// zeros in front matter, because dates kept as text compare in order only at equal width.
QString dayOfYear()
{
    return QStringLiteral("'2025-' || CASE WHEN i % 12 < 9 THEN '0' ELSE '' END || (i % 12 + 1) || '-' || ")
        + bench::dayDigits(QStringLiteral("(i / 12) % 28"));
}

// Fills the four tables that the cases read. Sales lines and movements get `lines` rows each,
// receipts and member spending a fifth of that but at least one, so 600000 lines go with 120000
// receipts.
void seed(Connection &c, int lines)
{
    const QString day = dayOfYear();
    bench::insertSeries(c, QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 卡号, 积分, 操作员)"),
                        day + QStringLiteral(", 'H' || (i / 10), '商品' || (i % 1000), '瓶', 2.5, 1, 1, 2.5, 0, '现金', '', 0, '收银员'"),
                        lines);
    bench::insertSeries(c, QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员)"),
                        day + QStringLiteral(", 'H' || i, 25, 25, 30, 5, 0, '收银员'"), std::max(1, lines / 5));
    bench::insertSeries(c, QStringLiteral("INSERT INTO xfjr (日期, 卡号, 姓名, 单号, 金额, 现金, 卡余额, 操作员)"),
                        day + QStringLiteral(", '000' || (2024121500000 + i % 500), '李四', 'H' || i, 12.5, 0, 87.5, '收银员'"),
                        std::max(1, lines / 5));
    // The year's table is the target of the insert below, so this has to come first.
    common::ensureYearTable(c, kYear);
    // Odd rows bring one piece in and even rows take one out. Row 7 is 'SP7' with 1 in, 0 out,
    // amounts 2.5 and 0, in '2025年08月'.
    bench::insertSeries(c, QStringLiteral("INSERT INTO ") + c.dialect().tableName(kYear)
                               + QStringLiteral(" (日期, 单号, 类别, 商品编码, 名称, 单位, 单价, 入库数量, 出库数量, 入库金额, 出库金额, 月份)"),
                        day + QStringLiteral(", 'H' || (i / 10), '饮料', 'SP' || (i % 1000), '商品' || (i % 1000), '瓶', 2.5, "
                                             "i % 2, 1 - i % 2, 2.5 * (i % 2), 2.5 * (1 - i % 2), "
                                             "'2025年' || CASE WHEN i % 12 < 9 THEN '0' ELSE '' END || (i % 12 + 1) || '月'"),
                        lines);
}

// Works for a window type that offers connection() and ListDateRange() and has the two date boxes
// found here by object name. Ours and raw both run on the window's own connection.
template <typename Window>
void reportWindow(platform::db::Engine engine, const char *caption, int runs, int lines)
{
    tilvex::LibraryState state;
    Window window(state);
    Connection &c = window.connection();
    auto *from = window.template findChild<QDateEdit *>(QStringLiteral("DTPicker2"));
    auto *to = window.template findChild<QDateEdit *>(QStringLiteral("DTPicker3"));
    const QList<std::pair<QString, QDate>> periods{{QStringLiteral("a month"), QDate(2025, 3, 31)},
                                                   {QStringLiteral("a year"), QDate(2025, 12, 31)}};
    for (const auto &[period, last] : periods) {
        // Only a period ending in March starts on 1 March; one ending in another month starts on 1
        // January.
        from->setDate(last.month() == 3 ? QDate(2025, 3, 1) : QDate(2025, 1, 1));
        to->setDate(last);
        const auto ours = [&window] { window.ListDateRange(); };
        // selectsOf() lists the range once to catch its SELECTs with their values, so both dates
        // must be set by now. Raw then replays exactly this period.
        bench::compare(engine, QStringLiteral("%1, %2 (%3 rows a year)").arg(QLatin1String(caption), period).arg(lines), runs, ours,
                       bench::rawReplay(c, bench::selectsOf(c, ours)));
    }
}

// Calls the ledger's reading functions directly on the seeded connection, with no window in
// between.
void ledger(platform::db::Engine engine, Connection &c, int runs, int lines)
{
    // Same form as the 月份 texts that seed() stores, with a two-digit month.
    const QString month = QStringLiteral("2025年06月");
    const auto click = [&c, month] { tillora::ledgerProducts(c, kYear, month); };
    bench::compare(engine, QStringLiteral("ledger month click, %1 lines a year").arg(lines), runs, click,
                   bench::rawReplay(c, bench::selectsOf(c, click)));
    const auto pick = [&c, month] { tillora::readProductLedger(c, kYear, month, QStringLiteral("SP7")); };
    bench::compare(engine, QStringLiteral("ledger product pick, %1 lines a year").arg(lines), runs, pick,
                   bench::rawReplay(c, bench::selectsOf(c, pick)));
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is built, which picks its platform plugin then. A value
    // from the caller's environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only the first number counts: "--runs 5,9" makes 5 runs. sizes() raises anything below 1 to
    // 1, so there is a time to report.
    const int runs = bench::sizes(args, QStringLiteral("runs"), {5}).value(0);
    bench::header();
    try {
        for (const platform::db::Engine engine : bench::engines()) {
            for (const int lines : bench::sizes(args, QStringLiteral("year"), {600000})) {
                // A new fixture for each size, so the row counts of one size don't add to the
                // next.
                testsupport::DbFixture db(engine);
                seed(db.connection(), lines);
                // The report windows are handed no connection, so the configuration must name this
                // database before the first of them is built.
                db.writeConfig();
                reportWindow<tilvex::Form7>(engine, "sales lines", runs, lines);
                reportWindow<tilvex::Form6>(engine, "daily report", runs, lines / 5);
                reportWindow<tilvex::Form5>(engine, "member spending", runs, lines / 5);
                ledger(engine, db.connection(), runs, lines);
            }
        }
    } catch (const platform::db::Error &e) {
        // A database error ends the whole run, but the lines already printed stand, as compare()
        // flushes each one.
        std::fprintf(stderr, "tillora-reportbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
