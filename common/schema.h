#pragma once
// The schema of qndata, written once: every table with its columns, defaults and identity
// keys, and the yearly movement table. Used to create databases on either engine and to
// write and restore backups.
#include <QString>
#include <QStringList>

#include "platform/db/table_def.h"

namespace platform::db {
class Connection;
}

namespace common::schema {

const platform::db::Schema &qndata();
// The spzl columns a product search matches the typed prefix against, each with its index.
QStringList productSearchColumns();

// Creates every fixed table in an empty database, in one transaction.
void create(platform::db::Connection &connection);
// Creates what an older database lacks of the schema's indexes.
void addMissingIndexes(platform::db::Connection &connection);
// Brings a database an older build made to the schema's form, in place.
void upgrade(platform::db::Connection &connection);
// Creates the movement table of a year ("2014年"); Error(InvalidName) for any other name.
void createYearTable(platform::db::Connection &connection, const QString &yearLabel);

} // namespace common::schema
