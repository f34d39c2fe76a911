#pragma once
// Profile files (sections in brackets, one key=value per line) with the byte semantics the
// installation's settings rely on: GBK bytes on disk, fixed-size reads that never split a
// Chinese character, case-insensitive section and key names.
#include <QByteArray>
#include <QString>

namespace platform::profile {

// Value of key in section, or "" when the file, section or key is missing. At most maxBytes
// bytes of the GBK value are kept (a character that would be split is dropped), and the value
// ends at its first zero character.
QString read(const QString &path, const QString &section, const QString &key, int maxBytes);

// Writes the value exactly as given, creating the file, section or key as needed. The file is
// written whole (temporary file and rename) with owner-only permissions, since config.ini holds
// the database password. Refuses (false) a value, key or section holding CR or LF, a section
// holding ']' or a key holding '=': each would add or change other lines. Refuses as well any
// text with a character GBK cannot hold, which the file would keep as another character.
bool write(const QString &path, const QString &section, const QString &key, const QString &value);

// GBK helpers, also used by other readers of GBK files.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
// Whether every character of text has a GBK code, so that it reads back as it was written.
bool isGbkText(const QString &text);
// The first maxBytes bytes of a GBK text, never ending inside a two-byte character.
QByteArray cutGbk(const QByteArray &bytes, int maxBytes);

} // namespace platform::profile
