/*
 * Formats dates as serials, labels and stored texts, and checks year labels before they serve as
 * table names. The label functions build on one another, so year and month labels share the same
 * four-digit year.
 */
#include "common/date_labels.h"

#include <QRegularExpression>

namespace common {

QString dateTimeSerial(const QDateTime &at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // The length varies, so text order is not time order: 2014-10-1 gives "2014101", which sorts
    // before "201492" of 2014-9-2.
    return QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day())
         + QString::number(t.hour()) + t.toString(QStringLiteral("mmss"));
}

// Padding keeps the label at four digits, as isYearLabel demands: 987 gives "0987年".
QString yearLabel(int year) { return QString::number(year).rightJustified(4, QLatin1Char('0')) + u"年"; }
QString yearLabel(const QDate &date) { return yearLabel(date.year()); }

QString monthLabel(const QDate &date)
{
    return yearLabel(date) + QString::number(date.month()).rightJustified(2, QLatin1Char('0')) + u"月";
}

bool isYearLabel(const QString &text)
{
    // Anchored whole: "$" alone would also pass a label followed by a line break.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}年")));
    return re.match(text).hasMatch();
}

QString isoDate(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString isoDateTime(const QDateTime &at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString shortDate(const QDate &date)
{
    // An invalid date gives empty text here.
    if (!date.isValid() || date.year() < 1)
        return date.toString(QStringLiteral("yyyy-M-d"));
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + QString::number(date.month())
        + QLatin1Char('-') + QString::number(date.day());
}

} // namespace common
