// Times our database layer against the same work written with raw Qt SQL, on the same
// connection: 10 000 lookups by key, and 1 000 transactions shaped like a ten-line sale (ten
// line inserts, ten relative stock updates, one header insert), and the login's key derivation.
// SQLite always; PostgreSQL too when TILLORA_TEST_PG_HOST (and _PORT, _USER, _PASSWORD) name a
// server.
//   tillora-dbbench [rounds]      (best of `rounds`, default 3)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <openssl/evp.h>

#include "common/password.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "tests/support/db_fixture.h"

using platform::db::Connection;
using platform::db::Engine;
using platform::db::Target;

namespace {

// Seeds a catalogue and its stock through our layer, then has bare QSqlQuery code and our
// Connection and Transaction code do the same work on one connection, and prints each side's
// fastest round. main opens a fresh database per engine and passes it to benchmark, which must
// seed first because the lookups and stock updates address rows made there. Both sides share the
// SQL texts and the value builders, so only the calling path differs. The sale counter is shared
// too and runs on from one side, round and engine to the next.
constexpr int kProducts = 1000;
// Ten passes over the 1000 products. The captions in benchmark spell these counts out as text, so
// change both together.
constexpr int kLookups = 10000;
constexpr int kSales = 1000;
constexpr int kLines = 10;

// lookupsRaw reads these columns by position 0 to 3 and lookupsOurs by name, so a new order here
// must be followed in the raw version.
const QString kLookup = QStringLiteral("SELECT 品名, 单价, 折扣率, 单位 FROM spzl WHERE id = ?");
const QString kLine = QStringLiteral(
    "INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// The right-hand sides of an UPDATE see the old row, so the quantity sold is bound twice: 1000000
// - 1 is stored as the stock, and (1000000 - 1) * 2.5 = 2499997.5 as its amount.
const QString kStock = QStringLiteral("UPDATE kc SET 数量 = 数量 - ?, 金额 = (数量 - ?) * ? WHERE 名称 = ?");
const QString kHeader = QStringLiteral(
    "INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

QString productName(int i) { return QStringLiteral("商品%1").arg(i); }

// The lookups ask for ids 1 to kProducts, which counts on a fresh table numbering its rows from 1.
void seed(Connection &c)
{
    common::schema::create(c);
    // One transaction round all 2000 inserts spares a commit for each of them.
    platform::db::Transaction t(c);
    for (int i = 1; i <= kProducts; ++i) {
        c.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 单位, 单价, 折扣率) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("饮料"), productName(i), QString::number(i), QStringLiteral("瓶"), 2.5, 1.0});
        // A run of 1000 sales takes 10 of each product, so a million in stock outlasts any
        // ordinary number of rounds.
        c.execute(QStringLiteral("INSERT INTO kc (名称, 单位, 单价, 数量, 金额) VALUES (?, ?, ?, ?, ?)"),
                  {productName(i), QStringLiteral("瓶"), 2.5, 1000000, 2500000});
    }
    t.commit();
}

double lookupsRaw(Connection &c)
{
    QSqlQuery q(c.database());
    // Forward only, so Qt need not keep rows already passed.
    q.setForwardOnly(true);
    q.prepare(kLookup);
    double sum = 0;
    for (int i = 0; i < kLookups; ++i) {
        // Maps 0..9999 onto ids 1..1000, each asked for ten times.
        q.bindValue(0, i % kProducts + 1);
        q.exec();
        if (q.next()) {
            const QString name = q.value(0).toString();
            sum += q.value(1).toDouble() * q.value(2).toDouble() + name.size() + q.value(3).toString().size();
        }
        // Ends this read but leaves the statement prepared for the next id.
        q.finish();
    }
    return sum;
}

// Adds up the same sum as lookupsRaw, but goes through a Recordset for each id and finds the
// columns by name, so that cost is part of the ratio.
double lookupsOurs(Connection &c)
{
    double sum = 0;
    for (int i = 0; i < kLookups; ++i) {
        const platform::db::Recordset rs = c.query(kLookup, {i % kProducts + 1});
        if (!rs.eof()) {
            const QString name = rs.value(QStringLiteral("品名")).toString();
            sum += rs.value(QStringLiteral("单价")).toDouble() * rs.value(QStringLiteral("折扣率")).toDouble() + name.size()
                + rs.value(QStringLiteral("单位")).toString().size();
        }
    }
    return sum;
}

// Sale numbers are unique: every run of either side takes numbers no run took before.
int nextSale = 0;

QVariantList lineValues(int sale, int line)
{
    const int product = (sale * kLines + line) % kProducts + 1;
    return {QStringLiteral("2014-09-16"), QStringLiteral("B%1").arg(sale), productName(product), QStringLiteral("瓶"), 2.5, 1.0,
            1.0, 2.5, 0.0, QStringLiteral("现金"), QStringLiteral("收银员")};
}

// Must pick the product by the same formula as lineValues, so that a line and its stock update
// concern the same goods.
QVariantList stockValues(int sale, int line)
{
    return {1.0, 1.0, 2.5, productName((sale * kLines + line) % kProducts + 1)};
}

// 25 is ten lines at 2.5; 30 tendered leaves 5 change.
QVariantList headerValues(int sale)
{
    return {QStringLiteral("2014-09-16"), QStringLiteral("B%1").arg(sale), 25.0, 25.0, 30.0, 5.0, 0.0, QStringLiteral("收银员")};
}

