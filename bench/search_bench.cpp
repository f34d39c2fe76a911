// The checkout's and the stock-in's product search per keystroke, at each catalogue size: a text
// of a few products, a one-character prefix that most products share (the list is capped) and a
// text that matches nothing. Raw is the same statement run through Qt SQL alone.
// Then the windows themselves, driven by keys posted into the event queue: one keystroke whose
// search lists 32 767 hits, until the list is drawn (raw: its query alone), and a 13-digit bar
// code scanned and Entered as a scanner sends it, every key in the queue before the first is
// handled, until the product is in the basket or the note (raw: one query per key, as a search on
// every key costs at query speed); and the scan once more with its first key handled alone.
//   tillora-searchbench [--products 1000,10000,100000] [--runs 50]
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>

#include "bench/bench_support.h"
#include "common/config_settings.h"
#include "common/program_state.h"
#include "frontdesk/basket.h"
#include "frontdesk/checkout_entry.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"
#include "goods/stock_in_search.h"
#include "goods/stock_in_window.h"
#include "platform/db/connection_lease.h"
#include "tests/support/posted_keys.h"

using platform::db::Connection;
using testsupport::postKeys;

namespace {

// Every 1000th product a 东街红… (about 93 at 100 000), the rest 商品…; codes, short codes and
// 13-digit bar codes as a shop's catalogue has them.
void seed(Connection &c, int products)
{
    bench::insertSeries(c, QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率)"),
                        QStringLiteral("'食品', CASE WHEN i % 1000 = 7 THEN '东街红烧牛肉面' ELSE '商品' END || i, "
                                       "'SP' || i, 'sp' || i, '692' || (1000000000 + i), '500g', '品牌', '袋', 3.5, 1"),
                        products);
}

const QString kScanned = QStringLiteral("6921000000007");

// The event loop runs until the window shows what the keys asked for.
void runUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents();
}

int rowsOf(QWidget *window, const char *list)
{
    return window->findChild<QAbstractItemView *>(QLatin1String(list))->model()->rowCount();
}

// Whether a list was filled since a point and painted since its last fill: a keystroke's case
// ends once its list is on screen.
class Shown : public QObject {
public:
    Shown(QWidget *window, const char *list) : list_(window->findChild<QAbstractItemView *>(QLatin1String(list)))
    {
        list_->viewport()->installEventFilter(this);
        connect(list_->model(), &QAbstractItemModel::modelReset, this, [this] {
            ++fills_;
            painted_ = false;
        });
    }
    void mark() { mark_ = fills_; }
    // The box reads `typed` and the list, drawn since the mark, holds `rows` rows.
    bool holds(const QLineEdit *box, const QString &typed, int rows) const
    {
        return box->text() == typed && list_->model()->rowCount() == rows && fills_ > mark_ && painted_ && list_->isVisible();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ = true;
        return false;
    }

private:
    QAbstractItemView *list_;
    int fills_ = 0;
    int mark_ = 0;
    bool painted_ = false;
};

// Between the keys of a person typing the loop is idle: what the last key left to do is done.
void idle()
{
    for (int i = 0; i < 3; ++i)
        testsupport::settle();
}

// Raw: the statements that the window sends on its connection `sends` for setting the box to
// `text` (for each prefix of it when `perKey`), run on `c`.
std::function<void()> rawOf(Connection &c, Connection &sends, QLineEdit *box, const QString &text, bool perKey)
{
    box->clear();
    QList<bench::Sent> sent;
    for (qsizetype n = perKey ? 1 : text.size(); n <= text.size(); ++n)
        sent += bench::selectsOf(sends, [&] { box->setText(text.left(n)); });
    box->clear();
    return bench::rawReplay(c, sent);
}

// One key typed after the text `from`, until the list shows the hits of the text it makes, against
// the statements of that text's search.
void keystroke(platform::db::Engine engine, const QString &work, int runs, Connection &c, Connection &sends,
               QLineEdit *box, Shown &shown, const QString &from, const QString &key, int listed)
{
    const QString typed = from + key;
    const auto ours = [&] {
        shown.mark();
        postKeys(box, key, false);
        runUntil([&] { return shown.holds(box, typed, listed); });
    };
    const auto prepare = [&] {
        box->setText(from);
        idle();
    };
    bench::compare(engine, work, runs, ours, rawOf(c, sends, box, typed, false), prepare);
}

