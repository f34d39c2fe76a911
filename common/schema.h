#pragma once
// The schema of qndata, written once: every table with its columns, defaults and identity
// keys, and the yearly movement table. Used to create databases on either engine and to
// write and restore backups.
#include <QString>

#include "platform/db/table_def.h"

namespace platform::db {
class Connection;
}

namespace common::schema {

const platform::db::Schema &qndata();

// Creates every fixed table in an empty database, in one transaction.
void create(platform::db::Connection &connection);
// Creates the movement table of a year ("2014年"); Error(InvalidName) for any other name.
void createYearTable(platform::db::Connection &connection, const QString &yearLabel);

} // namespace common::schema
