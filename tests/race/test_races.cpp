// Counters racing on one database: N threads, each with a connection of its own, released
// together by a barrier for every round, through the system's own save functions. Every action
// either completes or ends in the system's own refusal; no database error may come out of a
// save. The invariants are checked on the data afterwards.
//
// TILLORA_RACE_COUNTERS (default 6) and TILLORA_RACE_ROUNDS (default 2) set the size; a longer
// run by hand:  TILLORA_RACE_COUNTERS=12 TILLORA_RACE_ROUNDS=30 build/tests/test_races
// Each race prints its line of tried / completed / refused / failed.
#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "frontdesk/member_card.h"
#include "frontdesk/sale_return.h"
#include "frontdesk/settlement.h"
#include "goods/stock_in_note.h"
#include "members/member_data.h"
#include "platform/db/dialect.h"
#include "shell/database_maintenance.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/stock_in_notes.h"

using namespace checkouttest;
using platform::db::Connection;

namespace {

int setting(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

const int kCounters = setting("TILLORA_RACE_COUNTERS", 6);
const int kRounds = setting("TILLORA_RACE_ROUNDS", 2);

// What one counter's action came to: done, or the system's own refusal (a message of the window).
enum class Outcome { Completed, Refused };

struct Tally {
    std::atomic<int> tried{0}, completed{0}, refused{0}, failed{0};
    QMutex mutex;
    QStringList errors;
};

QStringList reportLines;

// Runs `act` on kCounters threads for kRounds rounds; before each round `prepare` and after it
// `check` run on the test's own connection while every counter waits.
void race(testsupport::DbFixture &db, const QString &name, Tally &tally,
          const std::function<void(int round)> &prepare,
          const std::function<Outcome(Connection &, int counter, int round)> &act,
          const std::function<void(int round)> &check = {})
{
    std::barrier sync(kCounters + 1);
    std::vector<std::thread> counters;
    std::atomic<bool> openFailed{false};
    for (int counter = 0; counter < kCounters; ++counter)
        counters.emplace_back([&, counter] {
            Connection own;
            try {
                own.open(db.target());
            } catch (const platform::db::Error &) {
                openFailed = true;
            }
            for (int round = 0; round < kRounds; ++round) {
                sync.arrive_and_wait();  // released together
                if (!openFailed) {
                    ++tally.tried;
                    try {
                        (act(own, counter, round) == Outcome::Completed ? tally.completed : tally.refused)++;
                    } catch (const platform::db::Error &e) {
                        ++tally.failed;
                        QMutexLocker lock(&tally.mutex);
                        tally.errors.append(e.text());
                    } catch (const tilvex::SaleRefused &) {
                        ++tally.refused;  // "会员卡的余额或积分已经变化，请重新读卡！"
                    }
                }
                sync.arrive_and_wait();  // all done
            }
        });
    // The counters wait at the barrier whatever happens here, so a failure ends the rounds only.
    bool checked = true;
    QString setUpFailure;
    for (int round = 0; round < kRounds; ++round) {
        try {
            prepare(round);
        } catch (const platform::db::Error &e) {
            setUpFailure = e.text();
        }
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        if (check && checked && setUpFailure.isEmpty()) {
            try {
                check(round);
            } catch (const platform::db::Error &e) {
                setUpFailure = e.text();
            }
            checked = !QTest::currentTestFailed();
        }
    }
    for (std::thread &t : counters)
        t.join();
    const bool sqlite = db.engine() == platform::db::Engine::SQLite;
    // The deadlocks the server broke up (and the layer ran again), once the counters' sessions
    // have ended and reported them.
    QString deadlocks = QStringLiteral("-");
    if (!sqlite) {
        db.connection().execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        deadlocks = db.connection()
                        .query(QStringLiteral("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()"))
                        .value(0)
                        .toString();
    }
    const QString line = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |")
                             .arg(name, sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
                             .arg(kCounters)
                             .arg(tally.tried.load())
                             .arg(tally.completed.load())
                             .arg(tally.refused.load())
                             .arg(tally.failed.load())
                             .arg(deadlocks);
    reportLines.append(line);
    qInfo("%s", qPrintable(line));
    QVERIFY(!openFailed);
    QVERIFY2(setUpFailure.isEmpty(), qPrintable(setUpFailure));
    QVERIFY2(tally.failed == 0, qPrintable(tally.errors.mid(0, 3).join(QStringLiteral(" / "))));
}

const QDate kDay = QDate::currentDate();
const QString kCard = QStringLiteral("20141231123");
const QString kBlock = QStringLiteral("00020141231123  ");

tilvex::SoldLine soldLine(const QString &name, double price, double quantity)
{
    return {name, QStringLiteral("瓶"), price, quantity, 1, price * quantity};
}

tilvex::CheckoutSale sale(tilvex::Payment payment, const QString &number, QList<tilvex::SoldLine> lines)
{
    tilvex::CheckoutSale s;
    s.businessDate = kDay;
    s.number = number;
    s.operatorName = QStringLiteral("张三");
    s.payment = payment;
    s.lines = std::move(lines);
    for (const tilvex::SoldLine &l : s.lines)
        s.due += l.amount;
    s.listTotal = s.due;
    s.tendered = payment == tilvex::Payment::MemberCard ? s.due : 1000;
    s.change = s.tendered - s.due;
    s.cardBlock = kBlock;
    s.memberName = QStringLiteral("李四");
    return s;
}

tilvex::SettledSale cashSale(Connection &c, const QString &number, QList<tilvex::SoldLine> lines)
{
    return tilvex::writeSale(c, sale(tilvex::Payment::Cash, number, std::move(lines)), std::nullopt,
                             common::currentYearLabel());
}

// A number of its own for every counter and round, in the serial's form.
QString ownNumber(int counter, int round) { return QStringLiteral("9%1%2").arg(round, 4, 10, QLatin1Char('0')).arg(counter, 3, 10, QLatin1Char('0')); }

double stockOf(Connection &c, const QString &name)
{
    return value(c, QStringLiteral("SELECT COALESCE(sum(数量), 0) FROM kc WHERE 名称 = ?"), {name}).toDouble();
}

void expectUniqueReceiptNumbers(Connection &c)
{
    QCOMPARE(count(c, QStringLiteral("SELECT count(DISTINCT 单号) FROM yyrbb")), count(c, QStringLiteral("SELECT count(*) FROM yyrbb")));
    // Every receipt's lines are its own: no line under a number without its header.
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 NOT IN (SELECT 单号 FROM yyrbb)")), 0);
}

tillora::StockInNote stockInNote(const QString &product, double quantity)
{
    return testsupport::bottledNote(QStringLiteral("RK001"), product, 2, quantity, kDay, {});
}

tilvex::SaleLine saleLineOf(Connection &c, const QString &saleNo, const QString &name)
{
    auto row = c.query(QStringLiteral("SELECT 日期, 品名, 单位, 单价, 数量, 金额, 支付方式, 卡号, 积分 FROM yyrbbmx "
                                      "WHERE 单号 = ? AND 品名 = ?"),
                       {saleNo, name});
    tilvex::SaleLine l;
    l.date = row.value(0).toString();
    l.saleNo = saleNo;
    l.name = row.value(1).toString();
    l.unit = row.value(2).toString();
    l.price = row.value(3).toDouble();
    l.quantity = row.value(4).toDouble();
    l.amount = row.value(5).toDouble();
    l.payment = row.value(6).toString();
    l.cardNumber = row.value(7).toString();
    l.points = int(row.value(8).toLongLong());
    l.flag = tilvex::kNotReturned;
    return l;
}

Outcome returnLine(Connection &c, const tilvex::SaleLine &line, const QString &returnNo)
{
    const tilvex::ReturnBooking booking{line, returnNo, QStringLiteral("王五"), kDay, {}, {}};
    return tilvex::bookReturn(c, booking).result == tilvex::ReturnResult::Booked ? Outcome::Completed : Outcome::Refused;
}

QString product(int i) { return QStringLiteral("商品%1").arg(i, 2, 10, QLatin1Char('0')); }

} // namespace

class TestRaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase()
    {
        qInfo("| race | engine | counters | tried | completed | refused | failed | deadlocks detected |");
        for (const QString &line : std::as_const(reportLines))
            qInfo("%s", qPrintable(line));
    }

    // Two-line sales of the same two products, half the counters in one order and half in the
    // other; and, in the second row, every counter asking for the same sale number.
    void sales_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("sameNumber");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::addRow("opposite order/%s", qPrintable(engine)) << engine << false;
            QTest::addRow("one sale number/%s", qPrintable(engine)) << engine << true;
        }
    }
    void sales()
    {
        QFETCH(bool, sameNumber);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QString a = QStringLiteral("可乐"), b = QStringLiteral("雪碧");
        addProduct(c, QStringLiteral("饮料"), a, QStringLiteral("001001"), 3);
        addProduct(c, QStringLiteral("饮料"), b, QStringLiteral("001002"), 2);
        addStock(c, a, 1000, 3);
        addStock(c, b, 1000, 2);
        QString number;
        Tally tally;
        race(
            db, sameNumber ? QStringLiteral("sales taking one sale number") : QStringLiteral("two-line sales, opposite order"),
            tally, [&](int) { number = common::dateTimeSerial(QDateTime::currentDateTime()); },
            [&](Connection &own, int counter, int round) {
                QList<tilvex::SoldLine> lines{soldLine(a, 3, 1), soldLine(b, 2, 2)};
                if (counter % 2)
                    std::swap(lines[0], lines[1]);
                cashSale(own, sameNumber ? number : ownNumber(counter, round), lines);
                return Outcome::Completed;
            });
        const int sold = tally.completed;
        QCOMPARE(stockOf(c, a), 1000.0 - sold);
        QCOMPARE(stockOf(c, b), 1000.0 - 2 * sold);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), sold);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")), 2 * sold);
        expectUniqueReceiptNumbers(c);
    }

    // Member-card sales on one card: the balance falls by exactly what the sales charged, as the
    // spending rows say, and never below 0; a counter whose reading went stale is told to read
    // the card again.
    void cardSalesOnOneCard_data() { testsupport::addEngineRows(); }
    void cardSalesOnOneCard()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QString a = QStringLiteral("可乐");
        addProduct(c, QStringLiteral("饮料"), a, QStringLiteral("001001"), 3.5);
        addStock(c, a, 1000, 3.5);
        const double opening = 3.5 * kCounters * kRounds * 0.75;
        addMember(c, kCard, QStringLiteral("李四"), QStringLiteral("529"), opening, 0);
        std::atomic<int> sold{0};
        Tally tally;
        race(
            db, QStringLiteral("member-card sales on one card"), tally, [](int) {},
            [&](Connection &own, int counter, int round) {
                const auto member = tilvex::findMemberByBlock(own, kBlock);
                const tilvex::CheckoutSale s = sale(tilvex::Payment::MemberCard, ownNumber(counter, round), {soldLine(a, 3.5, 1)});
                tilvex::writeSale(own, s, tilvex::planCardCharge(*member, s.due), common::currentYearLabel());
                ++sold;
                return Outcome::Completed;
            });
        const double balance = value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble();
        const double charged = value(c, QStringLiteral("SELECT COALESCE(sum(金额), 0) FROM xfjr")).toDouble();
        QVERIFY(balance >= 0);
        QCOMPARE(qRound64((opening - balance) * 100), qRound64(charged * 100));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM xfjr")), sold.load());
        QCOMPARE(stockOf(c, a), 1000.0 - sold);
        expectUniqueReceiptNumbers(c);
    }

    // Returns at once: of different sales under one return number; of different lines of one
    // sale; of the same line. Every return gets a number of its own, and a sale is returned once.
    void returns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const QString &engine : testsupport::engineNames())
            for (const char *kind : {"different sales", "lines of one sale", "one line"})
                QTest::addRow("%s/%s", kind, qPrintable(engine)) << engine << QString::fromLatin1(kind);
    }
    void returns()
    {
        QFETCH(QString, kind);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        for (int i = 0; i < kCounters; ++i)
            addProduct(c, QStringLiteral("饮料"), product(i), QStringLiteral("P%1").arg(i), 2);
        const bool oneSale = kind != QLatin1String("different sales");
        QList<tilvex::SaleLine> lines;  // the line each counter returns this round
        QString returnNo;
        int sales = 0;
        Tally tally;
        race(
            db, QStringLiteral("returns of ") + kind, tally,
            [&](int round) {
                lines.clear();
                returnNo = common::dateTimeSerial(QDateTime::currentDateTime());
                if (oneSale) {
                    QList<tilvex::SoldLine> sold;
                    for (int i = 0; i < kCounters; ++i)
                        sold.append(soldLine(product(i), 2, 1));
                    const QString no = cashSale(c, ownNumber(999, round), sold).number;
                    ++sales;
                    for (int i = 0; i < kCounters; ++i)
                        lines.append(saleLineOf(c, no, product(kind == QLatin1String("one line") ? 0 : i)));
                } else {
                    for (int i = 0; i < kCounters; ++i) {
                        const QString no = cashSale(c, ownNumber(i, round), {soldLine(product(i), 2, 1)}).number;
                        ++sales;
                        lines.append(saleLineOf(c, no, product(i)));
                    }
                }
            },
            [&](Connection &own, int counter, int) { return returnLine(own, lines.at(counter), returnNo); },
            [&](int) {
                // One return per sale, and not one line of a returned sale left unmarked.
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb WHERE 合计 < 0")), tally.completed.load());
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 标志 = ?"), {tilvex::kNotReturned}), 0);
            });
        QCOMPARE(tally.completed.load(), sales);
        QCOMPARE(tally.refused.load(), oneSale ? kRounds * (kCounters - 1) : 0);
        expectUniqueReceiptNumbers(c);
    }

    // The year's first stock-in while sales of that product run, and stock-ins of one product
    // at once (its first, making its stock row): the stock is exactly what came in less what went.
    void stockIn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("withSales");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::addRow("year's first stock-in during sales/%s", qPrintable(engine)) << engine << true;
            QTest::addRow("stock-ins of one product/%s", qPrintable(engine)) << engine << false;
        }
    }
    void stockIn()
    {
        QFETCH(bool, withSales);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QString year = common::currentYearLabel();
        std::atomic<int> in{0}, out{0};
        QString name;
        Tally tally;
        race(
            db, withSales ? QStringLiteral("year's first stock-in during sales") : QStringLiteral("stock-ins of one product"),
            tally,
            [&](int round) {
                in = out = 0;
                name = product(round);
                addProduct(c, QStringLiteral("饮料"), name, QStringLiteral("P%1").arg(round), 2);
                if (withSales) {
                    // Every round starts a year afresh.
                    if (common::yearTableExists(c, year))
                        c.execute(QStringLiteral("DROP TABLE ") + c.dialect().tableName(year));
                    c.execute(QStringLiteral("DELETE FROM crkn"));
                }
            },
            [&](Connection &own, int counter, int round) {
                if (withSales && counter % 2) {
                    cashSale(own, ownNumber(counter, round), {soldLine(name, 2, 1)});
                    ++out;
                } else {
                    tillora::addStockInNote(own, stockInNote(name, 5), year);
                    ++in;
                }
                return Outcome::Completed;
            },
            [&](int) {
                QCOMPARE(stockOf(c, name), 5.0 * in - out);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc WHERE 名称 = ?"), {name}), 1);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 1);
                const QString table = c.dialect().tableName(year);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 名称 = ?"), {name}),
                         in + out);
            });
    }

    // 修改 moves a note of 甲 to 乙 while the other counters sell both: the stock moves once,
    // every sale takes its piece, and the note's movement row names 乙.
    void noteMovedDuringSales_data() { testsupport::addEngineRows(); }
    void noteMovedDuringSales()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QString year = common::currentYearLabel();
        std::atomic<int> out{0};
        QString from, to;
        qint64 rkid = 0;
        Tally tally;
        race(
            db, QStringLiteral("note moved during sales"), tally,
            [&](int round) {
                out = 0;
                from = product(round) + QStringLiteral("甲");
                to = product(round) + QStringLiteral("乙");
                addProduct(c, QStringLiteral("饮料"), from, QStringLiteral("A%1").arg(round), 2);
                addProduct(c, QStringLiteral("饮料"), to, QStringLiteral("B%1").arg(round), 2);
                tillora::addStockInNote(c, stockInNote(from, 5), year);
                rkid = value(c, QStringLiteral("SELECT max(rkid) FROM sprk")).toLongLong();
            },
            [&](Connection &own, int counter, int round) {
                if (counter == 0)
                    return tillora::modifyStockInNote(own, rkid, stockInNote(to, 5), year, 1) == tillora::NoteChange::Allowed
                        ? Outcome::Completed
                        : Outcome::Refused;
                cashSale(own, ownNumber(counter, round), {soldLine(from, 2, 1), soldLine(to, 2, 1)});
                ++out;
                return Outcome::Completed;
            },
            [&](int round) {
                QCOMPARE(stockOf(c, from), -1.0 * out);
                QCOMPARE(stockOf(c, to), 5.0 - out);
                const QString table = c.dialect().tableName(year);
                const QString stockIns = QStringLiteral("SELECT count(*) FROM ") + table
                    + QStringLiteral(" WHERE 名称 = ? AND 商品编码 = ? AND 入库数量 = 5");
                QCOMPARE(count(c, stockIns, {to, QStringLiteral("B%1").arg(round)}), 1);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 名称 = ? AND 入库数量 > 0"),
                               {from}),
                         0);
            });
    }

    // A card reported lost at every desk at once: one report, the other desks told the member is
    // gone. And a member added with one card number at every desk: one member, the other desks
    // told the number is taken.
    void memberDesks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("lost");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::addRow("lost report/%s", qPrintable(engine)) << engine << true;
            QTest::addRow("add/%s", qPrintable(engine)) << engine << false;
        }
    }
    void memberDesks()
    {
        QFETCH(bool, lost);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        QString card;
        Tally tally;
        race(
            db, lost ? QStringLiteral("one card reported lost at every desk") : QStringLiteral("one card number added at every desk"),
            tally,
            [&](int round) {
                card = QStringLiteral("2014123%1").arg(round, 4, 10, QLatin1Char('0'));
                if (lost)
                    addMember(c, card, QStringLiteral("李四"), QStringLiteral("529"), 20, 5);
            },
            [&](Connection &own, int, int) {
                if (lost)
                    return mebrin::reportCardLost(own, card) ? Outcome::Completed : Outcome::Refused;
                const mebrin::NewMember m{common::isoDate(kDay), card, QStringLiteral("Vip"), {}, {}, QStringLiteral("529"), {}};
                return mebrin::addMember(own, m) == mebrin::MemberAdd::Added ? Outcome::Completed : Outcome::Refused;
            },
            [&](int round) {
                QCOMPARE(tally.completed.load(), round + 1);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM gs WHERE 卡号 = ?"), {card}), lost ? 1 : 0);
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM mebrin WHERE 卡号 = ?"), {card}), lost ? 0 : 1);
            });
    }

    // A clear-all while the other counters sell: each sale is wiped whole or kept whole, the
    // stock of what was kept agreeing with its lines and movement rows.
    void clearAllDuringSales_data() { testsupport::addEngineRows(); }
    void clearAllDuringSales()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        const QString a = QStringLiteral("可乐");
        const QString year = common::currentYearLabel();
        Tally tally;
        race(
            db, QStringLiteral("clear-all during sales"), tally,
            [&](int) {
                addProduct(c, QStringLiteral("饮料"), a, QStringLiteral("001001"), 3);
                addStock(c, a, 100, 3);
                cashSale(c, QStringLiteral("1"), {soldLine(a, 3, 1)});  // the year's table is there
            },
            [&](Connection &own, int counter, int round) {
                if (counter == 0)
                    tillora::clearAllTables(own);
                else
                    cashSale(own, ownNumber(counter, round), {soldLine(a, 3, 1)});
                return Outcome::Completed;
            },
            [&](int) {
                const qint64 lines = count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx"));
                QVERIFY(lines < kCounters);  // the clear-all came after the set-up's sale
                QCOMPARE(stockOf(c, a), -double(lines));
                QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), lines);
                const qint64 rows = common::yearTableExists(c, year)
                    ? count(c, QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(year))
                    : 0;
                QCOMPARE(rows, lines);
                tillora::clearAllTables(c);
            });
    }
};

QTEST_GUILESS_MAIN(TestRaces)
#include "test_races.moc"
