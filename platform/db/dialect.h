#pragma once
// What differs between the engines, and nothing else: column DDL and identities, truncation
// with identity restart, name quoting, sessions, row locks, the prefix LIKE, identity counters.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/db/target.h"

namespace platform::db {

class Connection;
struct ColumnDef;
struct IndexDef;
struct TableDef;

// What the catalogue holds of one table of the database.
struct StoredTable {
    QStringList columns;        // as the engine names them
    QStringList binaryColumns;  // those of a binary floating-point type
    QStringList triggers;
};

class Dialect {
public:
    virtual ~Dialect() = default;
    static const Dialect &of(Engine engine);
    virtual Engine engine() const = 0;

    // A table's name as it goes into a statement: plain names as they are, year labels
    // quoted; Error(InvalidName) for anything else, so no other text becomes a name.
    QString tableName(const QString &name) const;
    static QString quoteIdentifier(const QString &name);  // standard SQL, both engines

    // CREATE TABLE and whatever the engine needs beside it.
    virtual QStringList createTable(const TableDef &table) const = 0;
    // CREATE INDEX IF NOT EXISTS of one index, named indexName(table, index).
    QString createIndex(const QString &table, const IndexDef &index) const;
    static QString indexName(const QString &table, const IndexDef &index);
    // The names of every index of the connection's database.
    virtual QStringList indexes(Connection &connection) const = 0;
    // Whether the connection's database holds the table: one look-up in the catalogue.
    bool hasTable(Connection &connection, const QString &table) const;
    // That look-up as a condition, binding the table's name (as tables() lists it) once.
    virtual QString tableExists() const = 0;
    // Every table of the connection's database by its name, from one catalogue query.
    virtual QMap<QString, StoredTable> storedTables(Connection &connection) const = 0;
    // What brings a stored table to `table`'s form, to run in one transaction: the columns it
    // lacks added (rows take the default; an identity numbers them in stored order) and its
    // decimal columns made exact, their values rounded once. Empty when it has that form.
    virtual QStringList upgradeTable(const TableDef &table, const StoredTable &stored) const = 0;

    virtual QString beginTransaction() const = 0;
    // A read-only transaction that sees one consistent state of the database.
    virtual QString beginSnapshot() const = 0;
    // Appended to a SELECT that reads rows it will change in the same transaction.
    virtual QString forUpdate() const = 0;
    // A statement that locks a whole table against every other session until the transaction
    // ends; empty where the transaction's own write lock already does (SQLite).
    virtual QString lockTable(const QString &table) const = 0;
    // "<column> LIKE ? ESCAPE '!'", ignoring the case of ASCII letters only, on both
    // engines; bind likePrefixPattern(typed text) to it.
    virtual QString likePrefix(const QString &column) const = 0;
    static QString likePrefixPattern(const QString &typed);
    // Rows of `table` (keyed by `key`) where any of `columns` starts with the bound
    // pattern, in the form each engine serves from the Prefix indexes of those columns;
    // bind likePrefixPattern(typed) once per column.
    virtual QString anyColumnPrefix(const QString &table, const QString &key, const QStringList &columns) const = 0;
    // The order rows were stored in, for tables without a key.
    virtual QString storageOrder() const = 0;

    // Every table of the connection's database.
    virtual QStringList tables(Connection &connection) const = 0;
    // Empties a table and starts its identity again at 1.
    virtual void truncateRestartIdentity(Connection &connection, const QString &table) const = 0;
    // Other sessions on the connection's database: PostgreSQL backends of other clients;
    // for SQLite the other connections of this process to the same file (the registry of
    // Qt's connections is process-wide, so this reaches the plugins' connections too).
    virtual QStringList otherSessions(Connection &connection) const = 0;
    // Ends them; a session that is already gone is no error. Each one reconnects on its
    // next use.
    virtual void endOtherSessions(Connection &connection) const = 0;
    // Last identity value handed out (0 when none), and setting it so that the next row
    // gets last + 1.
    virtual qint64 identityCounter(Connection &connection, const QString &table, const QString &column) const = 0;
    virtual void setIdentityCounter(Connection &connection, const QString &table, const QString &column,
                                    qint64 last) const = 0;

protected:
    QString columnDefinition(const ColumnDef &column) const;
    // The key of a Prefix index: what likePrefix compares.
    virtual QString foldedKey(const QString &column) const = 0;
    // The columns added to the schema later that the stored table lacks.
    static QList<ColumnDef> missingColumns(const TableDef &table, const StoredTable &stored);
    virtual QString columnType(const ColumnDef &column) const = 0;
};

} // namespace platform::db
