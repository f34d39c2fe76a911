/*
 * Writes one checkout sale to the database as a single repeatable transaction, after working out
 * how much of it a member card can pay. The card plan is made ahead of the save from the member as
 * read; writeSale turns away unusable input before the database is touched, then hands the work to
 * writeSaleOnce. The receipt number claimed there ties the spending row, receipt lines and
 * stock-out rows together. The plan may be stale by then, so the charge is tested again against
 * the stored balance, and a refusal at that point abandons the whole sale.
 */
#include "frontdesk/settlement.h"

#include <algorithm>
#include <cmath>

#include "common/card_reader_session.h"
#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/movement_tables.h"
#include "common/number_bounds.h"
#include "common/stock_table.h"
#include "frontdesk/basket.h"
#include "frontdesk/receipt_numbers.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"

namespace tilvex {

namespace {

// The member's balance and points for a card sale, in one conditional statement: refused when the
// balance no longer covers what the card pays or the points would leave their range.
double chargeCard(platform::db::Connection &db, const CheckoutSale &sale, const CardCharge &charge)
{
    const std::optional<QString> number = memberCardNumber(sale.cardBlock);
    // The receipt header is already claimed when this is thrown, so the exception has to leave the
    // transaction for the number to be given up too.
    if (!number)
        throw SaleRefused("没有找到此会员卡的会员资料，此卡可能已经挂失！");
    const QString &cardNumber = *number;
    const qint64 points = salePoints(sale.due);
    // Test and change are one statement, so two counters cannot both spend the same money: with 50
    // stored and two charges of 40, the first leaves 10 and the second matches no row. The points
    // bounds are inclusive; 32760 plus 25 would be 32785 and is refused as well.
    const qint64 changed = db.execute(
        QStringLiteral("UPDATE mebrin SET 余额 = 余额 - ?, 积分 = 积分 + ? "
                       "WHERE RTRIM(卡号) = ? AND 余额 >= ? AND 积分 + ? BETWEEN ? AND ?"),
        {common::cents(charge.charged), points, cardNumber, common::cents(charge.charged), points, kMinPoints, kMaxPoints});
    if (changed == 0)
        throw SaleRefused("会员卡的余额或积分已经变化，请重新读卡！");
    // Read back inside the same transaction, so this is the balance after the charge even when
    // another sale changed it since the card was read.
    return common::cents(db.query(QStringLiteral("SELECT 余额 FROM mebrin WHERE RTRIM(卡号) = ? ORDER BY ")
                                      + db.dialect().storageOrder(),
                                  {cardNumber})
                             .value(0)
                             .toDouble());
}

void insertLine(platform::db::Connection &db, const CheckoutSale &sale, const QString &number, const SoldLine &line)
{
    // These ten values must stay in the order of the first ten columns of both INSERTs below. 打折
    // belongs to the whole sale and is repeated on its lines, as is 积分 on a card sale, so adding
    // either up over a receipt counts it once per line.
    const QVariantList shared = {common::isoDate(sale.businessDate), number, line.name, line.unit,
                                 common::goodsFigure(line.price), common::goodsFigure(line.quantity),
                                 common::roundedTo(line.rate, common::kRatePlaces), common::goodsFigure(line.amount),
                                 common::cents(sale.discount), paymentWord(sale.payment)};
    if (sale.payment == Payment::MemberCard) {
        db.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, "
                                  "卡号, 积分, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   shared + QVariantList{blockWithoutTrailingBlanks(sale.cardBlock), salePoints(sale.due), sale.operatorName});
    } else {
        db.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, "
                                  "操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   shared + QVariantList{sale.operatorName});
    }
}

// The line's stock and its stock-out row, whatever the payment. A product renamed or deleted
// while it sat in the basket still counts: its line stands in for the catalogue row.
void bookLineStock(platform::db::Connection &db, const CheckoutSale &sale, const QString &number, const SoldLine &line,
                   const QString &yearLabel)
{
    const std::optional<Product> product = productNamed(db, line.name);
    common::StockItem item;
    item.name = line.name;
    item.unit = product ? product->unit : line.unit;
    if (product) {
        item.category = product->category;
        item.productCode = product->code;
        item.packSize = product->packSize;
        item.brand = product->brand;
        item.listPrice = product->price;
    }
    // The quantity is negated because changeStock takes a change: selling 3 passes -3. The
    // movement row below keeps the positive 3, since its table column already says it went out.
    common::changeStock(db, item, -line.quantity, line.price);
    common::MovementRow row;
    row.date = sale.businessDate;
    row.number = number;
    row.category = item.category;
    row.productCode = item.productCode;
    row.name = line.name;
    row.unit = item.unit;
    // The catalogue price goes here while the amount is what was charged, so the two need not
    // multiply out: 2 at a catalogue price of 10 and a rate of 0.9 give 单价 10 and an amount of 18.
    row.unitPrice = product ? product->price : line.price;
    row.quantity = line.quantity;
    row.amount = line.amount;
    common::insertStockOutRow(db, yearLabel, row);
}

bool saleFiguresWithin(const CheckoutSale &sale)
{
    const common::NumberRange amount = common::kAmountRange;
    if (!amount.contains(sale.listTotal) || !amount.contains(sale.due) || !amount.contains(sale.tendered)
        || !amount.contains(sale.change) || !amount.contains(sale.discount))
        return false;
    // A rate has no range of its own but must be finite, since an infinity or NaN would otherwise
    // go on to the 折扣率 column.
    return std::all_of(sale.lines.begin(), sale.lines.end(), [&](const SoldLine &line) {
        return common::kQuantityRange.contains(line.quantity) && amount.contains(line.price)
            && amount.contains(line.amount) && std::isfinite(line.rate);
    });
}

} // namespace

// insertLine stores these words in 支付方式, so a changed spelling would no longer match the rows
// already written.
QString paymentWord(Payment payment)
{
    switch (payment) {
    case Payment::Cash: return QStringLiteral("现金");
    case Payment::BankCard: return QStringLiteral("银行卡");
    case Payment::MemberCard: return QStringLiteral("会员卡");
    case Payment::None: break;
    }
    return {};
}

// Truncation goes towards zero, so 0.99 earns nothing and -3.50 gives -3, not -4.
qint64 salePoints(double due) { return qint64(std::trunc(due)); }

CardCharge planCardCharge(const CardMember &member, double due)
{
    CardCharge c;
    // To the cent: 10 − 9.90 leaves 0.10 on the card, and a following 0.10 is covered.
    c.balanceBefore = common::cents(member.balance);
    const double owed = common::cents(due);
    // With 20 on the card and 25.80 due this is -5.80: the card pays its 20, 5.80 is left for
    // cash, and the points still grow by 25, counted on the full amount due.
    const double left = common::cents(c.balanceBefore - owed);
    c.covered = left >= 0;
    c.charged = c.covered ? owed : c.balanceBefore;
    c.cashDue = c.covered ? 0 : std::fabs(left);
    c.pointsAfter = member.points + salePoints(due);
    return c;
}

namespace {

// Stock rows are taken in name order, as every save takes them.
QList<const SoldLine *> linesByName(const QList<SoldLine> &lines)
{
    // The pointers refer into the caller's list, which must stay unchanged while they are in use.
    // Lines with the same name keep their basket order.
    QList<const SoldLine *> sorted;
    for (const SoldLine &line : lines)
        sorted.append(&line);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SoldLine *a, const SoldLine *b) { return a->name < b->name; });
    return sorted;
}

