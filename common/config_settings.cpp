#include "common/config_settings.h"

#include "common/program_folder.h"

namespace common {

QString readSetting(const QString &section, const QString &key, int maxBytes)
{
    return platform::profile::read(configIniPath(), section, key, maxBytes);
}

bool writeSetting(const QString &section, const QString &key, const QString &value)
{
    return platform::profile::write(configIniPath(), section, key, value);
}

bool writeSettings(const QList<platform::profile::Entry> &entries)
{
    return platform::profile::write(configIniPath(), entries);
}

QString readOperatorName()
{
    // The name is cut at 30 bytes but, unlike the server values, not trimmed.
    return readSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), kConfigValueBytes);
}

ServerSettings readServerSettings(int maxBytes)
{
    const QString section = QStringLiteral("config");
    ServerSettings s;
    // The cut at maxBytes comes before the trim, so leading blanks use up part of the limit.
    s.server = readSetting(section, QStringLiteral("服务器"), maxBytes).trimmed();
    s.login = readSetting(section, QStringLiteral("用户名"), maxBytes).trimmed();
    s.password = readSetting(section, QStringLiteral("密码"), maxBytes).trimmed();
    s.database = readSetting(section, QStringLiteral("数据库名称"), maxBytes).trimmed();
    return s;
}

QString serverConnectionString(const ServerSettings &s, bool withDatabase)
{
    QString text = QStringLiteral("provider=sqloledb;server=") + s.server + QStringLiteral(";user id=") + s.login
                 + QStringLiteral(";password=") + s.password;
    if (withDatabase)
        text += QStringLiteral(";database=") + s.database;
    return text;
}

platform::db::Target connectionTarget(const ServerSettings &s)
{
    // The program folder goes along because the target may be the embedded database kept there.
    return platform::db::Target::fromSettings(s.server, s.login, s.password, s.database, programFolder());
}

} // namespace common
