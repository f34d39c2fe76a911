#pragma once
// Engine-neutral descriptions of tables, rendered into each engine's DDL by its Dialect. The
// schema of the database itself is written once with these (common/schema).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

class Connection;

enum class ColumnType {
    Identity,  // 64-bit key assigned by the database, never reused
    Integer,   // 64-bit whole number
    Real,      // double precision
    Decimal,   // exact decimal with `scale` places
    Text,      // at most `length` characters when length > 0
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;
    int precision = 18;
    int scale = 3;
    bool notNull = false;
    bool primaryKey = false;  // identity columns always are
    bool unique = false;
    QVariant defaultValue;    // invalid: no default
    bool addedLater = false;  // older databases and backups may lack it: copied as its default
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;

    QStringList columnNames() const;
    QString identityColumn() const;  // empty when the table has none
    QString keyColumn() const;       // primary key (identity or not), empty when none
};

struct Schema {
    QList<TableDef> tables;  // the fixed tables, in creation order
    TableDef yearTable;      // the columns of every yearly table; its name is the year label

    TableDef yearTableNamed(const QString &yearLabel) const;
    const TableDef *table(const QString &name) const;  // fixed tables only
};

// Four digits followed by 年: the only table names built at run time.
bool isYearLabel(const QString &name);

// Creates one table (with what its engine needs beside it).
void createTable(Connection &connection, const TableDef &table);
// Creates every fixed table of the schema, in one transaction.
void createTables(Connection &connection, const Schema &schema);

} // namespace platform::db
