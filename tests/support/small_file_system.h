#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// A tmpfs of its own, which only root may mount: a disk that fills up and a file system that
// turns read-only, for real.
class SmallFileSystem {
public:
    SmallFileSystem()
    {
        if (geteuid() == 0 && dir_.isValid())
            mounted_ = ::mount("tmpfs", path(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount(path());
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return mounted_; }
    QString file(const QString &name) const { return dir_.filePath(name); }
    bool makeReadOnly() { return ::mount("tmpfs", path(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

private:
    const char *path() const
    {
        path_ = dir_.path().toLocal8Bit();
        return path_.constData();
    }

    QTemporaryDir dir_;
    mutable QByteArray path_;
    bool mounted_ = false;
};

} // namespace testsupport
