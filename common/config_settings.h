#pragma once
// The installation's settings in config.ini (program folder) and the connection values of
// [config]. Every reader keeps 30 bytes of a [config] value; the server settings window and the
// longer keys keep 255.
#include <QString>

#include "platform/db/connection.h"
#include "platform/profile/profile_file.h"

namespace common {

inline constexpr int kConfigValueBytes = 30;
inline constexpr int kLongValueBytes = 255;

QString readSetting(const QString &section, const QString &key, int maxBytes = kLongValueBytes);
// False when config.ini could not be written; it is then as it was.
bool writeSetting(const QString &section, const QString &key, const QString &value);
// Several values at once: all written, or none.
bool writeSettings(const QList<platform::profile::Entry> &entries);

// [dqcz] 操作员: the operator who logged in last, where the libraries take the name from.
QString readOperatorName();

// The four [config] values, cut at maxBytes and trimmed of blanks.
struct ServerSettings {
    QString server;
    QString login;
    QString password;
    QString database;
};
ServerSettings readServerSettings(int maxBytes = kConfigValueBytes);

// The documented connection text, for display and comparison only: connections are opened
// from the values themselves, never from this text.
QString serverConnectionString(const ServerSettings &s, bool withDatabase = true);

// Where the values point: the embedded database of the program folder or a PostgreSQL server.
platform::db::Target connectionTarget(const ServerSettings &s);

} // namespace common
