/*
 * Builds the SELECT texts for rows of a period or with a typed number, runs them, and turns stored
 * values into cell texts. Each query comes in two forms, one returning a Recordset and one feeding
 * a row handler; both take their SQL from the same helper, so they give the same rows in the same
 * order. Typed numbers pass through wholeNumberDigits() first, and cell dates through valueText().
 */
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
    // A table that the schema does not list, or lists without a key column, falls back to the
    // dialect's storage order.
    for (const platform::db::TableDef &t : schema::qndata().tables)
        if (t.name == table && !t.keyColumn().isEmpty())
            return QStringLiteral(" ORDER BY 日期, ") + t.keyColumn();
    return QStringLiteral(" ORDER BY 日期, ") + connection.dialect().storageOrder();
}

QString inRangeSelect(platform::db::Connection &connection, const QString &table, const QStringList &columns)
{
    // The two placeholders are bound in this order, from and then until. Dates are compared as
    // texts, so a time stored after the last day's date still sorts below until.
    return selectFrom(table, columns) + QStringLiteral(" WHERE 日期 >= ? AND 日期 < ?") + storedOrder(connection, table);
}

// The stored text read as a number: blanks around it and leading zeros do not count.
QString withNumberSelect(platform::db::Connection &connection, const QString &table, const QStringList &columns,
                         const QString &column)
{
    // Strips the column as wholeNumberDigits() strips the typed text; both sides must change
    // together. Table and column names are spliced in, only the number is bound.
    return selectFrom(table, columns) + QStringLiteral(" WHERE ltrim(trim(") + column + QStringLiteral("), '0') = ?")
        + storedOrder(connection, table);
}

} // namespace

DateRange daysRange(const QDate &first, const QDate &last)
{
    // For 3 to 5 March, until is 6 March, which takes in the whole of the 5th. With last on the
    // 2nd, until equals from and no row fits.
    return {isoDate(first), isoDate(last.addDays(1))};
}

DateRange monthRange(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    // Counting from the 1st avoids the clamping of month ends, and December runs on into January
    // of the next year.
    return {isoDate(first), isoDate(first.addMonths(1))};
}

platform::db::Recordset rowsInRange(platform::db::Connection &connection, const QString &table,
                                    const QStringList &columns, const DateRange &range)
{
    return connection.query(inRangeSelect(connection, table, columns), {range.from, range.until});
}

void forEachRowInRange(platform::db::Connection &connection, const QString &table, const QStringList &columns,
                       const DateRange &range, const RowHandler &row)
{
    connection.forEachRow(inRangeSelect(connection, table, columns), {range.from, range.until}, row);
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
    // "0012" skips two zeros and leaves "12". "000" leaves an empty text, which is still a value
    // and not the nullopt of a non-number. Staying text, a long number cannot overflow.
    return trimmed.mid(zeros);
}

std::optional<platform::db::Recordset> rowsWithNumber(platform::db::Connection &connection, const QString &table,
                                                      const QStringList &columns, const QString &column,
                                                      const QString &typed)
{
    const auto number = wholeNumberDigits(typed);
    // No query runs here, so a caller can tell unusable input from a number that found no rows.
    if (!number)
        return std::nullopt;
    return connection.query(withNumberSelect(connection, table, columns, column), {*number});
}

bool forEachRowWithNumber(platform::db::Connection &connection, const QString &table, const QStringList &columns,
                          const QString &column, const QString &typed, const RowHandler &row)
{
    const auto number = wholeNumberDigits(typed);
    if (!number)
        return false;
    connection.forEachRow(withNumberSelect(connection, table, columns, column), {*number}, row);
    return true;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // QVariant's own text would show binary residue: 0.1 + 0.2 reads "0.3" through numberText(),
    // not "0.30000000000000004".
    if (value.typeId() == QMetaType::Double)
        return numberText(value.toDouble());
    return value.toString();
}

namespace {

// The number of `count` ASCII digits at `at`, or -1.
int digitsAt(const QString &text, qsizetype at, int count)
{
    // The caller must make sure that at + count lies within the text; there is no length check
    // here.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

// Read by hand: a list fills thousands of these cells, and parsing with a format goes through
// the local time zone for each one.
QString dateText(const QVariant &value)
{
    const QString stored = valueText(value);
    const qsizetype n = stored.size();
    // The lengths of "2014-03-05" and "2014-03-05 08:05:09". Testing them first keeps every fixed
    // position below inside the text; a NULL, empty by now, returns here.
    if ((n != 10 && n != 19) || stored[4] != u'-' || stored[7] != u'-')
        return stored;
    const int year = digitsAt(stored, 0, 4);
    const int month = digitsAt(stored, 5, 2);
    const int dayOfMonth = digitsAt(stored, 8, 2);
    // Refuses the -1 of digitsAt() as well as days such as 30 February; what is no date shows as
    // stored.
    if (year < 1 || !QDate::isValid(year, month, dayOfMonth))
        return stored;
    // shortDate()'s text, from the parts already read.
    QString text = stored.left(4) + QLatin1Char('-') + QString::number(month) + QLatin1Char('-') + QString::number(dayOfMonth);
    if (n == 10)
        return text;
    if (stored[10] != u' ' || stored[13] != u':' || stored[16] != u':')
        return stored;
    const int hour = digitsAt(stored, 11, 2);
    // A -1 from digitsAt() fails this test too, and the whole stored text is shown rather than a
    // shortened date with a bad time.
    if (!QTime::isValid(hour, digitsAt(stored, 14, 2), digitsAt(stored, 17, 2)))
        return stored;
    // Only the hour loses its leading zero: "2014-03-05 08:05:09" gives "2014-3-5 8:05:09", the
    // last five characters being copied.
    return text + QLatin1Char(' ') + QString::number(hour) + QLatin1Char(':') + stored.mid(14, 5);
}

} // namespace common
