// A ten-line cash sale and a ten-line member-card sale with the sales tables already holding
// each size of history. Raw writes the same rows with Qt SQL alone in one transaction.
//   tillora-salebench [--lines 10000,1000000] [--runs 50]
#include <QCoreApplication>
#include <QDateTime>

#include "bench/bench_support.h"
#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "frontdesk/member_card.h"
#include "frontdesk/settlement.h"
#include "platform/db/dialect.h"

using platform::db::Connection;

namespace {

// Stores a history of sales, then times a cash sale and a member-card sale written by
// tilvex::writeSale against rawSale, which sends its own list of statements. Every timed run
// really stores a sale, so both sides draw from one counter in main to get unused numbers, and the
// tables grow a little as the runs go on. The products and the member card must be seeded first,
// since the sales look them up and update them.
constexpr int kProducts = 100;
const QString kCard = QStringLiteral("2024121512345");
// The member table is seeded with the 13-digit number, while spending rows and card sales carry
// this 16-character form.
const QString kBlock = QStringLiteral("000") + kCard;

// `lines` stored sales lines, ten to a sale, with their headers and the year's stock-out rows.
void seed(Connection &c, int lines, const QString &year)
{
    // Names run from 商品1 to 商品100; tenLines and rawSale sell the first ten of them, so the
    // spelling must match here and in the stock below.
    bench::insertSeries(c, QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 单位, 单价, 折扣率)"),
                        QStringLiteral("'饮料', '商品' || i, 'SP' || i, '瓶', 2.5, 1"), kProducts);
    bench::insertSeries(c, QStringLiteral("INSERT INTO kc (名称, 类别, 商品编码, 单位, 单价, 数量, 金额)"),
                        QStringLiteral("'商品' || i, '饮料', 'SP' || i, '瓶', 2.5, 1000000, 2500000"), kProducts);
    // 2000 lines, or 200 sales, fall on each day: rows 1 to 1999 on the 1st, row 2000 on the 2nd,
    // and round again after 28 days.
    const QString day = QStringLiteral("'2025-03-' || ") + bench::dayDigits(QStringLiteral("(i / 2000) % 28"));
    bench::insertSeries(c, QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 操作员)"),
                        day + QStringLiteral(", 'H' || (i / 10), '商品' || (i % 100 + 1), '瓶', 2.5, 1, 1, 2.5, 0, '现金', '收银员'"),
                        lines);
    bench::insertSeries(c, QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员)"),
                        QStringLiteral("'2025-03-01', 'H' || (i - 1), 25, 25, 30, 5, 0, '收银员'"), std::max(1, lines / 10));
    common::ensureYearTable(c, year);
    bench::insertSeries(c, QStringLiteral("INSERT INTO ") + c.dialect().tableName(year)
                               + QStringLiteral(" (日期, 单号, 类别, 商品编码, 名称, 单位, 单价, 出库数量, 出库金额, 月份)"),
                        QStringLiteral("'2025-03-01', 'H' || (i / 10), '饮料', 'SP' || (i % 100 + 1), '商品' || (i % 100 + 1), '瓶', "
                                       "2.5, 1, 2.5, '2025年03月'"),
                        lines);
    // The balance is large enough that charges of 25 do not use it up during the runs.
    c.execute(QStringLiteral("INSERT INTO mebrin (日期, 卡号, 姓名, 密码, 余额, 积分) VALUES ('2025-01-01', ?, '李四', '', ?, 0)"),
              {kCard, 1e9});
}

tilvex::CheckoutSale tenLines(tilvex::Payment payment, const QString &number)
{
    tilvex::CheckoutSale sale;
    sale.businessDate = QDate(2025, 3, 9);
    sale.number = number;
    sale.operatorName = QStringLiteral("收银员");
    sale.payment = payment;
    for (int i = 1; i <= 10; ++i)
        sale.lines.append({QStringLiteral("商品%1").arg(i), QStringLiteral("瓶"), 2.5, 1, 1, 2.5});
    // Ten lines at 2.5 make 25, and 30 tendered leaves 5. The totals are set by hand, so a change
    // to the lines has to be carried over here.
    sale.listTotal = sale.due = 25;
    sale.tendered = 30;
    sale.change = 5;
    // A cash sale leaves the card fields at their defaults.
    if (payment == tilvex::Payment::MemberCard) {
        sale.cardBlock = kBlock;
        sale.memberName = QStringLiteral("李四");
    }
    return sale;
}

