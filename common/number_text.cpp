#include "common/number_text.h"

#include <QRegularExpression>
#include <cmath>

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

// Adds one unit at the last digit of a digit string, carrying left; may grow by one digit.
QString incrementDigits(QString digits)
{
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

} // namespace

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return numberText(value);
    // The 15 significant digits the user sees, as a digit string with the point after intDigits.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±xx
    QString digits = sci.left(1) + sci.mid(2, 14);
    int intDigits = sci.mid(sci.indexOf(QLatin1Char('e')) + 1).toInt() + 1;
    if (intDigits <= 0) {
        digits.prepend(QString(1 - intDigits, QLatin1Char('0')));
        intDigits = 1;
    }
    const int keep = intDigits + decimals;
    if (digits.size() <= keep)
        digits.append(QString(keep + 1 - digits.size(), QLatin1Char('0')));

    QString kept = digits.left(keep);
    if (digits[keep] >= QLatin1Char('5')) {
        kept = incrementDigits(kept);
        if (kept.size() > keep)
            ++intDigits;
    }
    QString result = kept.left(intDigits);
    while (result.size() > 1 && result.startsWith(QLatin1Char('0')))
        result.remove(0, 1);
    if (decimals > 0)
        result += QLatin1Char('.') + kept.mid(intDigits);
    const bool isZero = !result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value < 0 && !isZero)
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
