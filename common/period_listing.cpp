#include "common/period_listing.h"

#include <QRegularExpression>

#include "common/date_labels.h"
#include "common/number_text.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace common {

namespace {

QString selectFrom(const QString &table, const QStringList &columns)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
}

// The order the rows were written in: by the table's key where it has one, since an update
// (a return marking its sale's lines) moves a row on PostgreSQL.
QString storedOrder(platform::db::Connection &connection, const QString &table)
{
    for (const platform::db::TableDef &t : schema::qndata().tables)
        if (t.name == table && !t.keyColumn().isEmpty())
            return QStringLiteral(" ORDER BY 日期, ") + t.keyColumn();
    return QStringLiteral(" ORDER BY 日期, ") + connection.dialect().storageOrder();
}

} // namespace

DateRange daysRange(const QDate &first, const QDate &last)
{
    return {isoDate(first), isoDate(last.addDays(1))};
}

DateRange monthRange(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {isoDate(first), isoDate(first.addMonths(1))};
}

platform::db::Recordset rowsInRange(platform::db::Connection &connection, const QString &table,
                                    const QStringList &columns, const DateRange &range)
{
    return connection.query(selectFrom(table, columns) + QStringLiteral(" WHERE 日期 >= ? AND 日期 < ?")
                                + storedOrder(connection, table),
                            {range.from, range.until});
}

std::optional<QString> wholeNumberDigits(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString trimmed = typed.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    qsizetype zeros = 0;
    while (zeros < trimmed.size() && trimmed[zeros] == u'0')
        ++zeros;
    return trimmed.mid(zeros);
}

std::optional<platform::db::Recordset> rowsWithNumber(platform::db::Connection &connection, const QString &table,
                                                      const QStringList &columns, const QString &column,
                                                      const QString &typed)
{
    const auto number = wholeNumberDigits(typed);
    if (!number)
        return std::nullopt;
    // The stored text read as a number: blanks around it and leading zeros do not count.
    return connection.query(selectFrom(table, columns) + QStringLiteral(" WHERE ltrim(trim(") + column
                                + QStringLiteral("), '0') = ?") + storedOrder(connection, table),
                            {*number});
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return numberText(value.toDouble());
    return value.toString();
}

QString dateText(const QVariant &value)
{
    const QString stored = valueText(value);
    const QDateTime at = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (at.isValid())
        return shortDate(at.date()) + at.toString(QStringLiteral(" H:mm:ss"));
    const QDate day = QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? shortDate(day) : stored;
}

} // namespace common
