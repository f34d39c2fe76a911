/*
 * Derives the older schema from the current one, so the two stay in step: makeOlder drops columns
 * marked addedLater and, unless exactFigures is set, turns Decimal into Real.
 */
#include "tests/support/older_schema.h"

#include "common/schema.h"

namespace testsupport {

namespace {

void makeOlder(platform::db::TableDef &t, bool exactFigures)
{
    QList<platform::db::ColumnDef> kept;
    for (platform::db::ColumnDef c : t.columns) {
        if (c.addedLater)
            continue;
        if (c.type == platform::db::ColumnType::Decimal && !exactFigures)
            c.type = platform::db::ColumnType::Real;
        kept.append(c);
    }
    t.columns = kept;
}

} // namespace

platform::db::Schema olderSchema(bool exactFigures)
{
    platform::db::Schema older = common::schema::qndata();
    for (platform::db::TableDef &t : older.tables)
        makeOlder(t, exactFigures);
    // yearTable is held outside tables, so the loop misses it.
    makeOlder(older.yearTable, exactFigures);
    return older;
}

} // namespace testsupport
