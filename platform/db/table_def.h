#pragma once
// Engine-neutral descriptions of tables, rendered into each engine's DDL by its Dialect. The
// schema of the database itself is written once with these (common/schema).
#include <QList>
#include <QMap>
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

// An index serving one kind of look-up on one column.
struct IndexDef {
    enum Kind {
        Plain,       // equality, ranges and order of the stored value
        Prefix,      // the case-insensitive prefix LIKE of Dialect::likePrefix
        NumberText,  // the stored text read as a number: ltrim(trim(column), '0')
        Trimmed,     // compared without trailing blanks: rtrim(column)
    };
    QString column;
    Kind kind = Plain;
    QStringList following;  // Plain: more columns after the first, so that the index covers them
};

struct Schema {
    QList<TableDef> tables;  // the fixed tables, in creation order
    TableDef yearTable;      // the columns of every yearly table; its name is the year label
    QMap<QString, QList<IndexDef>> indexes;  // by fixed table name
    QList<IndexDef> yearIndexes;             // on every yearly table

    TableDef yearTableNamed(const QString &yearLabel) const;
    const TableDef *table(const QString &name) const;  // fixed tables only
    // The indexes of a fixed or yearly table.
    QList<IndexDef> indexesOf(const QString &table) const;
};

// The number a number look-up compares: blanks around it and leading zeros do not count.
QString numberTextKey(const QString &column);

// Four digits followed by 年: the only table names built at run time.
bool isYearLabel(const QString &name);

// Creates one table (with what its engine needs beside it).
void createTable(Connection &connection, const TableDef &table);
// Creates every fixed table of the schema with its indexes, in one transaction.
void createTables(Connection &connection, const Schema &schema);
// Creates the indexes of one table.
void createIndexes(Connection &connection, const QString &table, const QList<IndexDef> &indexes);
// Creates the indexes that an older database lacks, on its fixed and yearly tables; the
// tables that already have them are not touched (no lock is taken on them).
void addMissingIndexes(Connection &connection, const Schema &schema);

} // namespace platform::db
