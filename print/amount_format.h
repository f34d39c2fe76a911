#pragma once
// Amounts of the sum rows: fixed-point numbers with four decimals (units of 1/10000) and their
// texts in the number formats the page sets name.
#include <QString>
#include <optional>

namespace tillora {

// The amount a cell text holds: an empty text is 0; blanks around it, a sign, decimals,
// thousands separators and an exponent are taken; fractions beyond four places are rounded
// halves to even. Nothing for a text that is no number or an amount beyond ±922337203685477.
std::optional<qint64> ParseAmount(const QString &text, bool *overflow = nullptr);

// The plain decimal text: no thousands separator, no trailing zeros ("3456.5", "12", "-0.25").
QString PlainAmountText(qint64 units);

// The amount in a number format: digit placeholders 0 (always shown) and # (shown when
// needed), one decimal point, "," for thousands separators, "%" for per cent, literal text
// around the digits ("…" quoted or \-escaped), a second ";" section for negative amounts, and
// the named formats General Number, Fixed, Standard and Percent. Rounds halves away from zero.
// An empty format gives PlainAmountText. The format is only read, never handed to a formatter.
QString FormatAmount(qint64 units, const QString &format);

} // namespace tillora