void checkoutWindow(platform::db::Engine engine, Connection &c, int products, int runs, testsupport::DbFixture &db)
{
    db.writeConfig();
    tilvex::LibraryState state;
    tilvex::showCheckoutWindow(state, true);
    tilvex::Form1 *window = state.CheckoutWindow;
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    Connection &sends = window->connection();
    const int listed = std::min(products, tilvex::kMaxSearchHits);

    Shown shown(window, "ListView2");
    keystroke(engine, QStringLiteral("checkout key 6 (%1 hits), %2 products").arg(listed).arg(products), runs, c, sends,
              box, shown, QString(), QStringLiteral("6"), listed);
    keystroke(engine, QStringLiteral("checkout key 9 after 6 (%1 hits), %2 products").arg(listed).arg(products), runs, c,
              sends, box, shown, QStringLiteral("6"), QStringLiteral("9"), listed);

    const auto scan = [&] {
        postKeys(box, kScanned, true);
        runUntil([&] { return rowsOf(window, "ListView1") == 1 && box->text().isEmpty(); });
    };
    const auto emptyBasket = [&] {
        box->clear();
        window->basket()->clearListItems();
        idle();
    };
    bench::compare(engine, QStringLiteral("checkout scan + Enter, %1 products").arg(products), runs, scan,
                   rawOf(c, sends, box, kScanned, true), emptyBasket);
    // Through a window system the scanner's first key may be handled before the next arrives:
    // its own search, then the rest typed ahead.
    const auto firstAlone = [&] {
        postKeys(box, kScanned.left(1), false);
        runUntil([&] { return box->text() == kScanned.left(1) && rowsOf(window, "ListView2") == listed; });
        postKeys(box, kScanned.mid(1), true);
        runUntil([&] { return rowsOf(window, "ListView1") == 1 && box->text().isEmpty(); });
    };
    bench::compare(engine, QStringLiteral("checkout scan, first key alone, %1 products").arg(products), runs, firstAlone,
                   rawOf(c, sends, box, kScanned, true), emptyBasket);
    window->close();
}

void stockInWindow(platform::db::Engine engine, Connection &c, int products, int runs, testsupport::DbFixture &db)
{
    db.writeConfig();
    tillora::Module1 state(db.folder().path());
    tillora::Form8 window(state, nullptr);
    window.show();
    window.StockInToolbarClick(QStringLiteral("增加"));
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("Text4"));
    // The window's session: a lease of the same database shares it.
    platform::db::ConnectionLease session(state.SharedConnection, db.target());
    Connection &sends = session.connection();
    auto *quantity = window.findChild<QLineEdit *>(QStringLiteral("Text10"));
    const int listed = std::min(products, tilvex::kMaxSearchHits);

    Shown shown(&window, "ListView1");
    keystroke(engine, QStringLiteral("stock-in key 6 (%1 hits), %2 products").arg(listed).arg(products), runs, c, sends,
              box, shown, QString(), QStringLiteral("6"), listed);

    const auto scan = [&] {
        postKeys(box, kScanned, true);
        runUntil([&] { return quantity->text() == QLatin1String("1"); });
    };
    const auto emptyNote = [&] {
        box->clear();
        quantity->setText(QStringLiteral("0"));
        idle();
    };
    bench::compare(engine, QStringLiteral("stock-in scan + Enter, %1 products").arg(products), runs, scan,
                   rawOf(c, sends, box, kScanned, true), emptyNote);
    window.close();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
                    {"hit", QStringLiteral("东街红")}, {"many hits", QStringLiteral("商")}, {"no hit", QStringLiteral("zzz")},
                    {"bar code", kScanned}};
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
                checkoutWindow(engine, c, products, runs, db);
                stockInWindow(engine, c, products, runs, db);
            }
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "tillora-searchbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
