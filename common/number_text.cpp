#include "common/number_text.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace common {

QString numberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    QString text = QString::number(value, 'g', 15);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 → 1E+20, 1e-07 → 1E-07
        text[e] = QLatin1Char('E');
    }
    return text;
}

namespace {

// The value with 15 significant digits ("d.dddddddddddddde±xx" into out, its length), rounded as
// Qt's 'e' format rounds them: correctly, a half away from zero. std::to_chars is as correct
// and far quicker, but rounds a half to even; a value that may lie on a half (its 17 digits end
// in "50") goes the Qt way.
int scientific15(double value, char (&out)[40])
{
    auto r = std::to_chars(out, out + sizeof out, value, std::chars_format::scientific, 16);
    if (out[16] == '5' && out[17] == '0') {  // d.ddddddddddddddd50e±xx
        const QByteArray qt = QString::number(value, 'e', 14).toLatin1();
        std::copy(qt.begin(), qt.end(), out);
        return int(qt.size());
    }
    r = std::to_chars(out, out + sizeof out, value, std::chars_format::scientific, 14);
    return int(r.ptr - out);
}

} // namespace

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return numberText(value);
    // The 15 significant digits the user sees, as a digit string with the point after intDigits.
    // Worked on in a buffer on the stack: a list fills thousands of these cells.
    char sci[40];
    const int length = scientific15(std::fabs(value), sci);
    sci[length] = '\0';
    const int e = int(std::find(sci, sci + length, 'e') - sci);
    int intDigits = std::atoi(sci + e + 1) + 1;
    QVarLengthArray<char, 512> digits;
    if (intDigits <= 0) {
        digits.insert(digits.end(), qsizetype(1 - intDigits), '0');
        intDigits = 1;
    }
    digits.append(sci[0]);
    digits.append(sci + 2, e - 2);
    const int keep = intDigits + decimals;
    if (digits.size() <= keep)
        digits.insert(digits.end(), qsizetype(keep + 1 - digits.size()), '0');

    // digits[0, keep) are kept; one unit more at the last of them when the next is 5 or more,
    // carrying left, and a leading 1 when the carry runs out of digits.
    bool leadingOne = false;
    if (digits[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0)
            ++digits[i];
        else
            leadingOne = true;
    }
    QString result;
    result.reserve(keep + 3);
    bool nonZero = leadingOne;
    if (leadingOne)
        result.append(QLatin1Char('1'));
    int first = 0;
    if (!leadingOne)
        while (first + 1 < intDigits && digits[first] == '0')
            ++first;
    for (int i = first; i < intDigits; ++i) {
        result.append(QLatin1Char(digits[i]));
        nonZero = nonZero || digits[i] != '0';
    }
    if (decimals > 0) {
        result.append(QLatin1Char('.'));
        for (int i = intDigits; i < keep; ++i) {
            result.append(QLatin1Char(digits[i]));
            nonZero = nonZero || digits[i] != '0';
        }
    }
    if (value < 0 && nonZero)
        result.prepend(QLatin1Char('-'));
    return result;
}

qint64 roundHalfEven(double value)
{
    const double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    return static_cast<qint64>(r);
}

std::optional<qint16> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const qint64 r = roundHalfEven(value);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<qint16>(r);
}

namespace {
const QRegularExpression &numberPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*$"));
    return re;
}
} // namespace

std::optional<double> parseNumber(const QString &text)
{
    const auto m = numberPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumeric(const QString &text) { return parseNumber(text).has_value(); }

double leadingNumber(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace common
