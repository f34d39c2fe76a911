#pragma once
// A database that an older build made, brought in place to the schema's form when the program
// opens it: the columns added later, exact decimals on every engine, the indexes of what it
// changed.
namespace platform::db {

class Connection;
struct Schema;

// Upgrades the fixed and yearly tables that need it, each in one transaction of its own, so a
// failure leaves that table as it was (and is thrown). A database already in the schema's form
// costs one catalogue query.
void upgradeSchema(Connection &connection, const Schema &schema);

} // namespace platform::db
