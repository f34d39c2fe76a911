// Build step: lays the installation's config.ini into the program folder when none is there,
// pointing at the embedded database qndata. An existing file is never touched.
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "platform/profile/profile_file.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lay_config <program folder>/config.ini\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path))
        return 0;
    const QString section = QStringLiteral("config");
    const std::pair<const char *, const char *> keys[] = {
        {"服务器", "(local)"}, {"用户名", ""}, {"密码", ""}, {"数据库名称", "qndata"}};
    for (const auto &[key, value] : keys)
        if (!platform::profile::write(path, section, QString::fromUtf8(key), QString::fromUtf8(value))) {
            std::fprintf(stderr, "lay_config: cannot write %s\n", argv[1]);
            return 1;
        }
    return 0;
}
