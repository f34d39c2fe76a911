#pragma once
// What the program asks of the file system beyond Qt: files that are replaced whole or not at
// all, and whether two paths name one file.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace platform::files {

inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes bytes to a new file beside path and puts it in path's place once every byte is
// written, so that a full disk or any other failure leaves the old file byte for byte (or no
// file, when there was none). False, with the reason in error, when anything fails.
bool replaceWhole(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                  QString *error = nullptr);

// Whether both paths name one existing file, whatever the names: symbolic links, "..", hard
// links.
bool isSameFile(const QString &a, const QString &b);

} // namespace platform::files
