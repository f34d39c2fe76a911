/*
 * Resolves the program folder and the paths of two files in it; a process-wide override, while not
 * empty, goes before the executable's folder.
 */
#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

// Setting an empty folder brings back the executable's folder.
void setProgramFolder(const QString &folder) { overrideFolder() = folder; }

QString configIniPath() { return QDir(programFolder()).filePath(QStringLiteral("config.ini")); }
QString viewCfgPath() { return QDir(programFolder()).filePath(QStringLiteral("view.cfg")); }

} // namespace common
