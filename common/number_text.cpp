#include "common/number_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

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

// The value with 15 significant digits, rounded as Qt's 'e' format rounds them: correctly, a
// half away from zero. std::to_chars is as correct and far quicker, but rounds a half to even;
// a value that may lie on a half (its 17 digits end in "50") goes the Qt way.
std::string scientific15(double value)
{
    char buffer[40];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    if (buffer[16] == '5' && buffer[17] == '0')  // d.ddddddddddddddd50e±xx
        return QString::number(value, 'e', 14).toStdString();
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    return std::string(buffer, r.ptr);
}

} // namespace

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return numberText(value);
    // The 15 significant digits the user sees, as a digit string with the point after intDigits.
    // Worked on in a byte buffer: a list fills thousands of these cells.
    const std::string sci = scientific15(std::fabs(value));  // d.dddddddddddddde±xx
    const size_t e = sci.find('e');
    std::string digits;
    digits.reserve(size_t(32 + std::max(decimals, 0)));
    digits.push_back(sci[0]);
    digits.append(sci, 2, e - 2);
    int intDigits = std::atoi(sci.c_str() + e + 1) + 1;
    if (intDigits <= 0) {
        digits.insert(0, size_t(1 - intDigits), '0');
        intDigits = 1;
    }
    const int keep = intDigits + decimals;
    if (int(digits.size()) <= keep)
        digits.append(size_t(keep + 1 - int(digits.size())), '0');

    std::string kept = digits.substr(0, size_t(keep));
    if (digits[size_t(keep)] >= '5') {
        // One unit more at the last kept digit, carrying left; may grow by one digit.
        int i = keep - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i >= 0) {
            ++kept[size_t(i)];
        } else {
            kept.insert(kept.begin(), '1');
            ++intDigits;
        }
    }
    size_t first = 0;
    while (first + 1 < size_t(intDigits) && kept[first] == '0')
        ++first;
    std::string result = kept.substr(first, size_t(intDigits) - first);
    if (decimals > 0)
        result += '.' + kept.substr(size_t(intDigits));
    const bool isZero = result.find_first_of("123456789") == std::string::npos;
    if (value < 0 && !isZero)
        result.insert(result.begin(), '-');
    return QString::fromLatin1(result.data(), qsizetype(result.size()));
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
