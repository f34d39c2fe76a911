#pragma once
// What the login window does on the database: the operator of a staff number, the password
// check, and closing the stock-in note lines of earlier (or later) days.
#include <QDate>
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace tillora {

struct OperatorRow {
    qint64 userid = 0;
    QString userName;
    QString usermm;  // the password's check value
    qint16 userqx = 0;
};

// The qnuser row of a staff number (blanks around it ignored). A text that is not a whole
// number finds no row.
std::optional<OperatorRow> findOperator(platform::db::Connection &db, const QString &staffNumber);

// Whether the password, as typed, is the operator's. A row that still holds its password as
// typed text is accepted once and rewritten as a salted hash.
bool checkOperatorPassword(platform::db::Connection &db, const OperatorRow &row, const QString &password);

// Closes every open stock-in line that is not dated `today`; returns how many were closed.
qint64 CloseStaleStockInNotes(platform::db::Connection &db, const QDate &today);

} // namespace tillora
