#pragma once
// Backups in one format for both engines: a SQLite database file, marked with our application
// id, holding every table of the schema with its rows and identity counters. A backup taken
// on either engine restores on either.
#include <QString>

#include "platform/db/table_def.h"
#include "platform/db/target.h"

namespace platform::db {

inline constexpr quint32 kBackupApplicationId = 0x544C4241;  // "TLBA"
// 2: the backup carries a checksum of its content. Files of version 1 have none and are taken
// on their other checks alone.
inline constexpr int kBackupFormatVersion = 2;
inline constexpr int kFirstChecksummedVersion = 2;

// Whether file is the embedded database of target itself, by whatever path.
bool isDatabaseFile(const Target &target, const QString &file);

// Writes the schema's tables and every yearly table of the database at `source` into `file`
// from one consistent state of it, replacing the file only once the backup is complete.
// Other sessions go on working meanwhile. A file that is the database itself is refused.
// Throws Error.
void writeBackup(const Target &source, const QString &file, const Schema &schema);

// Error(NotABackup) unless `file` is one of our backups, whole: an intact database file, every
// table of the schema and every yearly table its crkn lists present as tables with their
// columns, each value of the type its column keeps, and the content as its checksum says.
void checkBackup(const QString &file, const Schema &schema);
bool isBackup(const QString &file, const Schema &schema);

// Replaces the schema's tables and the yearly tables of the database at `target` (created
// when missing) with those of the backup, identity counters included. A file that is not a
// backup is refused before anything changes; then the other sessions of the database are
// ended and the replacement runs in one transaction, so a failure leaves the old data. A new
// embedded database is restored beside its place and put there only once whole, so a failed
// restore leaves none.
void restoreBackup(const Target &target, const QString &file, const Schema &schema);

} // namespace platform::db
