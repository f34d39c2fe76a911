#pragma once
// What the list windows of every deliverable query and show alike: a table's rows for a period
// or for one number typed in a lookup box, and how a stored value shows in a list cell.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/db/recordset.h"

namespace platform::db {
class Connection;
class Row;
}

namespace common {

// Dates as stored, from `from` (included) to `until` (excluded).
struct DateRange {
    QString from;
    QString until;
};
// The days first through last, both included; empty when last is before first.
DateRange daysRange(const QDate &first, const QDate &last);
// The calendar month of day.
DateRange monthRange(const QDate &day);

// Rows of table (a fixed name of the caller) with the given columns, dated in range, by date
// and then in the order they were stored.
platform::db::Recordset rowsInRange(platform::db::Connection &connection, const QString &table,
                                    const QStringList &columns, const DateRange &range);
// The same rows handed to `row` one by one as they are read, with no copy of them kept.
using RowHandler = std::function<void(const platform::db::Row &)>;
void forEachRowInRange(platform::db::Connection &connection, const QString &table, const QStringList &columns,
                       const DateRange &range, const RowHandler &row);

// The whole number a lookup box holds, as its digits without leading zeros ("0012" gives "12",
// "0" gives ""); nothing unless the trimmed text is digits only.
std::optional<QString> wholeNumberDigits(const QString &typed);
// Rows whose column, read as a whole number, equals the typed one: "12" finds the stored texts
// "12", "00012" and "00012   "; by date, then in stored order. Nothing when the typed text is
// not a whole number.
std::optional<platform::db::Recordset> rowsWithNumber(platform::db::Connection &connection, const QString &table,
                                                      const QStringList &columns, const QString &column,
                                                      const QString &typed);
// The same rows handed to `row` one by one; false, and nothing read, when the typed text is not
// a whole number.
bool forEachRowWithNumber(platform::db::Connection &connection, const QString &table, const QStringList &columns,
                          const QString &column, const QString &typed, const RowHandler &row);

// Cell texts: a stored value as its text (numbers in their plain decimal text), and a stored
// date in the short form ("2014-3-5", a time kept after it). NULL shows as an empty cell.
QString valueText(const QVariant &value);
QString dateText(const QVariant &value);

} // namespace common
