#pragma once
// The places every stored figure keeps, and the rounding to them: money to the cent, goods
// figures (prices, quantities and their amounts) to three places as the movement tables keep
// them, discount rates to four. A figure is rounded here before it is written or compared, so
// both engines store the same decimal and no binary residue is ever stored or shown.
namespace common {

inline constexpr int kMoneyPlaces = 2;
inline constexpr int kGoodsPlaces = 3;
inline constexpr int kRatePlaces = 4;

// The value rounded to `places` decimals half away from zero, on the digits the user sees
// (fixedText): 10 - 9.9 gives 0.1, 1.005 gives 1.01.
double roundedTo(double value, int places);
inline double cents(double value) { return roundedTo(value, kMoneyPlaces); }
inline double goodsFigure(double value) { return roundedTo(value, kGoodsPlaces); }

} // namespace common
