#pragma once
// Our replacement of the ADO connection: one engine-neutral connection over Qt Sql, opened from
// the four [config] values (never from a spliced connection text), statements with bound values
// only, static recordsets, and errors that carry the driver's number and text.
#include <QString>
#include <QVariant>
#include <QSqlDatabase>
#include <memory>

#include "platform/db/error.h"
#include "platform/db/recordset.h"

namespace platform::db {

class Dialect;

enum class Engine { SQLite, PostgreSQL };

// Where a connection goes, worked out from the four [config] values.
struct Target {
    Engine engine = Engine::SQLite;
    QString sqliteFile;            // SQLite: <program folder>/Data/<database>.db
    QString host;                  // PostgreSQL
    int port = 5432;
    QString login;
    QString password;
    QString database;

    // server "(local)" or "." selects the embedded engine; any other value is a PostgreSQL
    // server "host", "host,port" or "host:port". Values are taken as given (callers trim).
    static Target fromSettings(const QString &server, const QString &login, const QString &password,
                               const QString &database, const QString &programFolder);
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const Target &target);    // throws Error
    void close();
    bool isOpen() const;
    const Target &target() const;
    Engine engine() const;
    const Dialect &dialect() const;

    Recordset query(const QString &sql, const QVariantList &params = {});  // throws Error
    qint64 execute(const QString &sql, const QVariantList &params = {});   // rows affected; throws Error

    QSqlDatabase database() const; // for the maintenance code of this layer
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);  // throws Error
    ~Transaction();
    void commit();                                 // throws Error
};

} // namespace platform::db
