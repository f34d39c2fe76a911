#pragma once
// Our connection object: one engine-neutral connection over Qt Sql, opened from the four
// [config] values (never from a spliced connection text), statements with bound values only,
// static recordsets, and errors that carry the driver's number and text.
//
// A session that the server or our own maintenance ended is opened again on the next use.
// A statement is retried on the new session only when it certainly did not run (it failed
// before reaching the server, or the server ended the session while running it) and no
// transaction is open; inside a transaction the loss is an error, since what the transaction
// did is gone.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/target.h"

class QSqlQuery;

namespace platform::db {

class Dialect;

// The current row of a forEachRow, its values as a Recordset gives them.
class Row {
public:
    int fieldCount() const { return fields_; }
    QVariant value(int index) const;  // Error for a field the query did not return

private:
    friend class Connection;
    Row(QSqlQuery &query, int fields) : query_(query), fields_(fields) {}
    QSqlQuery &query_;
    int fields_;
};

class Connection {
public:
    enum class Create { No, IfMissing };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Error when the values name no database, the database does not exist (unless created
    // here) or the driver refuses. Opening an open connection closes it first.
    void open(const Target &target, Create create = Create::No);
    void close();
    bool isOpen() const { return opened_; }  // opened and not closed by the caller
    // Whether the last open created its PostgreSQL database (Create::IfMissing).
    bool createdDatabase() const { return createdDatabase_; }
    // Closes the connection and drops its PostgreSQL database, from the server's own database.
    void closeAndDropDatabase();
    const Target &target() const { return target_; }
    Engine engine() const { return target_.engine; }
    const Dialect &dialect() const;

    Recordset query(const QString &sql, const QVariantList &params = {});  // throws Error
    // A SELECT read forward only, each row handed to `row` as it arrives and nothing kept: the
    // long listings. `row` must not use this connection. Rows read; throws Error.
    qint64 forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &row);
    qint64 execute(const QString &sql, const QVariantList &params = {});   // rows affected; throws Error
    bool inTransaction() const { return depth_ > 0; }

    // Sees each statement (and its values) before it runs: the tests read the query plans of
    // what the code sends. An empty function stops it.
    using StatementObserver = std::function<void(const QString &sql, const QVariantList &params)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

    // For the maintenance code of this layer.
    QSqlDatabase database() const { return db_; }
    const QString &connectionName() const { return name_; }

private:
    friend class Transaction;
    struct Statement;

    // readRows reads the rows of a SELECT and returns their count; without it, the rows affected.
    using RowsReader = std::function<qint64(QSqlQuery &query, const std::shared_ptr<Statement> &statement)>;
    qint64 run(const QString &sql, const QVariantList &params, const RowsReader &readRows);
    void ensureSession();
    void openDriver();
    void dropStatements();
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;

    QString name_;
    QSqlDatabase db_;
    Target target_;
    bool opened_ = false;
    bool createdDatabase_ = false;
    int depth_ = 0;          // open transaction and savepoints
    bool broken_ = false;    // the session was lost inside the open transaction
    QHash<QString, std::shared_ptr<Statement>> statements_;  // prepared, by SQL text
    StatementObserver observer_;
};

// Read and write for the owner only (and entry, for a folder), whatever the umask.
void keepOwnerOnly(const QString &path);

// Lock order. Every save that changes several rows takes its rows in this order, so that no two
// saves ever wait for each other in a circle:
//   1. the year's crkn row and movement table (ensureYearTable, first thing in every save that
//      adds movement rows);
//   2. an existing row and then the rows that hang on it: a sale's header (yyrbb) before its
//      lines (yyrbbmx) in a return, a stock-in note (sprk) before its movement row;
//   3. a receipt number being drawn: the new yyrbb row that claims it;
//   4. gifts (lpgl), then the member (mebrin);
//   5. stock rows (kc), one product after another in the order of their names.
// Clear-all takes whole tables, crkn first, so the saves that start at crkn queue behind it or
// finish before it. Whatever PostgreSQL still breaks up as a deadlock or serialization failure
// (a save meeting clear-all table by table, say) is run again whole by runInTransaction.

// Rolls back unless committed. Nested transactions become savepoints.
class Transaction {
public:
    explicit Transaction(Connection &connection);  // throws Error
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();                                 // throws Error

private:
    Connection &connection_;
    bool done_ = false;
};

inline constexpr int kSaveAttempts = 8;

// Runs `save` in one transaction and commits it. When the server aborts the transaction as a
// deadlock or serialization failure (Error::isConflict), the transaction is rolled back and the
// save runs again from its start, up to kSaveAttempts times in all; only the last failure is
// thrown. The save must therefore keep what it computes in its own locals and return it: nothing
// of a failed attempt may stay behind. Any other exception rolls back and passes through.
// Inside an open transaction the save runs in a savepoint without retries: the conflict aborts
// the outer transaction, and the outermost runInTransaction runs it again.
void runTransaction(Connection &connection, const std::function<void()> &save);

template <typename Save>
auto runInTransaction(Connection &connection, Save &&save) -> std::invoke_result_t<Save &>
{
    using Result = std::invoke_result_t<Save &>;
    if constexpr (std::is_void_v<Result>) {
        runTransaction(connection, save);
    } else {
        std::optional<Result> result;
        runTransaction(connection, [&] {
            result.reset();
            result.emplace(save());
        });
        return std::move(*result);
    }
}

} // namespace platform::db
