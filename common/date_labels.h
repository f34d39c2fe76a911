#pragma once
// Date texts that the tables and windows share.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace common {

// Year, month and day without leading zeros, then the time H:mm:ss without colons:
// 2014-9-16 9:05:03 gives "2014916" + "90503". Receipt, return, note and card numbers.
QString dateTimeSerial(const QDateTime &at);

// "2014年": the name of a yearly movement table and the value of crkn.日期, ndz.日期, sprk.年.
QString yearLabel(const QDate &date);
QString yearLabel(int year);
// "2014年09月": the month column of the movement tables.
QString monthLabel(const QDate &date);
// Four digits and 年, nothing else: the only table names built at run time.
bool isYearLabel(const QString &text);

// Stored date texts: "yyyy-MM-dd", and "yyyy-MM-dd HH:mm:ss" where a time is kept.
QString isoDate(const QDate &date);
QString isoDateTime(const QDateTime &at);
// The short date shown in lists: "2014-9-6".
QString shortDate(const QDate &date);

} // namespace common
