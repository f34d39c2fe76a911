#pragma once
// The figures a typed value may take. Every number column keeps 15 significant digits at most
// (the yearly tables are numeric(18,3)), money exact to the cent and quantities to three places:
// the largest price times the largest quantity still fits an amount, so a line amount, a total
// or a balance never overflows what its column holds.
#include <QString>
#include <cmath>
#include <limits>
#include <optional>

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

// The number a whole text holds when the range contains it; nothing otherwise.
inline std::optional<double> numberWithin(const QString &text, NumberRange range)
{
    const std::optional<double> number = parseNumber(text);
    if (!number || !range.contains(*number))
        return std::nullopt;
    return number;
}

// Names, codes, units and categories are copied into the yearly tables' varchar(50) columns.
inline constexpr int kCatalogueTextLength = 50;

} // namespace common
