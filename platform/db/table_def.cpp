/*
 * Answers look-ups on the schema descriptions and runs the DDL that the connection's dialect
 * renders from them. Fixed tables come from the schema's list, while yearly tables are recognised
 * by their name alone and share one set of indexes. A table is created before its indexes, and an
 * existing database has its index names compared with the schema's to find the ones to add.
 */
#include "platform/db/table_def.h"

#include <QRegularExpression>

#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace platform::db {

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names.append(c.name);
    return names;
}

QString TableDef::identityColumn() const
{
    for (const ColumnDef &c : columns)
        if (c.type == ColumnType::Identity)
            return c.name;
    return {};
}

QString TableDef::keyColumn() const
{
    // The first match in column order wins, so a key made of several columns yields only its
    // first.
    for (const ColumnDef &c : columns)
        if (c.type == ColumnType::Identity || c.primaryKey)
            return c.name;
    return {};
}

TableDef Schema::yearTableNamed(const QString &yearLabel) const
{
    TableDef t = yearTable;
    t.name = yearLabel;
    return t;
}

const TableDef *Schema::table(const QString &name) const
{
    // The result points into the schema's own list, so it holds only as long as that list is left
    // unchanged.
    for (const TableDef &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QList<IndexDef> Schema::indexesOf(const QString &tableName) const
{
    if (isYearLabel(tableName))
        return yearIndexes;
    const TableDef *t = table(tableName);
    // The map is keyed by the schema's spelling, so the look-up uses t->name: a name given in
    // another case still finds its indexes.
    return t ? indexes.value(t->name) : QList<IndexDef>{};
}

QString numberTextKey(const QString &column) { return QStringLiteral("ltrim(trim(") + column + QStringLiteral("), '0')"); }

bool isYearLabel(const QString &name)
{
    // Anchored at both ends: 2024年 matches, 2024年1 and 24年 do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}年")));
    return pattern.match(name).hasMatch();
}

void createTable(Connection &connection, const TableDef &table)
{
    for (const QString &statement : connection.dialect().createTable(table))
        connection.execute(statement);
}

void createTables(Connection &connection, const Schema &schema)
{
    Transaction transaction(connection);
    for (const TableDef &t : schema.tables) {
        createTable(connection, t);
        createIndexes(connection, t.name, schema.indexesOf(t.name));
    }
    transaction.commit();
}

void createIndexes(Connection &connection, const QString &table, const QList<IndexDef> &indexes)
{
    const Dialect &d = connection.dialect();
    for (const IndexDef &index : indexes)
        connection.execute(d.createIndex(table, index));
}

void addMissingIndexes(Connection &connection, const Schema &schema)
{
    const Dialect &d = connection.dialect();
    const QStringList present = d.indexes(connection);
    QStringList tables;
    for (const QString &name : d.tables(connection))
        if (schema.table(name) || isYearLabel(name))
            tables.append(name);
    for (const QString &table : tables) {
        QList<IndexDef> missing;
        for (const IndexDef &index : schema.indexesOf(table))
            if (!present.contains(Dialect::indexName(table, index)))
                missing.append(index);
        if (missing.isEmpty())
            continue;
        // One transaction per table: the indexes committed for earlier tables stay when a later
        // table fails.
        Transaction transaction(connection);
        createIndexes(connection, table, missing);
        transaction.commit();
    }
}

} // namespace platform::db
