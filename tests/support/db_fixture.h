#pragma once
// A fresh database of the schema for one test body, on SQLite and, when the environment names
// a server (TILLORA_TEST_PG_HOST, _PORT, _USER, _PASSWORD), on PostgreSQL, so that one body runs
// on both engines:
//
//     void tst_x::saves_data() { testsupport::addEngineRows(); }
//     void tst_x::saves() { TILLORA_DB_FIXTURE(db); db.connection().execute(...); }
//
// The SQLite database is Data/<name>.db of a temporary program folder, which the fixture makes
// the program folder while it lives; the PostgreSQL database is created for the test and dropped
// afterwards. Every fixture that comes up appends its engine ("sqlite" or "postgresql") as one line
// to the file named by TILLORA_DB_TEST_LOG.
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <thread>

#include "common/config_settings.h"
#include "platform/db/connection.h"
#include "tests/support/temp_program_folder.h"

namespace testsupport {

// Adds the column "engine" and the rows "sqlite" and "postgresql" to the current _data() table.
void addEngineRows();
// The engine names, for tables that combine the engines with cases of their own: a row tagged
// "<case>/<engine>" whose column "engine" holds the name.
QStringList engineNames();
bool postgresConfigured();
// The server that TILLORA_TEST_PG_* name, with the given database.
platform::db::Target serverTarget(const QString &database);

class DbFixture {
public:
    enum class Content { Schema, Empty };

    // The engine of the current row's "engine" column.
    explicit DbFixture(Content content = Content::Schema);
    explicit DbFixture(platform::db::Engine engine, Content content = Content::Schema);
    explicit DbFixture(const QString &engineName, Content content = Content::Schema);
    ~DbFixture();
    DbFixture(const DbFixture &) = delete;
    DbFixture &operator=(const DbFixture &) = delete;

    bool available() const { return available_; }  // false: PostgreSQL without a server named
    platform::db::Engine engine() const { return engine_; }
    const platform::db::Target &target() const { return target_; }
    platform::db::Connection &connection() { return connection_; }
    const TempProgramFolder &folder() const { return folder_; }

    // The four [config] values that reach this database, and writing them to config.ini.
    common::ServerSettings settings() const { return settingsFor(target_); }
    void writeConfig() const { writeConfig(target_); }
    // config.ini naming another database of the fixture's engine (one of newTarget).
    void writeConfig(const platform::db::Target &target) const;

    // Another database on the same engine that does not exist yet; dropped with the fixture.
    platform::db::Target newTarget(const QString &suffix);
    // Such a database made with the schema, open on `connection` (where the test puts its rows).
    platform::db::Target newDatabase(const QString &suffix, platform::db::Connection &connection);

private:
    common::ServerSettings settingsFor(const platform::db::Target &target) const;

    platform::db::Engine engine_;
    bool available_ = false;
    TempProgramFolder folder_;
    platform::db::Target target_;
    platform::db::Connection connection_;
    QStringList databases_;  // PostgreSQL databases to drop
};

// Another counter that has written but not yet committed: the write runs on a connection of
// its own in a thread, which then holds its transaction open a moment (300 ms) so that this
// counter's next statement meets the uncommitted row. The constructor returns once the write is
// done; finish() waits for the commit and gives the other counter's error text, if any.
class OtherCounterWrite {
public:
    OtherCounterWrite(const platform::db::Target &target, std::function<void(platform::db::Connection &)> write);
    ~OtherCounterWrite();
    QString finish();

private:
    std::thread thread_;
    QString failure_;
};

} // namespace testsupport

#define TILLORA_DB_FIXTURE(name, ...)                                                           \
    testsupport::DbFixture name{__VA_ARGS__};                                                   \
    if (!name.available())                                                                     \
        QSKIP("no PostgreSQL server named (TILLORA_TEST_PG_HOST)")
