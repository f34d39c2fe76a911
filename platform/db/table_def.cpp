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
    for (const TableDef &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool isYearLabel(const QString &name)
{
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
    for (const TableDef &t : schema.tables)
        createTable(connection, t);
    transaction.commit();
}

} // namespace platform::db
