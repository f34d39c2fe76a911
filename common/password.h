#pragma once
// Operator passwords are kept as salted one-way hashes:
// "pbkdf2_sha256$<iterations>$<salt, base64>$<hash, base64>".
#include <QString>

namespace common::password {

inline constexpr int kIterations = 100000;

// A new hash of the password exactly as typed, with a fresh random salt.
QString hash(const QString &password);
// True when the password matches the stored hash; compares in constant time. A stored text
// that is no hash of ours never matches.
bool verify(const QString &password, const QString &stored);
// Tells a stored hash from a password that an older database kept as typed text.
bool isHashed(const QString &stored);

} // namespace common::password
