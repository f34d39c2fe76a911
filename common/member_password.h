#pragma once
// Member passwords as every deliverable stores and checks them. A member whose 密码 is the
// installation's default member password has no password of their own: the card windows go on
// without asking. Any other password is stored as a salted one-way hash (common/password.h); a
// 密码 an older database kept as typed text is still compared exactly.
//
// Installation setting, section [member] of config.ini:
//   default_password  the default member password; default "529"
#include <QString>

namespace common {

QString defaultMemberPassword();

// What 密码 keeps for a password typed exactly so: the default as it is (it is no secret),
// anything else hashed.
QString storedMemberPassword(const QString &typed);

// Exact and case-sensitive; nothing is trimmed on either side.
bool memberPasswordMatches(const QString &typed, const QString &stored);

// False for the default member password, in either stored form.
bool hasOwnMemberPassword(const QString &stored);

} // namespace common
