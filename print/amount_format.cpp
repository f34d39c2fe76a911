/*
 * Reads amount texts into whole units of 1/10000 and writes such units as text. ParseAmount goes
 * through a double and rounds once; from there on the amount is an integer, and the output works
 * on its decimal digits, so formatting adds no floating-point error. FormatAmount resolves named
 * formats, chooses the section for the sign and passes it through parsePattern to formatWith,
 * while PlainAmountText serves an empty format and General Number.
 */
#include "print/amount_format.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace tillora {

namespace {

constexpr qint64 UnitsPerOne = 10000;

// A digit string with thousands separators every three digits from the right.
QString grouped(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // For "1234567" the remaining length is a multiple of three at positions 1 and 4, giving
        // "1,234,567"; position 0 is left out so that "123" gets no leading comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

struct NumberPattern {
    QString prefix, suffix;
    bool hasDigits = false;
    int minInteger = 0;    // '0' placeholders before the point
    int minDecimals = 0;   // '0' after the point
    int maxDecimals = 0;   // '0' and '#' after the point
    bool point = false;
    bool thousands = false;
    bool percent = false;
};

// Scans one section from left to right and never fails: a character without a role becomes literal
// text, such as a second point or a comma before the first placeholder. "#,##0.00" gives
// minInteger 1, two decimals at least and at most, and thousands set.
NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    bool afterPoint = false;
    bool afterDigits = false;  // literals from here on go after the number
    auto literal = [&](const QString &text) { (afterDigits ? p.suffix : p.prefix) += text; };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            p.hasDigits = afterDigits = true;
            if (afterPoint) {
                ++p.maxDecimals;
                // The last 0 decides the minimum, so "0.#0" always shows two decimals.
                if (c == QLatin1Char('0'))
                    p.minDecimals = p.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++p.minInteger;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = afterDigits = p.point = true;
        } else if (c == QLatin1Char(',') && p.hasDigits && !afterPoint) {
            p.thousands = true;
        } else if (c == QLatin1Char('%')) {
            p.percent = true;
            literal(QStringLiteral("%"));
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            // A quote left open takes the rest of the section, and the index at its end stops the
            // loop.
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(section.mid(++i, 1));
        } else {
            literal(QString(c));
        }
    }
    return p;
}

// A digit string plus one unit in its last place ("199" → "200", "99" → "100").
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

QString formatWith(const NumberPattern &p, qint64 units, bool showSign)
{
    // A section without placeholders, such as a quoted word, prints its literal text alone and
    // drops the amount.
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // The exact digits of the magnitude; per cent moves the point two places to the right.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    const int places = p.percent ? 2 : 4;
    // The padding leaves at least one digit before the point: 5 units become "00005", split into
    // "0" and "0005". For per cent, 1234 units split into "12" and "34", that is 12.34%.
    const QString digits = QString::number(magnitude).rightJustified(places + 1, QLatin1Char('0'));
    QString integer = digits.left(digits.size() - places);
    QString fraction = digits.right(places);
    if (fraction.size() > p.maxDecimals) {
        const bool up = fraction[p.maxDecimals] >= QLatin1Char('5');  // halves away from zero
        fraction.truncate(p.maxDecimals);
        if (up) {
            // Both parts are rounded as one digit string so that a carry can cross the point:
            // 19950 units with two decimals turn "199" into "200", which splits into "2" and "00".
            const QString sum = incremented(integer + fraction);
            integer = sum.left(sum.size() - fraction.size());
            fraction = sum.right(fraction.size());
        }
    }
    fraction = fraction.leftJustified(p.maxDecimals, QLatin1Char('0'));
    const auto isZero = [](QChar c) { return c == QLatin1Char('0'); };
    // Tested after rounding and before zeros are stripped, so that -4 units in "0.00" print "0.00"
    // without a minus sign.
    const bool zero = std::all_of(integer.begin(), integer.end(), isZero)
                      && std::all_of(fraction.begin(), fraction.end(), isZero);
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // The whole part may become empty here, and only '0' placeholders fill it again: 5000 units
    // print ".5" in "#.##" but "0.5" in "0.##".
    while (!integer.isEmpty() && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer.size() < p.minInteger)
        integer = integer.rightJustified(p.minInteger, QLatin1Char('0'));
    if (p.thousands)
        integer = grouped(integer);
    QString number = integer;
    if (p.point)
        number += QLatin1Char('.') + fraction;
    const QString sign = showSign && units < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + p.prefix + number + p.suffix;
}

} // namespace

// Both failures return nothing; overflow, when given, is true only for an amount out of range and
// tells it from a text that is no number.
std::optional<qint64> ParseAmount(const QString &text, bool *overflow)
{
    if (overflow)
        *overflow = false;
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Thousands separators may stand anywhere in the whole part, as the currency conversion allows.
    static const QRegularExpression grouping(QStringLiteral("^([+-]?[0-9,]*[0-9][0-9,]*)(.*)$"));
    const auto m = grouping.match(t);
    // Commas are removed only from the leading whole part: "1,234.5" is split into "1,234" and
    // ".5" and read as "1234.5". A comma after the point is left for parseNumber to judge.
    if (m.hasMatch())
        t = m.captured(1).remove(QLatin1Char(',')) + m.captured(2);
    const std::optional<double> number = common::parseNumber(t);
    if (!number)
        return std::nullopt;
    const double scaled = *number * UnitsPerOne;
    // The limit is 2^63, the first value a qint64 cannot hold. The negated comparison also turns
    // away NaN, which a plain >= would let through.
    if (!(std::fabs(scaled) < 9.2233720368547758e18)) {
        if (overflow)
            *overflow = true;
        return std::nullopt;
    }
    return common::roundHalfEven(scaled);
}

QString PlainAmountText(qint64 units)
{
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude has no
    // signed counterpart.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    QString fraction = QString::number(magnitude % UnitsPerOne).rightJustified(4, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = QString::number(magnitude / UnitsPerOne);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return units < 0 ? QLatin1Char('-') + text : text;
}

QString FormatAmount(qint64 units, const QString &format)
{
    const QString named = format.trimmed().toLower();
    if (format.isEmpty() || named == QLatin1String("general number"))
        return PlainAmountText(units);
    if (named == QLatin1String("fixed"))
        return FormatAmount(units, QStringLiteral("0.00"));
    if (named == QLatin1String("standard"))
        return FormatAmount(units, QStringLiteral("#,##0.00"));
    if (named == QLatin1String("percent"))
        return FormatAmount(units, QStringLiteral("0.00%"));

    const QStringList sections = format.split(QLatin1Char(';'));
    // A negative section gets no automatic minus sign, so its own text must mark the amount:
    // -125000 units in "0.00;(0.00)" print "(12.50)". With that section absent or empty, the first
    // one is used with a minus sign.
    if (units < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatWith(parsePattern(sections[1]), units, false);
    return formatWith(parsePattern(sections[0]), units, true);
}

} // namespace tillora
