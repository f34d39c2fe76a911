// The ledger agrees with the stock and the carry-over, for movements written by the real
// stock-in and sale code, on both engines.
#include <QTest>
#include <tuple>

#include "common/movement_tables.h"
#include "frontdesk/settlement.h"
#include "goods/carry_over.h"
#include "goods/ledger.h"
#include "goods/stock_in_note.h"
#include "platform/db/dialect.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/stock_in_notes.h"

using platform::db::Connection;

namespace {

// The labels do two jobs: they name the yearly movement tables, and in the form of kApril they are
// the 月份 text by which the ledger picks one month's rows.
const QString k2013 = QStringLiteral("2013年");
const QString k2014 = QStringLiteral("2014年");
const QString kApril = QStringLiteral("2014年04月");

// The unit price is fixed at 2, so each amount is twice the quantity: a note of 10 carries over as
// the opening amount 20.0.
tillora::StockInNote note(const QString &number, const QString &product, const QString &code, double quantity,
                          const QDate &date)
{
    return testsupport::bottledNote(number, product, 2, quantity, date, code);
}

// One line at unit price 3 with nothing taken off, so list total, amount due and money tendered
// are one figure: 3 * quantity. The date lies in April 2014, inside the month the ledger is read
// for.
tilvex::CheckoutSale sale(tilvex::Payment payment, const QString &product, double quantity)
{
    tilvex::CheckoutSale s;
    s.businessDate = QDate(2014, 4, 9);
    s.number = QStringLiteral("201449100000");
    s.operatorName = QStringLiteral("张三");
    s.payment = payment;
    s.lines = {{product, QStringLiteral("瓶"), 3, quantity, 1, 3 * quantity}};
    s.listTotal = s.due = s.tendered = 3 * quantity;
    // Sixteen characters: the member number 20141231123 behind three zeros and in front of two
    // blanks. The member added by the payment test has to carry this number for the lookup in
    // sell() to find it.
    s.cardBlock = QStringLiteral("00020141231123  ");
    s.memberName = QStringLiteral("李四");
    return s;
}

// A member card sale needs its member in the database beforehand, because the lookup's result is
// dereferenced at once. The other payments pass an empty charge to writeSale.
void sell(Connection &db, tilvex::Payment payment, const QString &product, double quantity)
{
    const tilvex::CheckoutSale s = sale(payment, product, quantity);
    std::optional<tilvex::CardCharge> charge;
    if (payment == tilvex::Payment::MemberCard)
        charge = tilvex::planCardCharge(*tilvex::findMemberByBlock(db, s.cardBlock), s.due);
    tilvex::writeSale(db, s, charge, k2014);
}

// Looks the stock up by 名称, not by code, so it also serves goods whose code is empty.
double stockOf(Connection &db, const QString &name)
{
    return db.query(QStringLiteral("SELECT 数量 FROM kc WHERE 名称 = ?"), {name}).value(0).toDouble();
}

} // namespace

