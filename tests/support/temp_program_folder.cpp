/*
 * Creates Data inside a directory that QTemporaryDir deletes with the object.
 */
#include "tests/support/temp_program_folder.h"

#include <QDir>

namespace testsupport {

TempProgramFolder::TempProgramFolder() { QDir(dir_.path()).mkpath(QStringLiteral("Data")); }

} // namespace testsupport
