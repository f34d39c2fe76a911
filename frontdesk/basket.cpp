/*
 * Finds products and keeps the lines of a sale in a list view. A search or a look-up by exact name
 * yields a Product, basketCells turns it into cell texts, and enterIntoBasket puts those into the
 * basket. From then on the cells themselves are the data: quantity changes, amounts and totals
 * parse their numbers back out of the text. Search results and basket share one column layout, so
 * the headers, the column constants and the order of basketCells must change together.
 */
#include "frontdesk/basket.h"

#include <QColor>
#include <QTreeWidgetItem>

#include "common/exact_figures.h"
#include "common/number_bounds.h"
#include "common/number_text.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"

namespace tilvex {

using common::numberText;

namespace {

const QString kProductColumns = QStringLiteral("SELECT 品名, 商品类别, 编码, 规格, 品牌, 单位, 单价, 折扣率 FROM spzl");

// A missing rate is no discount.
double rateOf(const QVariant &rate) { return rate.isValid() ? rate.toDouble() : 1; }

// Reads the row the recordset stands on by column name, so the caller checks eof() first and
// kProductColumns must select each name used here.
Product productOf(const platform::db::Recordset &row)
{
    Product p;
    p.name = row.value(QStringLiteral("品名")).toString();
    p.category = row.value(QStringLiteral("商品类别")).toString();
    p.code = row.value(QStringLiteral("编码")).toString();
    p.packSize = row.value(QStringLiteral("规格")).toString();
    p.brand = row.value(QStringLiteral("品牌")).toString();
    p.unit = row.value(QStringLiteral("单位")).toString();
    p.price = row.value(QStringLiteral("单价")).toDouble();
    p.rate = rateOf(row.value(QStringLiteral("折扣率")));
    return p;
}

// A row of the search, whose columns are these.
enum HitField { HitName, HitUnit, HitPrice, HitRate };
// Fills only what a result row shows; category, code, pack size and brand stay empty. HitField
// follows the SELECT order in searchProducts, since cells are read by position.
Product hitAt(const platform::db::Recordset &hits, int row)
{
    Product p;
    p.name = hits.valueAt(row, HitName).toString();
    p.unit = hits.valueAt(row, HitUnit).toString();
    p.price = hits.valueAt(row, HitPrice).toDouble();
    p.rate = rateOf(hits.valueAt(row, HitRate));
    return p;
}

QTreeWidgetItem *lineAt(platform::ui::ListView &list, int row)
{
    return row >= 0 && row < list.listItemCount() ? list.topLevelItem(row) : nullptr;
}

// A line's amount to the three places the sale stores it at: the amount due is the sum of the
// stored amounts, so a return of the line refunds to the cent what the sale charged for it.
double lineAmount(double price, double quantity, double rate) { return common::goodsFigure(price * quantity * rate); }

// Recomputes from the cell texts, so it runs after a quantity is written. A cell that holds no
// number counts as 0 and makes the amount 0.
void computeAmount(QTreeWidgetItem *line)
{
    const double amount = lineAmount(common::parseNumber(line->text(PriceColumn)).value_or(0),
                                     common::parseNumber(line->text(QuantityColumn)).value_or(0),
                                     common::parseNumber(line->text(RateColumn)).value_or(0));
    line->setText(AmountColumn, numberText(amount));
}

// A template because the two list classes are served by the same calls.
template <class List>
void addBasketColumns(List &list)
{
    const double w = list.widthTwips();
    list.clearColumnHeaders();
    list.addColumnHeader(QStringLiteral("序号"), w / 10);
    list.addColumnHeader(QStringLiteral("商品名称"), w / 5);
    list.addColumnHeader(QStringLiteral("单位"), w / 7);
    list.addColumnHeader(QStringLiteral("商品单价"), w / 7);
    list.addColumnHeader(QStringLiteral("商品数量"), w / 5);
    list.addColumnHeader(QStringLiteral("金额"), w / 5);
    list.addColumnHeader(QStringLiteral("折扣率"), w / 5);
}

} // namespace

void setBasketColumns(platform::ui::ListView &list) { addBasketColumns(list); }
void setBasketColumns(platform::ui::HitList &list) { addBasketColumns(list); }

// Fetches one row more than may be shown, which is how listSearchHits learns that there were too
// many hits. The pattern is bound once for each of the four search columns.
platform::db::Recordset searchProducts(platform::db::Connection &db, const QString &typed)
{
    const QString pattern = platform::db::Dialect::likePrefixPattern(typed);
    return db.query(QStringLiteral("SELECT 品名, 单位, 单价, 折扣率 FROM spzl WHERE ")
                        + db.dialect().anyColumnPrefix(QStringLiteral("spzl"), QStringLiteral("id"),
                                                       common::schema::productSearchColumns())
                        + QStringLiteral(" ORDER BY id LIMIT ") + QString::number(kMaxSearchHits + 1),
                    {pattern, pattern, pattern, pattern});
}

std::optional<Product> productNamed(platform::db::Connection &db, const QString &name)
{
    auto rows = db.query(kProductColumns + QStringLiteral(" WHERE 品名 = ? ORDER BY id"), {name});
    if (rows.eof())
        return std::nullopt;
    return productOf(rows);
}

void listSearchHits(platform::ui::HitList &results, const platform::db::Recordset &hits)
{
    const int shown = std::min(hits.recordCount(), kMaxSearchHits);
    // The lambda holds its own recordset, so it does not depend on the caller's. basketCells has
    // no number cell, hence column - 1.
    results.setRows(shown, [hits](int row, int column) {
        return column == NumberColumn ? QString::number(row + 1) : basketCells(hitAt(hits, row), AmountText::Plain).value(column - 1);
    });
    // The last hit is picked only when the list is complete; with the extra row present, nothing
    // is picked.
    if (shown > 0 && hits.recordCount() <= kMaxSearchHits)
        results.pickRow(shown - 1, QColor(0, 0, 255));
}

// One piece of the product. With price 2.5 and rate 0.85, Plain gives "2.125" and the other form
// "2.13".
QStringList basketCells(const Product &product, AmountText amount)
{
    return {product.name,
            product.unit,
            numberText(product.price),
            QStringLiteral("1"),
            amount == AmountText::Plain ? numberText(lineAmount(product.price, 1, product.rate))
                                        : common::moneyText(product.price * product.rate),
            numberText(product.rate)};
}

// A name already in the basket gets one more piece and keeps its own price and rate; the other
// cells passed in are ignored. At price 10 and rate 0.9, quantity 2 becomes 3 and the amount 27.
// Returns the row of the line.
int enterIntoBasket(platform::ui::ListView &basket, const QStringList &cells)
{
    for (int row = 0; row < basket.listItemCount(); ++row) {
        QTreeWidgetItem *line = basket.topLevelItem(row);
        if (line->text(NameColumn) != cells.value(0))
            continue;
        line->setText(QuantityColumn, numberText(common::parseNumber(line->text(QuantityColumn)).value_or(0) + 1));
        computeAmount(line);
        return row;
    }
    QTreeWidgetItem *added = basket.addListItem(QString::number(basket.listItemCount() + 1), cells);
    basket.setCurrentItem(added);
    return basket.listItemCount() - 1;
}

bool setLineQuantity(platform::ui::ListView &basket, int row, double quantity)
{
    QTreeWidgetItem *line = lineAt(basket, row);
    if (!line)
        return false;
    // The amount is tested before anything is written, so a refused quantity leaves the line as it
    // was.
    const double amount = lineAmount(common::parseNumber(line->text(PriceColumn)).value_or(0), quantity,
                                     common::parseNumber(line->text(RateColumn)).value_or(0));
    if (!common::kAmountRange.contains(amount))
        return false;
    line->setText(QuantityColumn, numberText(quantity));
    computeAmount(line);
    return true;
}

// Taking lines only from the end keeps the numbers in the first column without gaps.
bool removeLastLine(platform::ui::ListView &basket)
{
    if (basket.listItemCount() == 0)
        return false;
    QTreeWidgetItem *line = basket.topLevelItem(basket.listItemCount() - 1);
    // Asked before the delete, after which the pointer is no longer valid.
    const bool picked = line == basket.currentItem() || line->isSelected();
    delete basket.takeTopLevelItem(basket.listItemCount() - 1);
    // The view would make a neighbour current, a line nobody picked.
    if (picked) {
        basket.clearSelection();
        basket.setCurrentItem(nullptr);
    }
    return true;
}

// total adds the amounts after discount, listTotal price times quantity without it: 3 pieces at 10
// with rate 0.9 add 27 and 30. An empty basket adds nothing to either.
BasketTotals basketTotals(const platform::ui::ListView &basket)
{
    BasketTotals totals;
    for (int row = 0; row < basket.listItemCount(); ++row) {
        totals.total += cellNumber(basket, row, AmountColumn);
        totals.listTotal += cellNumber(basket, row, PriceColumn) * cellNumber(basket, row, QuantityColumn);
    }
    return totals;
}

double cellNumber(const platform::ui::ListView &list, int row, int column)
{
    return common::parseNumber(list.cellText(row, column)).value_or(0);
}

} // namespace tilvex
