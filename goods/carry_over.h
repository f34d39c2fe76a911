#pragma once
// The year-end carry-over: each finished calendar year's movements become one closing balance
// per product in ndz, which the in/out ledger reads as the next year's opening balance.
#include <QDate>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace tillora {

// Carries every year of crkn before today's year that is not carried yet, earliest first.
// Each year is one transaction that first claims the year's crkn row, so a year is carried
// once even when two counters run this at the same moment. Returns the years this call
// carried; a failure (a listed year without its table, say) throws and leaves that year and
// the later ones uncarried.
QStringList CarryOverBalances(platform::db::Connection &db, const QDate &today = QDate::currentDate());

// The year labels of crkn in ascending order; rows that are no year label are left out.
QStringList listedYears(platform::db::Connection &db);
// The year listed just before yearLabel, or empty for a first year.
QString previousYear(platform::db::Connection &db, const QString &yearLabel);

} // namespace tillora
