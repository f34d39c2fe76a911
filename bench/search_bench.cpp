// The checkout's and the stock-in's product search per keystroke, at each catalogue size: a text
// of a few products, a one-character prefix that most products share (the list is capped) and a
// text that matches nothing. Raw is the same statement run through Qt SQL alone.
//   tillora-searchbench [--products 1000,10000,100000] [--runs 50]
#include <QCoreApplication>

#include "bench/bench_support.h"
#include "frontdesk/basket.h"
#include "goods/stock_in_search.h"

using platform::db::Connection;

namespace {

// Every 1000th product a 康师傅红… (about 93 at 100 000), the rest 商品…; codes, short codes and
// 13-digit bar codes as a shop's catalogue has them.
void seed(Connection &c, int products)
{
    bench::insertSeries(c, QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率)"),
                        QStringLiteral("'食品', CASE WHEN i % 1000 = 7 THEN '康师傅红烧牛肉面' ELSE '商品' END || i, "
                                       "'SP' || i, 'sp' || i, '692' || (1000000000 + i), '500g', '品牌', '袋', 3.5, 1"),
                        products);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = bench::sizes(args, QStringLiteral("runs"), {50}).value(0);
    bench::header();
    try {
        for (const platform::db::Engine engine : bench::engines()) {
            for (const int products : bench::sizes(args, QStringLiteral("products"), {1000, 10000, 100000})) {
                testsupport::DbFixture db(engine);
                Connection &c = db.connection();
                seed(c, products);
                const QList<std::pair<const char *, QString>> texts{
                    {"hit", QStringLiteral("康师傅红")}, {"many hits", QStringLiteral("商")}, {"no hit", QStringLiteral("zzz")},
                    {"bar code", QStringLiteral("6921000000007")}};
                for (const auto &[what, typed] : texts) {
                    const auto checkout = [&c, typed] { tilvex::searchProducts(c, typed); };
                    bench::compare(engine, QStringLiteral("checkout search %1, %2 products").arg(QLatin1String(what)).arg(products),
                                   runs, checkout, bench::rawReplay(c, bench::selectsOf(c, checkout)));
                    const auto stockIn = [&c, typed] {
                        auto rows = tillora::findProductsByPrefix(c, typed);
                        for (; !rows.eof(); rows.moveNext())
                            for (int i = 0; i < 10; ++i)
                                rows.value(i).toString();
                    };
                    bench::compare(engine, QStringLiteral("stock-in search %1, %2 products").arg(QLatin1String(what)).arg(products),
                                   runs, stockIn, bench::rawReplay(c, bench::selectsOf(c, stockIn)));
                }
            }
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "tillora-searchbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