class TestLedgerAgreement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Goods without a product code: a note saved with no product picked, and a sale of a
    // product no longer in the catalogue. Their code is stored as empty text, and the ledger
    // shows their opening balance and movements, an older database's NULL code among them.
    void goodsWithoutCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("olderNullRow");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(QStringLiteral("written now/") + engine)) << engine << false;
            QTest::newRow(qPrintable(QStringLiteral("beside an older NULL code/") + engine)) << engine << true;
        }
    }
    void goodsWithoutCode()
    {
        QFETCH(bool, olderNullRow);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        const QString product = QStringLiteral("散装糖");
        // Saved into 2013 so that the carry-over has something to turn into the 2014 opening
        // balance: 10 pieces at 2 give 10.0 and 20.0.
        tillora::addStockInNote(c, note(QStringLiteral("R1"), product, QString(), 10, QDate(2013, 6, 1)), k2013);
        // The date given is a day of the new year, and the result lists the years carried, here
        // just the one before.
        QCOMPARE(tillora::CarryOverBalances(c, QDate(2014, 1, 2)), QStringList{k2013});
        tillora::addStockInNote(c, note(QStringLiteral("R2"), product, QString(), 5, QDate(2014, 4, 2)), k2014);
        sell(c, tilvex::Payment::Cash, product, 4);  // not in spzl
        // This row goes straight into the movement table and past kc. The ledger then counts one
        // piece more than the stock list, which is why the comparison with the stock at the end is
        // left out for it.
        if (olderNullRow)
            c.execute(QStringLiteral("INSERT INTO ") + c.dialect().tableName(k2014)
                          + QStringLiteral(" (日期, 单号, 名称, 单价, 入库数量, 入库金额, 商品编码, 月份) "
                                           "VALUES ('2014-04-20', 'R3', ?, 2, 1, 2, NULL, ?)"),
                      {product, kApril});

        // A NULL never equals empty text in SQL, so a single NULL written by the save, sale or
        // carry-over code could drop out of a comparison by code. Each table they fill is checked
        // for it.
        for (const QString &table : {QStringLiteral("sprk"), QStringLiteral("kc"), QStringLiteral("ndz"), c.dialect().tableName(k2013)})
            QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 商品编码 IS NULL")).value(0).toLongLong(), 0);
        // The 2014 table is counted apart, since the row inserted by hand is the one NULL it may
        // hold.
        QCOMPARE(c.query(QStringLiteral("SELECT count(*) FROM ") + c.dialect().tableName(k2014)
                             + QStringLiteral(" WHERE 商品编码 IS NULL"))
                     .value(0)
                     .toLongLong(),
                 olderNullRow ? 1 : 0);

        // Empty text and NULL have to fall together into one ledger line; two lines here would
        // split the product's balance.
        const QList<tillora::LedgerProduct> products = tillora::ledgerProducts(c, k2014, kApril);
        QCOMPARE(products.size(), 1);
        QCOMPARE(products[0].code, QString());
        QCOMPARE(products[0].name, product);
        // The empty code taken from the list is handed back as the key, so reading a ledger by it
        // must reach the same rows the list was built from.
        const tillora::ProductLedger ledger = tillora::readProductLedger(c, k2014, kApril, products[0].code);
        QCOMPARE(ledger.totals.OpeningQuantity, 10.0);
        QCOMPARE(ledger.totals.OpeningAmount, 20.0);
        // Opening 10, plus 5 taken in, less 4 sold, closes at 11. The older row adds a third
        // movement with 1 piece, so 6 come in and the ledger closes at 12.
        QCOMPARE(ledger.movements.size(), olderNullRow ? 3 : 2);
        QCOMPARE(ledger.totals.PeriodInQuantity, olderNullRow ? 6.0 : 5.0);
        QCOMPARE(ledger.totals.PeriodOutQuantity, 4.0);
        QCOMPARE(ledger.totals.PeriodClosingQuantity, olderNullRow ? 12.0 : 11.0);
        if (!olderNullRow)
            QCOMPARE(ledger.totals.PeriodClosingQuantity, stockOf(c, product));
    }

    // Every kind of sale writes its stock-out rows: the ledger closes where the stock list stands.
    void ledgerEqualsStockWhateverThePayment_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("payment");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(QStringLiteral("cash/") + engine)) << engine << int(tilvex::Payment::Cash);
            QTest::newRow(qPrintable(QStringLiteral("bank card/") + engine)) << engine << int(tilvex::Payment::BankCard);
            QTest::newRow(qPrintable(QStringLiteral("member card/") + engine)) << engine << int(tilvex::Payment::MemberCard);
        }
    }
    void ledgerEqualsStockWhateverThePayment()
    {
        QFETCH(int, payment);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        checkouttest::addProduct(c, QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001001"), 3);
        // The member is added for each payment, though only the member card row looks it up.
        checkouttest::addMember(c, QStringLiteral("20141231123"), QStringLiteral("李四"), QStringLiteral("529"), 100, 0);
        // The note is dated in April as well, so it counts as a movement of the period and not as
        // opening balance: 9 in, 1 sold, 8 left.
        tillora::addStockInNote(c, note(QStringLiteral("R1"), QStringLiteral("可乐"), QStringLiteral("001001"), 9,
                                        QDate(2014, 4, 2)),
                                k2014);
        sell(c, tilvex::Payment(payment), QStringLiteral("可乐"), 1);
        const tillora::ProductLedger ledger = tillora::readProductLedger(c, k2014, kApril, QStringLiteral("001001"));
        QCOMPARE(ledger.movements.size(), 2);
        QCOMPARE(ledger.totals.PeriodClosingQuantity, 8.0);
        QCOMPARE(ledger.totals.PeriodClosingQuantity, stockOf(c, QStringLiteral("可乐")));
        // The sale of 9 April follows the note of 2 April, so the last movement is the stock-out
        // row. Its amount is 1 piece at the selling price 3, not at the purchase price 2.
        QCOMPARE(ledger.movements.last().outAmount, 3.0);
    }

    // 修改 moves a note from one product to another: its rows follow the product it names, so
    // both products' ledgers and carried balances close where their stock stands.
    void noteMovedToAnotherProduct_data() { testsupport::addEngineRows(); }
    void noteMovedToAnotherProduct()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        const QString cola = QStringLiteral("可乐"), sprite = QStringLiteral("雪碧");
        testsupport::addBottledProduct(c, cola, QStringLiteral("001001"));
        testsupport::addBottledProduct(c, sprite, QStringLiteral("001002"));
        const QDate day(2013, 6, 1);
        tillora::addStockInNote(c, note(QStringLiteral("P1"), cola, QStringLiteral("001001"), 5, day), k2013);
        tillora::addStockInNote(c, note(QStringLiteral("P2"), sprite, QStringLiteral("001002"), 1, day), k2013);
        // The change is addressed by rkid, the key of the stored line, and not by the note number.
        const qint64 p1 = c.query(QStringLiteral("SELECT rkid FROM sprk WHERE 单号 = 'P1'")).value(0).toLongLong();
        // The window still holds 可乐's pick when the name is changed.
        QCOMPARE(tillora::modifyStockInNote(c, p1, note(QStringLiteral("P1"), sprite, QStringLiteral("001001"), 5, day), k2013, 1),
                 tillora::NoteChange::Allowed);

        const QString june = QStringLiteral("2013年06月");
        const QList<tillora::LedgerProduct> moved = tillora::ledgerProducts(c, k2013, june);
        // After the move 雪碧 holds both notes, 5 + 1 = 6.
        QCOMPARE(moved.size(), 1);  // 可乐 has nothing left in the month
        QCOMPARE(moved[0].code, QStringLiteral("001002"));
        for (const auto &[name, code, quantity] : {std::tuple{cola, QStringLiteral("001001"), 0.0},
                                                   std::tuple{sprite, QStringLiteral("001002"), 6.0}}) {
            // A row left under the stale code 001001 but named 雪碧 would turn up in 可乐's ledger and
            // fail the name check. For 可乐 the closing quantity must be 0, in the ledger and in the
            // stock row alike.
            const tillora::ProductLedger ledger = tillora::readProductLedger(c, k2013, june, code);
            for (const tillora::LedgerMovement &m : ledger.movements)
                QCOMPARE(m.name, name);
            QCOMPARE(ledger.totals.PeriodClosingQuantity, quantity);
            QCOMPARE(stockOf(c, name), quantity);
        }
        QCOMPARE(tillora::CarryOverBalances(c, QDate(2014, 1, 2)), QStringList{k2013});
        // The filter leaves open whether 可乐 has a carried row of 0 or none; what counts is that
        // 雪碧's 6 is the one balance left, under its own code.
        auto carried = c.query(QStringLiteral("SELECT 名称, 商品编码, 数量 FROM ndz WHERE 数量 <> 0"));
        QCOMPARE(carried.recordCount(), 1);
        QCOMPARE(carried.row(), (QVariantList{sprite, QStringLiteral("001002"), 6.0}));
    }
};

// No widget is used, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestLedgerAgreement)
#include "test_ledger_agreement.moc"