double salesRaw(Connection &c)
{
    QSqlDatabase db = c.database();
    // Prepared once per run and rebound for every sale, which is the cheapest way to use the
    // driver and so the baseline.
    QSqlQuery line(db), stock(db), header(db);
    line.prepare(kLine);
    stock.prepare(kStock);
    header.prepare(kHeader);
    const auto run = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        // A failed statement would make the timing meaningless, so the program stops at once.
        if (!q.exec())
            std::abort();
    };
    for (int n = 0; n < kSales; ++n) {
        const int sale = nextSale++;
        db.transaction();
        for (int l = 0; l < kLines; ++l) {
            run(line, lineValues(sale, l));
            run(stock, stockValues(sale, l));
        }
        run(header, headerValues(sale));
        if (!db.commit())
            std::abort();
    }
    // Nothing to add up here; the double only fits the signature that compare takes.
    return 0;
}

double salesOurs(Connection &c)
{
    for (int n = 0; n < kSales; ++n) {
        const int sale = nextSale++;
        // Declared inside the loop, so each sale has its own transaction, as in salesRaw.
        platform::db::Transaction t(c);
        for (int l = 0; l < kLines; ++l) {
            c.execute(kLine, lineValues(sale, l));
            c.execute(kStock, stockValues(sale, l));
        }
        c.execute(kHeader, headerValues(sale));
        t.commit();
    }
    return 0;
}

// Keeps the minimum, since other load on the machine can only add time. With no rounds the result
// is 0; main passes at least 1.
double bestMs(int rounds, const std::function<double()> &work)
{
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        // The volatile store keeps the compiler from dropping work whose result nobody reads.
        volatile double sink = work();
        (void)sink;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (r == 0 || ms < best)
            best = ms;
    }
    return best;
}

void compare(const char *engine, const char *work, int rounds, Connection &c, double (*raw)(Connection &),
             double (*ours)(Connection &))
{
    raw(c);  // warm up: caches, prepared statements, pages
    ours(c);
    const double rawMs = bestMs(rounds, [&] { return raw(c); });
    const double oursMs = bestMs(rounds, [&] { return ours(c); });
    // Above 1 means ours is slower: raw 200 ms and ours 250 ms print as 1.25x.
    std::printf("%-11s %-28s %10.1f %10.1f %7.2fx\n", engine, work, rawMs, oursMs, oursMs / rawMs);
    std::fflush(stdout);
}

void benchmark(const char *engine, int rounds, Connection &c)
{
    seed(c);
    compare(engine, "10000 lookups by key", rounds, c, lookupsRaw, lookupsOurs);
    compare(engine, "1000 ten-line sales", rounds, c, salesRaw, salesOurs);
}

} // namespace

// The login's key derivation: our check of a stored hash against the bare library call.
void keyDerivation(int rounds)
{
    // Hashed outside the timed part, so only the check is measured.
    const QString stored = common::password::hash(QStringLiteral("admin"));
    const double oursMs = bestMs(rounds, [&] { return common::password::verify(QStringLiteral("admin"), stored) ? 1.0 : 0.0; });
    // The same password and iteration count as our check, with a fixed 16-byte salt and a 32-byte
    // SHA-256 key.
    const double rawMs = bestMs(rounds, [] {
        unsigned char key[32];
        PKCS5_PBKDF2_HMAC("admin", 5, reinterpret_cast<const unsigned char *>("0123456789abcdef"), 16, common::password::kIterations,
                          EVP_sha256(), 32, key);
        return double(key[0]);
    });
    std::printf("%-11s %-28s %10.1f %10.1f %7.2fx\n", "-", "login key derivation", rawMs, oursMs, oursMs / rawMs);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1 round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    std::printf("%-11s %-28s %10s %10s %8s\n", "engine", "work", "raw ms", "ours ms", "ratio");
    keyDerivation(rounds);
    try {
        // Declared outside the block below, so the connection is gone before the folder and its
        // database file are removed.
        QTemporaryDir dir;
        {
            Connection c;
            c.open(Target::sqlite(dir.filePath(QStringLiteral("bench.db"))), Connection::Create::IfMissing);
            benchmark("sqlite", rounds, c);
        }
        if (testsupport::postgresConfigured()) {
            // The process id in the name keeps two benchmarks running at once apart.
            const Target server = testsupport::serverTarget(QStringLiteral("tl_bench_%1").arg(QCoreApplication::applicationPid()));
            {
                Connection c;
                c.open(server, Connection::Create::IfMissing);
                benchmark("postgresql", rounds, c);
            }
            // PostgreSQL will not drop the database a session is connected to, so the drop goes
            // through the postgres database after the benchmark's own connection has left its
            // scope.
            Connection admin;
            admin.open(server.withDatabase(QStringLiteral("postgres")));
            admin.execute(QStringLiteral("DROP DATABASE ") + platform::db::Dialect::quoteIdentifier(server.database)
                          + QStringLiteral(" WITH (FORCE)"));
        } else {
            std::printf("postgresql  skipped: set TILLORA_TEST_PG_HOST, _PORT, _USER, _PASSWORD\n");
        }
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "tillora-dbbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