// One attempt at the whole sale, in the lock order: the year's table, the sale's number (its
// header), the member, the stock rows by name.
SettledSale writeSaleOnce(platform::db::Connection &db, const CheckoutSale &sale, const std::optional<CardCharge> &charge,
                          const QString &yearLabel)
{
    // A card sale dereferences charge below without a test; writeSale has already refused one that
    // comes without a plan.
    const bool card = sale.payment == Payment::MemberCard;
    // The first sale of a year before any stock-in starts the year as a stock-in would, so no
    // sale goes unrecorded; every later one finds the table by one look-up.
    common::ensureYearTable(db, yearLabel);
    SettledSale settled;
    const QString date = common::isoDate(sale.businessDate);
    // The number returned may differ from the one asked for, so the rows below use settled.number
    // and never sale.number.
    settled.number = claimReceiptNumber(db, sale.number,
                                        {date, common::goodsFigure(sale.listTotal), common::cents(sale.due),
                                         common::cents(sale.tendered), common::cents(sale.change),
                                         common::cents(sale.discount), sale.operatorName});
    if (card) {
        const double balance = chargeCard(db, sale, *charge);
        settled.cardBalanceAfter = balance;
        db.execute(QStringLiteral("INSERT INTO xfjr (日期, 卡号, 姓名, 单号, 金额, 现金, 卡余额, 操作员) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {date, sale.cardBlock, sale.memberName, settled.number, common::cents(charge->charged),
                    common::cents(charge->cashDue), balance, sale.operatorName});
    }
    for (const SoldLine &line : sale.lines)
        insertLine(db, sale, settled.number, line);
    // Receipt lines go in as the basket has them, but stock rows are locked by name: two counters
    // selling A and B in opposite orders would otherwise each wait for the row the other holds.
    for (const SoldLine *line : linesByName(sale.lines))
        bookLineStock(db, sale, settled.number, *line, yearLabel);
    return settled;
}

} // namespace

SettledSale writeSale(platform::db::Connection &db, const CheckoutSale &sale, const std::optional<CardCharge> &charge,
                      const QString &yearLabel)
{
    if (sale.payment == Payment::None || (sale.payment == Payment::MemberCard && !charge))
        throw SaleRefused("没有选择支付方式。");
    // A negative charge would pass the balance test and add money: 50 on the card and -5 due would
    // store 55.
    if (sale.payment == Payment::MemberCard && sale.due < 0)
        throw SaleRefused(kNegativeCardSale);
    if (!saleFiguresWithin(sale))
        throw SaleRefused(kTotalsOutOfRange);
    // The attempt may run more than once, so it builds its result afresh and changes nothing of
    // the caller's.
    return platform::db::runInTransaction(db, [&] { return writeSaleOnce(db, sale, charge, yearLabel); });
}

} // namespace tilvex
