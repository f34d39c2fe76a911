#pragma once
// Number texts as every window shows them: the plain decimal text (at most 15 significant
// digits, '.' as separator), fixed formats such as "0.00" rounded half away from zero on that
// text, and the integer conversions with banker's rounding.
#include <QString>
#include <optional>

namespace common {

// Plain text of a number with at most 15 significant digits: 0.1*3 gives "0.3", 12.5 gives
// "12.5", 1e20 gives "1E+20".
QString numberText(double value);

// The number rounded to `decimals` places half away from zero, working on numberText() so that
// 2.675 gives "2.68" and 1.005 gives "1.01"; always shows `decimals` places ("0.00" format).
QString fixedText(double value, int decimals);
inline QString moneyText(double value) { return fixedText(value, 2); }

// Integer conversion rounding halves to even (2.5 → 2, 3.5 → 4).
qint64 roundHalfEven(double value);
// 16-bit conversion: nothing when the rounded value leaves -32768..32767.
std::optional<qint16> toInt16(double value);

// A text that is a number as a whole (surrounding blanks allowed, sign, decimals, exponent).
bool isNumeric(const QString &text);
// The number a text starts with, 0 when it starts with none ("12a" → 12, "abc" → 0).
double leadingNumber(const QString &text);
// The number a whole text holds, or nothing.
std::optional<double> parseNumber(const QString &text);

} // namespace common
