#pragma once
// What stands behind the card-reader functions: a backend per kind of reader, chosen by name
// from a small registry. The simulated reader is built in and is the default; PC/SC readers are
// the other kind. There is one active backend in the process, whichever plugin asks.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/rf/rf_export.h"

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

class TL_RF_EXPORT Backend {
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
inline const QString kPcscBackend = QStringLiteral("pcsc");

TL_RF_EXPORT void registerBackend(const QString &name, BackendFactory factory);
TL_RF_EXPORT QStringList backendNames();
// A fresh instance of the named backend becomes the active one; false for an unknown name.
TL_RF_EXPORT bool selectBackend(const QString &name);
// Makes the given instance the active backend (tests keep a pointer to it). The reader the
// previous backend had open is forgotten with it, and so are the leases on it. Installing none
// leaves the process with no reader chosen.
TL_RF_EXPORT void installBackend(const QString &name, std::unique_ptr<Backend> backend);
TL_RF_EXPORT bool hasActiveBackend();
TL_RF_EXPORT QString activeBackendName();
// The backend an open (rf_init) uses: the simulated one when none is chosen yet.
TL_RF_EXPORT Backend &activeBackend();
// The active backend, or none while the process has chosen no reader. Every reader call but
// the open goes here, so a call on a reader that was never opened (a close at a window's end)
// fails as on a closed reader and chooses nothing: the choice is left to the first open.
TL_RF_EXPORT Backend *chosenBackend();

// The open reader is the process's: a second open of its port (the other library) shares it,
// and it closes when the last of its openers lets it go. Each open through a lease is told
// apart from the others, so giving back a lease that is not one of the open reader's (given
// back already, or taken before the backend changed) touches no reader.
struct ReaderLease {
    int handle = -1;  // the reader's handle, or the backend's negative answer to the open
    quint64 id = 0;   // 0: nothing held
    bool held() const { return id != 0; }
};
TL_RF_EXPORT ReaderLease leaseSharedReader(int port, long baud);
// Empties the lease; the reader closes with the last one.
TL_RF_EXPORT int returnSharedReader(ReaderLease &lease);
// rf_init and rf_exit: opens that are told apart by nothing but the handle.
TL_RF_EXPORT int openSharedReader(int port, long baud);
TL_RF_EXPORT int closeSharedReader(int handle);

} // namespace platform::rf
