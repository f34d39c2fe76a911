#pragma once
// Where a connection goes, worked out from the four [config] values.
#include <QString>

namespace platform::db {

enum class Engine { SQLite, PostgreSQL };

struct Target {
    Engine engine = Engine::SQLite;
    QString sqliteFile;  // SQLite: <program folder>/Data/<database>.db
    QString host;        // PostgreSQL
    int port = 5432;     // -1 when the server value names no valid port
    QString login;
    QString password;
    QString database;    // as configured; for SQLite also the file's base name
    bool readOnly = false;  // SQLite: never write the file

    // server "(local)" or "." selects the embedded engine; any other value is a PostgreSQL
    // server "host", "host,port" or "host:port" ("[v6 address]:port" for IPv6). Values are
    // taken as given (callers trim); empty ones make open() fail.
    static Target fromSettings(const QString &server, const QString &login, const QString &password,
                               const QString &database, const QString &programFolder);
    static Target sqlite(const QString &file);

    // The same server with another database (PostgreSQL's maintenance database, say).
    Target withDatabase(const QString &name) const;
};

} // namespace platform::db
