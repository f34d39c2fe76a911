#pragma once
// Profile files (sections in brackets, one key=value per line) with the byte semantics the
// installation's settings rely on: fixed-size reads that never split a Chinese character,
// case-insensitive section and key names. A file is GBK, as the installation writes it, or
// UTF-8 (with or without the byte-order mark) when it is valid UTF-8, as an editor writes it;
// a write keeps the encoding the file has, and a new file is GBK.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::profile {

// Value of key in section, or "" when the file, section or key is missing. At most maxBytes
// bytes of the value as GBK holds it are kept (a character that would be split is dropped),
// and the value ends at its first zero character.
QString read(const QString &path, const QString &section, const QString &key, int maxBytes);

// Writes the value exactly as given, creating the file, section or key as needed. The file is
// replaced whole or not at all, with owner-only permissions, since config.ini holds the
// database password: false when it could not be written (a full disk), and the old file stays
// as it was. Refuses (false) a value, key or section holding CR or LF, a section holding ']' or
// a key holding '=': each would add or change other lines. Refuses as well any text with a
// character the file's encoding cannot hold, which it would keep as another character.
bool write(const QString &path, const QString &section, const QString &key, const QString &value);

// Several values in one replacement of the file: all of them are written, or none.
struct Entry {
    QString section;
    QString key;
    QString value;
};
bool write(const QString &path, const QList<Entry> &entries);

// GBK helpers, also used by other readers of GBK files.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
// Whether every character of text has a GBK code, so that it reads back as it was written.
bool isGbkText(const QString &text);
// Whether write would take text as a value of a GBK file: every character GBK, no line break.
bool isStorableValue(const QString &text);
// The first maxBytes bytes of a GBK text, never ending inside a two-byte character.
QByteArray cutGbk(const QByteArray &bytes, int maxBytes);

} // namespace platform::profile
