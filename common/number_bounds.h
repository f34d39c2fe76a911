#pragma once
// The figures a typed value may take. Every number column keeps 15 significant digits at most
// (the yearly tables are numeric(18,3)), money exact to the cent and quantities to three places:
// the largest price times the largest quantity still fits an amount, so a line amount, a total
// or a balance never overflows what its column holds.
#include <QString>
#include <cmath>
#include <limits>
#include <optional>

#include "common/exact_figures.h"
#include "common/number_text.h"

namespace common {

struct NumberRange {
    double low;
    double high;
    bool contains(double value) const { return std::isfinite(value) && value >= low && value <= high; }
};

inline constexpr double kMaxAmount = 9999999999999.99;  // below 10^13
inline constexpr NumberRange kAnyNumber{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
inline constexpr NumberRange kPriceRange{0, 9999999.99};             // 单价
inline constexpr NumberRange kQuantityRange{-999999.999, 999999.999};  // 数量; a negative one corrects
inline constexpr NumberRange kAmountRange{-kMaxAmount, kMaxAmount};    // 金额, totals, 实收
inline constexpr NumberRange kRateRange{0, 1};                        // 折扣率, a multiplier of the price
inline constexpr NumberRange kTopUpRange{-1000000, 1000000};          // one top-up or correction
inline constexpr NumberRange kBalanceRange{0, kMaxAmount};            // 余额 after a top-up
inline constexpr NumberRange kGiftStockRange{0, std::numeric_limits<qint32>::max()};
inline constexpr NumberRange kGiftPointsRange{0, std::numeric_limits<qint16>::max()};  // a member's points are 16-bit

// What an entry box takes: the range, and the places its figure keeps. Money takes no more
// places than it has: 100.005 is refused, never rounded to a cent the user did not type. A
// quantity is kept to its three places, but a figure is never rounded to 0.
struct Figure {
    enum Places {
        Exact,    // more places are refused; 0 places: a whole number
        Rounded,  // rounded to the places, unless that leaves 0 of a figure that is not 0
        AsTyped,
    };
    const char16_t *name;  // as the box's messages name it
    NumberRange range;
    int places;
    Places rule;
};

inline constexpr Figure kTopUpFigure{u"充值金额", kTopUpRange, kMoneyPlaces, Figure::Exact};
inline constexpr Figure kTenderedFigure{u"实收金额", kAmountRange, kMoneyPlaces, Figure::Exact};
inline constexpr Figure kPriceFigure{u"单价", kPriceRange, kMoneyPlaces, Figure::Exact};
inline constexpr Figure kQuantityFigure{u"数量", kQuantityRange, kGoodsPlaces, Figure::Rounded};
inline constexpr Figure kRateFigure{u"折扣率", kRateRange, kRatePlaces, Figure::Exact};
inline constexpr Figure kAmountFigure{u"金额", kAmountRange, kGoodsPlaces, Figure::AsTyped};
inline constexpr Figure kGiftStockFigure{u"数量", kGiftStockRange, 0, Figure::Exact};
inline constexpr Figure kGiftPointsFigure{u"积分", kGiftPointsRange, 0, Figure::Exact};
inline constexpr Figure kAnyFigure{u"", kAnyNumber, 0, Figure::AsTyped};

enum class FigureFault { None, NotNumber, OutOfRange, TooManyPlaces, RoundsToZero };

struct TypedFigure {
    double value = 0;  // as it is stored
    FigureFault fault = FigureFault::None;
    explicit operator bool() const { return fault == FigureFault::None; }
};

// The figure a typed text gives the box, or why the box refuses it.
TypedFigure readFigure(const QString &text, const Figure &figure);
// What the user is told of a refused text, e.g. "充值金额最多只能有两位小数，请重新输入！".
QString figureRefusal(const Figure &figure, const QString &text, FigureFault fault);

// Names, codes, units and categories are copied into the yearly tables' varchar(50) columns.
inline constexpr int kCatalogueTextLength = 50;

} // namespace common
