#pragma once
// The main window's maintenance of the database as a whole: backup, restore and clear-all.
// All three act on the database that the [config] values given name (the main window passes
// them as config.ini holds them when the command runs). A backup file is one of our backups (one SQLite file for both engines), so a backup
// of the embedded database restores into a PostgreSQL server and back.
#include <QDateTime>
#include <QString>

#include "common/config_settings.h"

class QWidget;

namespace platform::db {
class Connection;
}

namespace tillora {

class Module1;

// Asks for a file (a new one; replacing an existing file is asked by the save dialog), asks
// before going on, ends the other sessions of the database and writes the backup. The main
// window is disabled while the work runs.
void BackupDatabase(QWidget *mainWindow, const common::ServerSettings &config);

// Asks for a backup file and before going on, then replaces the database with the backup.
// A file that is no backup of ours, or a restore that fails part way, leaves the database as
// it was.
void RestoreDatabase(QWidget *mainWindow, const common::ServerSettings &config);

// After the user's Yes, empties the business tables on SharedConnection (a lease of its own);
// the operators and the gift tables stay.
void ClearAllData(QWidget *mainWindow, Module1 &state, const common::ServerSettings &config);

// False for an empty name; otherwise whether the name is an existing file (hidden ones too;
// no folder).
bool File_Find(const QString &sFileName);

// "qndata" + yyyyMMddhhmmss + ".bak".
QString defaultBackupFileName(const QDateTime &now);

// Clear-all in one transaction: drops the yearly tables that crkn lists (year labels only, and
// only those that exist), empties the business tables and starts their identities at 1. On
// failure nothing changes. Throws platform::db::Error.
void clearAllTables(platform::db::Connection &db);

} // namespace tillora
