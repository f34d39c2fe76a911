#include "platform/db/schema_upgrade.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/table_def.h"

namespace platform::db {

namespace {

// The schema's form of a stored table; no name when the schema has no such table.
TableDef definitionOf(const Schema &schema, const QString &stored)
{
    if (isYearLabel(stored))
        return schema.yearTableNamed(stored);
    const TableDef *fixed = schema.table(stored);
    return fixed ? *fixed : TableDef{};
}

} // namespace

void upgradeSchema(Connection &connection, const Schema &schema)
{
    const Dialect &d = connection.dialect();
    const QMap<QString, StoredTable> stored = d.storedTables(connection);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const TableDef table = definitionOf(schema, it.key());
        if (table.name.isEmpty() || d.upgradeTable(table, it.value()).isEmpty())
            continue;
        runInTransaction(connection, [&] {
            const QString lock = d.lockTable(table.name);
            if (!lock.isEmpty())
                connection.execute(lock);
            // Read again under the lock: another counter may have upgraded it meanwhile.
            for (const QString &statement : d.upgradeTable(table, d.storedTables(connection).value(it.key())))
                connection.execute(statement);
            // A table made again lost its indexes with the old one.
            createIndexes(connection, table.name, schema.indexesOf(table.name));
        });
    }
}

} // namespace platform::db
