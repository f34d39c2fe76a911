#pragma once
// The one error type of the database layer. Driver errors carry the driver's own number and
// text; errors of this layer carry one of the negative codes below.
#include <QByteArray>
#include <QString>
#include <exception>

#include "platform/db/target.h"

class QSqlError;

namespace platform::db {

class Error : public std::exception {
public:
    enum Code : int {
        ConnectionClosed = -1,  // a statement on a connection that is not open
        NoCurrentRecord = -2,   // a value read before the first or after the last row
        UnknownField = -3,      // a field name the recordset does not have
        InvalidName = -4,       // a table name that is neither a plain name nor a year label
        InvalidTarget = -5,     // connection values that cannot name a database
        MissingDatabase = -6,   // the database does not exist
        ConnectionLost = -7,    // the session ended while a transaction was open
        NotABackup = -8,        // a file that is not one of our backups
        FileError = -9,         // a backup file that cannot be written or replaced
        OpenFailed = -10,       // the driver refused the connection without a number
        StatementFailed = -11,  // the driver failed a statement without a number
        TextHoldsNul = -12,     // a bound text holding U+0000, which no text column can keep
    };

    // The common conditions a clerk can do something about, told apart by the driver's codes.
    enum class Condition {
        None,
        DiskFull,      // SQLite 13; PostgreSQL 53100
        Busy,          // SQLite 5: another counter is writing; PostgreSQL 55P03, 40P01
        ReadOnly,      // SQLite 8 and its extended codes: a read-only file, folder or file system
        Unreachable,   // PostgreSQL 08xxx, or libpq's text when the server never answered
        LoginRefused,  // PostgreSQL 28P01, 28000, or libpq's text when it refused at connect
    };

    Error(int number, const QString &text, const QString &sqlState = {}, Condition condition = Condition::None);
    // SQLite: its result code. PostgreSQL: the SQLSTATE packed six bits a character, as the
    // server numbers its codes; `fallback` when the driver gave no code.
    static Error fromSql(const QSqlError &error, Engine engine, int fallback);
    static Error connectionClosed();  // a statement with no open session to run on

    int number() const { return number_; }
    const QString &text() const { return text_; }  // the driver's own text
    Condition condition() const { return condition_; }
    // The error's description as the clerk is shown it: for a common condition one plain
    // sentence saying what is wrong, then the driver's own text on the next line.
    QString description() const;
    const QString &sqlState() const { return sqlState_; }  // PostgreSQL only
    // A row refused because it repeats a unique value, on either engine.
    bool isUniqueViolation() const;
    // A transaction PostgreSQL gave up because it met another one: a deadlock (40P01) or a
    // serialization failure (40001). Running the whole transaction again is the cure. (SQLite
    // writers queue at BEGIN IMMEDIATE and wait there out the busy timeout instead.)
    bool isConflict() const;
    const char *what() const noexcept override { return what_.constData(); }  // the description

private:
    int number_;
    QString text_;
    QString sqlState_;
    Condition condition_;
    QByteArray what_;
};

} // namespace platform::db
