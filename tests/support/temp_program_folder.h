#pragma once
// A throwaway program folder (with its Data/ subfolder) for one test.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
    QString configIni() const { return file(QStringLiteral("config.ini")); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
