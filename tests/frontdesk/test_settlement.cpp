// Writing a sale: all of it in one transaction, stock and balances changed relatively, on both
// engines.
#include <QDate>
#include <QTest>

#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "frontdesk/settlement.h"
#include "platform/db/dialect.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/support/db_fixture.h"

using namespace tilvex;
using namespace checkouttest;

namespace {

// The value stored as the member's card number. kBlock is this number behind three zeros and
// padded with two blanks to 16 characters, so the two constants have to change together.
const QString kCard = QStringLiteral("20141231123");  // 11 characters: the block keeps 2 blanks
const QString kBlock = QStringLiteral("00020141231123  ");
// Lies well away from the year passed to writeSale, so the tests can tell what is taken from the
// sale's date and what from the year label.
const QDate kBusinessDay(2014, 3, 5);

// Builds a line whose amount is already discounted: 10 × 3 × 0.9 gives 27. The unit is the same
// for every line because no test depends on it.
SoldLine line(const QString &name, double price, double quantity, double rate)
{
    return {name, QStringLiteral("瓶"), price, quantity, rate, price * quantity * rate};
}

// Derives the totals from the lines so that they agree with each other. For 3 可乐 at 10 with rate
// 0.9 and 2 雪碧 at 5, the list total is 40, due is 37, the discount 3 and, for cash, the change 63.
CheckoutSale sale(Payment payment, QList<SoldLine> lines)
{
    CheckoutSale s;
    s.businessDate = kBusinessDay;
    s.number = QStringLiteral("201435100000");
    s.operatorName = QStringLiteral("张三");
    s.payment = payment;
    s.lines = std::move(lines);
    for (const SoldLine &l : s.lines) {
        s.listTotal += l.price * l.quantity;
        s.due += l.amount;
    }
    s.discount = s.listTotal - s.due;
    // A member-card sale tenders exactly what is due, so its change is 0. Other payments tender a
    // flat 100, so lines adding up to more than that would give negative change.
    s.tendered = payment == Payment::MemberCard ? s.due : 100;
    s.change = s.tendered - s.due;
    // Filled in for every kind of payment, cash included. The cash test relies on this to show
    // that the card number is not copied to the lines of a sale that no card paid for.
    s.cardBlock = kBlock;
    s.memberName = QStringLiteral("李四");
    return s;
}

// Only 可乐 gets a stock row. 雪碧 is left without one on purpose, so selling it goes through the
// creation of a first stock row, and its quantity starts from nothing.
void addGoods(platform::db::Connection &db)
{
    addProduct(db, QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001001"), 10, 0.9);
    addProduct(db, QStringLiteral("饮料"), QStringLiteral("雪碧"), QStringLiteral("001002"), 5, 1);
    addStock(db, QStringLiteral("可乐"), 20, 8);
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table for the slot of the same
// name, which then runs once per row, here mostly one row per engine. Each test opens its own
// database fixture and seeds what it needs.
class TestSettlement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cashSaleWritesLinesStockMovementAndHeader_data() { testsupport::addEngineRows(); }
    void cashSaleWritesLinesStockMovementAndHeader()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        const QString year = common::currentYearLabel();
        // The table has to be absent beforehand, otherwise the checks on crkn and the movement
        // rows would not show that the sale itself created it.
        QVERIFY(!common::yearTableExists(c, year));

        const CheckoutSale s = sale(Payment::Cash, {line(QStringLiteral("可乐"), 10, 3, 0.9), line(QStringLiteral("雪碧"), 5, 2, 1)});
        // No card charge is passed for cash, which is why the result carries no card balance.
        const SettledSale settled = writeSale(c, s, std::nullopt, year);
        QCOMPARE(settled.number, s.number);
        QVERIFY(!settled.cardBalanceAfter);

        // Without a moveNext the checks below all read the first row, which the ordering makes the
        // 可乐 line.
        auto lines = c.query(QStringLiteral("SELECT 日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 卡号, 积分, "
                                            "操作员, 标志 FROM yyrbbmx ORDER BY 品名"));
        QCOMPARE(lines.recordCount(), 2);
        QCOMPARE(lines.value(QStringLiteral("日期")).toString(), QStringLiteral("2014-03-05"));
        QCOMPARE(lines.value(QStringLiteral("单价")).toDouble(), 10.0);
        QCOMPARE(lines.value(QStringLiteral("数量")).toDouble(), 3.0);
        QCOMPARE(lines.value(QStringLiteral("折扣率")).toDouble(), 0.9);
        // 10 × 3 × 0.9: the line's amount is stored after its discount, while the price column
        // keeps the undiscounted 10.
        QCOMPARE(lines.value(QStringLiteral("金额")).toDouble(), 27.0);
        QCOMPARE(lines.value(QStringLiteral("打折")).toDouble(), 3.0);  // the sale's discount on every line
        QCOMPARE(lines.value(QStringLiteral("支付方式")).toString(), QStringLiteral("现金"));
        QCOMPARE(lines.value(QStringLiteral("卡号")).toString(), QString());
        QCOMPARE(lines.value(QStringLiteral("积分")).toLongLong(), 0);
        QCOMPARE(lines.value(QStringLiteral("标志")).toString(), QStringLiteral("否"));

        // The stocked product goes down relatively; the other gets its first row from spzl.
        auto stock = c.query(QStringLiteral("SELECT 名称, 类别, 商品编码, 规格, 单位, 单价, 数量, 金额 FROM kc ORDER BY 名称"));
        QCOMPARE(stock.value(QStringLiteral("数量")).toDouble(), 17.0);
        // 170 is the 17 left at the line's price of 10, before the discount.
        QCOMPARE(stock.value(QStringLiteral("金额")).toDouble(), 170.0);
        stock.moveNext();
        QCOMPARE(stock.value(QStringLiteral("名称")).toString(), QStringLiteral("雪碧"));
        QCOMPARE(stock.value(QStringLiteral("商品编码")).toString(), QStringLiteral("001002"));
        QCOMPARE(stock.value(QStringLiteral("规格")).toString(), QStringLiteral("500ml"));
        // Selling without stock is not refused: with no row to reduce, the quantity starts at 0
        // and goes to -2, and the value to -2 × 5 = -10.
        QCOMPARE(stock.value(QStringLiteral("数量")).toDouble(), -2.0);
        QCOMPARE(stock.value(QStringLiteral("金额")).toDouble(), -10.0);

        // The first sale of a year starts the year's movement table.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ?"), {year}), 1);
        // The table is named after the year label, and a table name cannot be a bound parameter,
        // so the dialect supplies it in the form the engine accepts. Ordering by ID puts the first
        // line sold, 可乐, on top.
        auto moves = c.query(QStringLiteral("SELECT 日期, 单号, 类别, 商品编码, 名称, 单位, 单价, 入库数量, 出库数量, 出库金额, 标志, 月份 FROM ")
                             + c.dialect().tableName(year) + QStringLiteral(" ORDER BY ID"));
        QCOMPARE(moves.recordCount(), 2);
        // The row keeps the sale's own date and month although it sits in the current year's
        // table: the year argument picks the table, the business date fills the row.
        QCOMPARE(moves.value(QStringLiteral("日期")).toString(), QStringLiteral("2014-03-05"));
        QCOMPARE(moves.value(QStringLiteral("月份")).toString(), QStringLiteral("2014年03月"));
        QCOMPARE(moves.value(QStringLiteral("单号")).toString(), s.number);
        QCOMPARE(moves.value(QStringLiteral("类别")).toString(), QStringLiteral("饮料"));
        QCOMPARE(moves.value(QStringLiteral("商品编码")).toString(), QStringLiteral("001001"));
        QCOMPARE(moves.value(QStringLiteral("单价")).toDouble(), 10.0);  // the list price
        QCOMPARE(moves.value(QStringLiteral("出库数量")).toDouble(), 3.0);
        // The discounted amount, unlike the price above: 10 × 3 alone would be 30.
        QCOMPARE(moves.value(QStringLiteral("出库金额")).toDouble(), 27.0);
        QCOMPARE(moves.value(QStringLiteral("入库数量")).toDouble(), 0.0);
        QCOMPARE(moves.value(QStringLiteral("标志")).toString(), QStringLiteral("0"));

        auto header = c.query(QStringLiteral("SELECT 日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员 FROM yyrbb"));
        QCOMPARE(header.recordCount(), 1);
        QCOMPARE(header.value(QStringLiteral("合计")).toDouble(), 40.0);
        // 27 for 可乐 plus 10 for 雪碧, against a list total of 30 + 10 = 40.
        QCOMPARE(header.value(QStringLiteral("应收")).toDouble(), 37.0);
        QCOMPARE(header.value(QStringLiteral("实收")).toDouble(), 100.0);
        QCOMPARE(header.value(QStringLiteral("找零")).toDouble(), 63.0);
        QCOMPARE(header.value(QStringLiteral("折扣")).toDouble(), 3.0);
        QCOMPARE(header.value(QStringLiteral("操作员")).toString(), QStringLiteral("张三"));

        // A bank-card sale records its own word, in the table the year already has: one look-up
        // finds the year, however many lines the sale has.
        CheckoutSale bank = sale(Payment::BankCard, {line(QStringLiteral("雪碧"), 5, 1, 1), line(QStringLiteral("雪碧"), 5, 1, 1)});
        // Needs a number of its own. The first sale already holds the default one, and a taken
        // number is replaced, so the look-up by bank.number would then find nothing.
        bank.number = QStringLiteral("201435100001");
        QStringList yearStatements;
        // Collects the statements that deal with the year's table: the crkn register, savepoints,
        // and the catalogues in which SQLite and PostgreSQL list their tables.
        c.setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.contains(QLatin1String("crkn")) || sql.contains(QLatin1String("SAVEPOINT"))
                || sql.contains(QLatin1String("sqlite_master")) || sql.contains(QLatin1String("pg_tables")))
                yearStatements.append(sql);
        });
        writeSale(c, bank, std::nullopt, year);
        // The observer holds a reference to yearStatements, so it is removed before that list goes
        // out of scope ahead of the connection.
        c.setStatementObserver({});
        // A single statement means the table was neither looked up again for the second line nor
        // created again.
        QCOMPARE(yearStatements.size(), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 支付方式 = '银行卡' AND 单号 = ?"), {bank.number}), 2);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(year)), 4);
        // -2 from the first sale, then -1 for each of the two bank-card lines.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("雪碧")}).toDouble(), -4.0);
    }

    // A stock row first made by a sale takes its price from the catalogue; its value is the
    // quantity at the price the line was sold at.
    void firstStockRowOfASale_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("stockPrice");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(QStringLiteral("in the catalogue/") + engine)) << engine << QStringLiteral("雪碧") << 5.0;
            // addGoods does not add 芬达, so there is no catalogue price to take and the stock row
            // falls back on the line's 4.5.
            QTest::newRow(qPrintable(QStringLiteral("left the catalogue/") + engine)) << engine << QStringLiteral("芬达") << 4.5;
        }
    }
    void firstStockRowOfASale()
    {
        QFETCH(QString, product);
        QFETCH(double, stockPrice);
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        // The basket holds the line at 4.50 (the catalogue price changed since it was entered).
        writeSale(c, sale(Payment::Cash, {line(product, 4.5, 2, 1)}), std::nullopt, common::currentYearLabel());
        auto stock = c.query(QStringLiteral("SELECT 单价, 数量, 金额 FROM kc WHERE 名称 = ?"), {product});
        QCOMPARE(stock.value(QStringLiteral("单价")).toDouble(), stockPrice);
        QCOMPARE(stock.value(QStringLiteral("数量")).toDouble(), -2.0);
        // -2 × 4.5 for both products. At the catalogue price 雪碧 would give -10 instead.
        QCOMPARE(stock.value(QStringLiteral("金额")).toDouble(), -9.0);
    }

    void memberCardSale_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("charged");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("balanceAfter");
        for (const QString &engine : testsupport::engineNames()) {
            const auto tag = [&](const char *name) { return qPrintable(QString::fromLatin1(name) + u'/' + engine); };
            // The sale is always 30.50. A balance of 100 leaves 69.50, a balance of 20 is used up
            // with 10.50 left to pay in cash, and a balance of exactly 30.50 still counts as
            // covered and ends at 0.
            QTest::newRow(tag("covered")) << engine << 100.0 << 30.5 << 0.0 << 69.5;
            QTest::newRow(tag("short")) << engine << 20.0 << 20.0 << 10.5 << 0.0;
            QTest::newRow(tag("exact")) << engine << 30.5 << 30.5 << 0.0 << 0.0;
        }
    }
    void memberCardSale()
    {
        QFETCH(QString, engine);
        QFETCH(double, balance);
        QFETCH(double, charged);
        QFETCH(double, cash);
        QFETCH(double, balanceAfter);
        TILLORA_DB_FIXTURE(db, engine);
        auto &c = db.connection();
        addGoods(c);
        addMember(c, kCard, QStringLiteral("李四"), QStringLiteral("529"), balance, 12);

        // 可乐 3 × 10 × 0.9 = 27 and 雪碧 0.7 × 5 = 3.5: 30.50 due, 30 points.
        const CheckoutSale s = sale(Payment::MemberCard, {line(QStringLiteral("可乐"), 10, 3, 0.9), line(QStringLiteral("雪碧"), 5, 0.7, 1)});
        const CardMember member = *findMemberByBlock(c, kBlock);  // 11 characters and 2 blanks find it
        // Planning only computes the split between card and cash. Nothing changes in the database
        // until writeSale carries the plan out.
        const CardCharge plan = planCardCharge(member, s.due);
        QCOMPARE(plan.covered, cash == 0);
        QCOMPARE(plan.cashDue, cash);
        const SettledSale settled = writeSale(c, s, plan, common::currentYearLabel());
        QCOMPARE(*settled.cardBalanceAfter, balanceAfter);

        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), balanceAfter);
        // 12 points before plus 30 for the sale. The points follow the whole 30.50 due, so the row
        // with the short balance earns the same 30 although the card paid only 20.
        QCOMPARE(value(c, QStringLiteral("SELECT 积分 FROM mebrin")).toLongLong(), 42);
        auto spent = c.query(QStringLiteral("SELECT 日期, 卡号, 姓名, 单号, 金额, 现金, 卡余额, 操作员 FROM xfjr"));
        QCOMPARE(spent.recordCount(), 1);
        QCOMPARE(spent.value(QStringLiteral("卡号")).toString(), kBlock);  // the whole block, blanks kept
        QCOMPARE(spent.value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
        QCOMPARE(spent.value(QStringLiteral("金额")).toDouble(), charged);
        QCOMPARE(spent.value(QStringLiteral("现金")).toDouble(), cash);
        QCOMPARE(spent.value(QStringLiteral("卡余额")).toDouble(), balanceAfter);

        auto lines = c.query(QStringLiteral("SELECT 卡号, 积分, 支付方式 FROM yyrbbmx"));
        QCOMPARE(lines.recordCount(), 2);
        for (; !lines.eof(); lines.moveNext()) {
            // The detail lines store the block without its trailing blanks, 14 characters, whereas
            // xfjr above keeps all 16. Code comparing the two columns has to allow for that.
            QCOMPARE(lines.value(QStringLiteral("卡号")).toString(), QStringLiteral("00020141231123"));
            QCOMPARE(lines.value(QStringLiteral("积分")).toLongLong(), 30);  // the sale's points on every line
            QCOMPARE(lines.value(QStringLiteral("支付方式")).toString(), QStringLiteral("会员卡"));
        }
        // Stock goes down and stock-out rows are written, as for every sale.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("可乐")}).toDouble(), 17.0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(common::currentYearLabel())
                              + QStringLiteral(" WHERE 出库数量 > 0")),
                 2);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb")), 1);
    }

    // Two counters charge one card from the same read: the second no longer finds the balance.
    void cardChargedOnlyWhileTheBalanceCovers_data() { testsupport::addEngineRows(); }
    void cardChargedOnlyWhileTheBalanceCovers()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        addMember(c, kCard, QStringLiteral("李四"), QStringLiteral("529"), 50, 0);
        CheckoutSale first = sale(Payment::MemberCard, {line(QStringLiteral("雪碧"), 5, 6, 1)});
        // The copy gets its own number so that the refusal can only come from the card, and so
        // that its lines can be counted separately.
        CheckoutSale second = first;
        second.number = QStringLiteral("201435100009");
        const CardCharge plan = planCardCharge(*findMemberByBlock(c, kBlock), first.due);
        writeSale(c, first, plan, common::currentYearLabel());
        // The plan still says 30, but the first sale has brought the balance from 50 down to 20.
        // The charge is checked against the stored balance at the time of writing, not against the
        // one that was read for the plan.
        QVERIFY_THROWS_EXCEPTION(SaleRefused, writeSale(c, second, plan, common::currentYearLabel()));
        QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 20.0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ?"), {second.number}), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM xfjr")), 1);
        // Only the first sale's 6 bottles are gone, so the refusal took back the second sale's
        // stock change as well, or came before it.
        QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("雪碧")}).toDouble(), -6.0);
    }

    // A statement that fails at the very end (the header) leaves nothing of the sale.
    void failedSaleLeavesNothing_data() { testsupport::addEngineRows(); }
    void failedSaleLeavesNothing()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        addMember(c, kCard, QStringLiteral("李四"), QStringLiteral("529"), 100, 5);
        // Removes the table the sale's header goes into, so the failure comes after other writes
        // that have to be undone.
        c.execute(QStringLiteral("DROP TABLE yyrbb"));
        const QString year = common::currentYearLabel();
        // Both payments run against one database with the same expected values, so anything the
        // cash attempt left behind would also show up in the card attempt.
        for (Payment payment : {Payment::Cash, Payment::MemberCard}) {
            const CheckoutSale s = sale(payment, {line(QStringLiteral("可乐"), 10, 1, 1), line(QStringLiteral("雪碧"), 5, 1, 1)});
            std::optional<CardCharge> plan;
            if (payment == Payment::MemberCard)
                plan = planCardCharge(*findMemberByBlock(c, kBlock), s.due);
            QVERIFY_THROWS_EXCEPTION(platform::db::Error, writeSale(c, s, plan, year));
            // Counts cannot be negative, so a sum of 0 means both tables are empty.
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx")) + count(c, QStringLiteral("SELECT count(*) FROM xfjr")), 0);
            QCOMPARE(value(c, QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {QStringLiteral("可乐")}).toDouble(), 20.0);
            // The one row is the seeded 可乐. The first row that the sale would make for 雪碧 has to
            // vanish too.
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc")), 1);
            QCOMPARE(value(c, QStringLiteral("SELECT 余额 FROM mebrin")).toDouble(), 100.0);
            QCOMPARE(value(c, QStringLiteral("SELECT 积分 FROM mebrin")).toLongLong(), 5);
            QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 0);
            // Creating the year's table belongs to the same transaction. Both engines can roll
            // back a CREATE TABLE, so the table disappears together with its crkn row.
            QVERIFY(!common::yearTableExists(c, year));
        }
    }

    // A number another sale has already used (two counters, or two sales in one second) is not
    // used twice: a return reaches every line of its number.
    void takenSaleNumberIsReplaced()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        auto &c = db.connection();
        addGoods(c);
        const CheckoutSale s = sale(Payment::Cash, {line(QStringLiteral("雪碧"), 5, 1, 1)});
        const QString first = writeSale(c, s, std::nullopt, common::currentYearLabel()).number;
        // The very same sale again, number included. The caller has to use the number returned,
        // since it may differ from the one in the sale.
        const QString second = writeSale(c, s, std::nullopt, common::currentYearLabel()).number;
        QCOMPARE(first, s.number);
        QVERIFY(second != first);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ?"), {second}), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb WHERE 单号 = ?"), {first}), 1);
    }

    // Two counters settling under one number at the same moment: the one that comes second
    // writes its sale again under a fresh number instead of sharing the first one's.
    void saleNumberTakenMeanwhileIsReplaced_data() { testsupport::addEngineRows(); }
    void saleNumberTakenMeanwhileIsReplaced()
    {
        TILLORA_DB_FIXTURE(db);
        auto &c = db.connection();
        addGoods(c);
        const CheckoutSale s = sale(Payment::Cash, {line(QStringLiteral("雪碧"), 5, 1, 1)});
        testsupport::OtherCounterWrite other(db.target(), [&](platform::db::Connection &second) {
            // Only a header is inserted, with no detail lines, so a line found under this number
            // later could only come from writeSale. Its date differs from the sale's, so the clash
            // rests on the number alone.
            second.execute(QStringLiteral("INSERT INTO yyrbb (日期, 单号, 操作员) VALUES ('2026-01-01', ?, '李四')"), {s.number});
        });
        const QString number = writeSale(c, s, std::nullopt, common::currentYearLabel()).number;
        // Checked so that a failed insert on the other connection is reported as such and not
        // mistaken for a fault in the numbering.
        const QString otherFailure = other.finish();
        QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
        QVERIFY(number != s.number);
        // This one header is the other counter's.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbb WHERE 单号 = ?"), {s.number}), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ?"), {number}), 1);
        // Lines written under the old number in a first attempt must not survive the second one.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM yyrbbmx WHERE 单号 = ?"), {s.number}), 0);
    }

    void planAndPoints_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<double>("charged");
        QTest::addColumn<double>("cashDue");
        // The type has to match exactly when the column is fetched, which is why the rows below
        // wrap their points in qint64.
        QTest::addColumn<qint64>("points");
        QTest::newRow("covered") << 100.0 << 30.5 << true << 30.5 << 0.0 << qint64(42);
        QTest::newRow("short") << 20.0 << 30.5 << false << 20.0 << 10.5 << qint64(42);
        // 25.8 earns 25 points, so 12 becomes 37; rounding would give 38.
        QTest::newRow("fraction cut, not rounded") << 100.0 << 25.8 << true << 25.8 << 0.0 << qint64(37);
        // A negative due is charged as it is, which puts 2.50 back on the card and asks for no
        // cash. The fraction is cut towards zero: -2.5 takes off 2 points, leaving 10, where
        // rounding down would leave 9.
        QTest::newRow("returned goods lower the points") << 10.0 << -2.5 << true << -2.5 << 0.0 << qint64(10);
    }
    void planAndPoints()
    {
        QFETCH(double, balance);
        QFETCH(double, due);
        // A plain member object is enough, as planning needs no database; that is also why this
        // test has no engine column.
        CardMember member;
        member.balance = balance;
        member.points = 12;
        const CardCharge plan = planCardCharge(member, due);
        // QTEST compares the value with the column of that name in the current row, so the names
        // here must match those added in the data function.
        QTEST(plan.covered, "covered");
        QTEST(plan.charged, "charged");
        QTEST(plan.cashDue, "cashDue");
        QTEST(plan.pointsAfter, "points");
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSettlement)
#include "test_settlement.moc"
