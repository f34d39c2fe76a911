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
    // One write: a file cut short would count as there at the next build.
    if (!platform::profile::write(path, {{section, QStringLiteral("服务器"), QStringLiteral("(local)")},
                                         {section, QStringLiteral("用户名"), QString()},
                                         {section, QStringLiteral("密码"), QString()},
                                         {section, QStringLiteral("数据库名称"), QStringLiteral("qndata")}})) {
        std::fprintf(stderr, "lay_config: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
