#pragma once
#include <QString>

namespace common {

// The folder of the program (config.ini, view.cfg, Data/, plugins): the executable's folder
// unless a test set another one.
QString programFolder();
void setProgramFolder(const QString &folder);

QString configIniPath();  // <program folder>/config.ini
QString viewCfgPath();    // <program folder>/view.cfg

} // namespace common
