#pragma once
// What stands behind the card-reader functions: a backend per kind of reader, chosen by name
// from a small registry. The simulated reader is built in and is the default; a device backend
// registers itself under its own name and is selected by that name.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::rf {

// Statuses of the reader calls; callers only ever test for Ok.
enum Status : int {
    Ok = 0,
    NotOpen = 1,               // the handle is not an open reader
    NoCard = 2,                // no card answers: none present, halted, or not in the state the call needs
    AuthenticationFailed = 3,  // the card refused the loaded key
    NotAuthenticated = 4,      // the block's sector is not authenticated
    AccessDenied = 5,          // the access bits refuse the operation with the key used
    InvalidArgument = 6,
    NoKeyLoaded = 7,
    DeviceFault = 8,
};

// Negative results of init.
enum InitFailure : int { NoReader = -1, PortBusy = -2 };

// Key selectors of loadKey / authentication.
enum KeyMode : int { KeyModeA = 0, KeyModeB = 1 };

class Backend {
public:
    virtual ~Backend() = default;

    virtual int init(int port, long baud) = 0;  // a handle >= 0, or an InitFailure
    virtual int request(int handle, int mode, quint16 &tagType) = 0;  // mode 0: idle cards, 1: all
    virtual int anticoll(int handle, int bitCount, quint32 &serial) = 0;
    virtual int select(qint16 handle, quint32 serial, quint8 &size) = 0;
    virtual int loadKey(int handle, int mode, int sector, const QByteArray &key) = 0;
    virtual int loadKeyHex(int handle, int mode, int sector, const QString &hexKey) = 0;
    virtual int authentication(int handle, int mode, int sector) = 0;
    virtual int read(int handle, int block, QByteArray &data) = 0;
    virtual int write(int handle, int block, const QByteArray &data) = 0;
    virtual int changeB3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                         int access3, int freeByte, const QByteArray &keyB) = 0;
    virtual int beep(int handle, int milliseconds) = 0;
    virtual int halt(int handle) = 0;
    virtual int reset(int handle, int milliseconds) = 0;
    virtual int exit(int handle) = 0;
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

inline const QString kSimulatedBackend = QStringLiteral("simulated");

void registerBackend(const QString &name, BackendFactory factory);
QStringList backendNames();
// A fresh instance of the named backend becomes the active one; false for an unknown name.
bool selectBackend(const QString &name);
// Makes the given instance the active backend (tests keep a pointer to it).
void installBackend(const QString &name, std::unique_ptr<Backend> backend);
QString activeBackendName();
// The backend the card-reader functions use: the simulated one until another is selected.
Backend &activeBackend();

} // namespace platform::rf
