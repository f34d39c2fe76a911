#pragma once
// The checkout's basket and its product search. The basket is the list ListView1, one line per
// product, every value held as text: 序号, 商品名称, 单位, 商品单价, 商品数量, 金额 (after the line's
// discount rate), 折扣率. The search lists its hits in ListView2 with the same columns.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/recordset.h"

namespace platform::db {
class Connection;
}
namespace platform::ui {
class HitList;
class ListView;
}

namespace tilvex {

enum BasketColumn { NumberColumn = 0, NameColumn, UnitColumn, PriceColumn, QuantityColumn, AmountColumn, RateColumn };

// The columns at 1/10, 1/5, 1/7, 1/7, 1/5, 1/5 and 1/5 of the list's width.
void setBasketColumns(platform::ui::ListView &list);
void setBasketColumns(platform::ui::HitList &list);

// A product of spzl as the checkout uses it.
struct Product {
    QString name;  // 品名
    QString category;
    QString code;
    QString packSize;
    QString brand;
    QString unit;
    double price = 0;  // 单价, the list price
    double rate = 1;   // 折扣率, the multiplier of the price
};

// At most this many hits are listed.
inline constexpr int kMaxSearchHits = 32767;

// Products whose name, code, short code or bar code begins with the typed text (ASCII letters in
// any case), in the order they were entered: their 品名, 单位, 单价 and 折扣率. At most
// kMaxSearchHits + 1, so a caller can tell that the list was cut.
platform::db::Recordset searchProducts(platform::db::Connection &db, const QString &typed);
// The product of that name, the first entered when several share it.
std::optional<Product> productNamed(platform::db::Connection &db, const QString &name);

// Lists the hits, numbered from 1: 商品数量 1, 金额 price × rate, each line's text made when it is
// shown. The last line is selected and blue, unless the hits were cut at kMaxSearchHits.
void listSearchHits(platform::ui::HitList &results, const platform::db::Recordset &hits);

// The six columns after 序号 of a product entering the basket; the amount as plain text (a search
// hit) or formatted "0.00" (a pick from the category tree).
enum class AmountText { Plain, Money };
QStringList basketCells(const Product &product, AmountText amount);

// Enters a product: a line of the same name (exact comparison) gains 1 in quantity and its amount
// is recomputed, both as plain text; otherwise a line is added at the end and selected. The row
// of the line entered.
int enterIntoBasket(platform::ui::ListView &basket, const QStringList &cells);

// Sets a line's quantity, a figure as common::kQuantityFigure reads it, and recomputes its amount
// (plain text). False, and nothing changed, when the row is no line or the line's amount would
// leave kAmountRange.
bool setLineQuantity(platform::ui::ListView &basket, int row, double quantity);

// Removes the last line; false for an empty basket.
bool removeLastLine(platform::ui::ListView &basket);

struct BasketTotals {
    double total = 0;      // Σ 金额: 应收
    double listTotal = 0;  // Σ 商品单价 × 商品数量: 合计
};
BasketTotals basketTotals(const platform::ui::ListView &basket);

// A basket cell as a number (0 for a text that is none).
double cellNumber(const platform::ui::ListView &list, int row, int column);

} // namespace tilvex
