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
#include <memory>

#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/target.h"

namespace platform::db {

class Dialect;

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
    const Target &target() const { return target_; }
    Engine engine() const { return target_.engine; }
    const Dialect &dialect() const;

    Recordset query(const QString &sql, const QVariantList &params = {});  // throws Error
    qint64 execute(const QString &sql, const QVariantList &params = {});   // rows affected; throws Error
    bool inTransaction() const { return depth_ > 0; }

    // For the maintenance code of this layer.
    QSqlDatabase database() const { return db_; }
    const QString &connectionName() const { return name_; }

private:
    friend class Transaction;
    struct Statement;

    qint64 run(const QString &sql, const QVariantList &params, Recordset *rows);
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
    int depth_ = 0;          // open transaction and savepoints
    bool broken_ = false;    // the session was lost inside the open transaction
    QHash<QString, std::shared_ptr<Statement>> statements_;  // prepared, by SQL text
};

// Read and write for the owner only (and entry, for a folder), whatever the umask.
void keepOwnerOnly(const QString &path);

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

} // namespace platform::db