// What a sale writes, written raw: the number checked, the lines, the stock, the stock-out
// rows, the header, and for a card sale the member read, charged and read back and the
// spending row.
void rawSale(Connection &c, bool card, const QString &number, const QString &year)
{
    QSqlDatabase db = c.database();
    // Kept between calls, so each statement is prepared on first use, which falls in the warm-up
    // run of bench::compare. The key starts with the connection name, because a prepared statement
    // belongs to the connection it was made on.
    static QHash<QString, std::shared_ptr<QSqlQuery>> prepared;
    const auto run = [&](const QString &sql, const QVariantList &values) {
        auto &q = prepared[c.connectionName() + sql];
        if (!q)
            q = bench::rawPrepared(c, sql);
        bench::rawRun(*q, values);
    };
    if (card)  // the card read before the sale
        run(QStringLiteral("SELECT 卡号, 姓名, 密码, 余额, 积分 FROM mebrin WHERE RTRIM(卡号) = ?"), {kCard});
    db.transaction();
    // Adds the headers and the lines that carry this number; 0 means it is free. The result is
    // read for its cost only and decides nothing here.
    run(QStringLiteral("SELECT (SELECT count(*) FROM yyrbb WHERE 单号 = ?) + (SELECT count(*) FROM yyrbbmx WHERE 单号 = ?)"),
        {number, number});
    if (card) {
        // The balance is checked and charged in one statement, so no other sale can come between:
        // with 20 left, a charge of 25 matches no row.
        run(QStringLiteral("UPDATE mebrin SET 余额 = 余额 - ?, 积分 = 积分 + ? WHERE RTRIM(卡号) = ? AND 余额 >= ?"),
            {25.0, 25, kCard, 25.0});
        // Inside the same transaction, so it sees the balance just charged.
        run(QStringLiteral("SELECT 余额 FROM mebrin WHERE RTRIM(卡号) = ?"), {kCard});
        // Stores the constant 1e9 as the balance left, not the value read back, as only the shape
        // of the work matters.
        run(QStringLiteral("INSERT INTO xfjr (日期, 卡号, 姓名, 单号, 金额, 现金, 卡余额, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("2025-03-09"), kBlock, QStringLiteral("李四"), number, 25.0, 0.0, 1e9, QStringLiteral("收银员")});
    }
    // Four statements a line, so forty of the statements in a sale come from this loop.
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("商品%1").arg(i);
        run(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 卡号, 积分, 操作员) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("2025-03-09"), number, name, QStringLiteral("瓶"), 2.5, 1.0, 1.0, 2.5, 0.0,
             card ? QStringLiteral("会员卡") : QStringLiteral("现金"), card ? kBlock : QString(), 0, QStringLiteral("收银员")});
        run(QStringLiteral("SELECT 品名, 商品类别, 编码, 规格, 品牌, 单位, 单价, 折扣率 FROM spzl WHERE 品名 = ?"), {name});
        // The change in stock is added, so a sale binds -1. Both right-hand sides see the old
        // quantity: 1000000 becomes 999999, and the amount 999999 * 2.5.
        run(QStringLiteral("UPDATE kc SET 数量 = 数量 + ?, 金额 = (数量 + ?) * ? WHERE 名称 = ?"), {-1.0, -1.0, 2.5, name});
        run(QStringLiteral("INSERT INTO ") + c.dialect().tableName(year)
                    + QStringLiteral(" (日期, 单号, 类别, 名称, 单位, 单价, 出库数量, 出库金额, 商品编码, 月份) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("2025-03-09"), number, QStringLiteral("饮料"), name, QStringLiteral("瓶"), 2.5, 1.0, 2.5,
                 QStringLiteral("SP%1").arg(i), QStringLiteral("2025年03月")});
    }
    run(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("2025-03-09"), number, 25.0, 25.0, 30.0, 5.0, 0.0, QStringLiteral("收银员")});
    db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = bench::sizes(args, QStringLiteral("runs"), {50}).value(0);
    const QString year = QStringLiteral("2025年");
    bench::header();
    try {
        for (const platform::db::Engine engine : bench::engines()) {
            for (const int lines : bench::sizes(args, QStringLiteral("lines"), {10000, 1000000})) {
                // Fresh for each size, so the table holds only the history named in the caption
                // when the runs start.
                testsupport::DbFixture db(engine);
                Connection &c = db.connection();
                seed(c, lines, year);
                // Shared by reference between ours and raw and carried on from cash to card. With
                // 50 runs, each kind takes 2 warm-up and 100 timed numbers, S1 to S204 in all; the
                // S keeps them apart from the stored H numbers.
                int next = 0;
                for (const bool card : {false, true}) {
                    const tilvex::Payment payment = card ? tilvex::Payment::MemberCard : tilvex::Payment::Cash;
                    // Building the sale and reading the member are timed along with the writing;
                    // rawSale reads the card inside its timed part too.
                    const auto ours = [&] {
                        const tilvex::CheckoutSale sale = tenLines(payment, QStringLiteral("S%1").arg(++next));
                        // Stays empty for a cash sale. For a card sale the member found is
                        // dereferenced without a test, which relies on seed having stored kCard.
                        std::optional<tilvex::CardCharge> charge;
                        if (card)
                            charge = tilvex::planCardCharge(*tilvex::findMemberByBlock(c, kBlock), sale.due);
                        tilvex::writeSale(c, sale, charge, year);
                    };
                    const auto raw = [&] { rawSale(c, card, QStringLiteral("S%1").arg(++next), year); };
                    bench::compare(engine,
                                   QStringLiteral("10-line %1 sale, %2 lines stored").arg(card ? u"member-card" : u"cash").arg(lines),
                                   runs, ours, raw);
                }
            }
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "tillora-salebench: %s\n", e.what());
        return 1;
    }
    return 0;
}
