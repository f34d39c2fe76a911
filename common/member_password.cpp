/*
 * Stores the default password as plain text and others as hashes, and lets the form of the stored
 * text decide how a typed one is compared.
 */
#include "common/member_password.h"

#include "common/config_settings.h"
#include "common/password.h"

namespace common {

namespace {
constexpr char kDefaultMemberPassword[] = "529";
}

QString defaultMemberPassword()
{
    const QString value = readSetting(QStringLiteral("member"), QStringLiteral("default_password"));
    return value.isEmpty() ? QString::fromLatin1(kDefaultMemberPassword) : value;
}

QString storedMemberPassword(const QString &typed)
{
    return typed == defaultMemberPassword() ? typed : password::hash(typed);
}

bool memberPasswordMatches(const QString &typed, const QString &stored)
{
    if (password::isHashed(stored))
        return password::verify(typed, stored);
    return typed == stored;
}

bool hasOwnMemberPassword(const QString &stored)
{
    // The default is read anew, so after it changes, a stored older default counts as an own
    // password.
    return !memberPasswordMatches(defaultMemberPassword(), stored);
}

} // namespace common
