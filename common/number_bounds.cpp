#include "common/number_bounds.h"

#include <algorithm>

namespace common {

namespace {

// The places a number text is written with, its trailing zeros aside: "100.50" has 1,
// "1.5e-1" has 2, "1e2" has none. A double cannot tell: 100.000000000000001 is 100 to it.
qint64 writtenPlaces(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    qint64 exponent = 0;
    if (e >= 0) {
        bool ok = false;
        exponent = t.mid(e + 1).toLongLong(&ok);
        if (!ok)
            return std::numeric_limits<int>::max();
    }
    const QString mantissa = t.left(e >= 0 ? e : t.size());
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    qsizetype fraction = point < 0 ? 0 : mantissa.size() - point - 1;
    while (fraction > 0 && mantissa[point + fraction] == QLatin1Char('0'))
        --fraction;
    return std::max<qint64>(0, fraction - exponent);
}

} // namespace

TypedFigure readFigure(const QString &text, const Figure &figure)
{
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return {0, FigureFault::NotNumber};
    if (!figure.range.contains(*number))
        return {0, FigureFault::OutOfRange};
    if (figure.rule == Figure::AsTyped)
        return {*number};
    if (figure.rule == Figure::Exact && writtenPlaces(text) > figure.places)
        return {0, FigureFault::TooManyPlaces};
    const double rounded = roundedTo(*number, figure.places);
    if (rounded == 0 && *number != 0)
        return {0, FigureFault::RoundsToZero};
    return {rounded};
}

QString figureRefusal(const Figure &figure, const QString &text, FigureFault fault)
{
    static const char16_t *const kPlaces[] = {u"零", u"一", u"两", u"三", u"四"};
    const QString name = QString::fromUtf16(figure.name);
    const QString places = figure.places < 5 ? QString::fromUtf16(kPlaces[figure.places]) : QString::number(figure.places);
    const QString kind = figure.places == 0 && figure.rule == Figure::Exact ? QStringLiteral("整数") : QStringLiteral("数字");
    switch (fault) {
    case FigureFault::None:
        return {};
    case FigureFault::NotNumber:
        return QStringLiteral("%1必须是%2，请重新输入！").arg(name, kind);
    case FigureFault::OutOfRange:
        return QStringLiteral("%1必须是 %2 到 %3 之间的%4，请重新输入！")
            .arg(name, numberText(figure.range.low), numberText(figure.range.high), kind);
    case FigureFault::TooManyPlaces:
        return figure.places == 0 ? QStringLiteral("%1必须是整数，请重新输入！").arg(name)
                                  : QStringLiteral("%1最多只能有%2位小数，请重新输入！").arg(name, places);
    case FigureFault::RoundsToZero:
        return QStringLiteral("%1只保留%2位小数，%3 会记为 0，请重新输入！").arg(name, places, text.trimmed());
    }
    return {};
}

} // namespace common
