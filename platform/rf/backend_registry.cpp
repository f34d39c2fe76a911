#include "platform/rf/backend.h"

#include <QList>
#include <QMap>
#include <optional>
#include <utility>

#include "platform/rf/simulated_reader.h"

namespace platform::rf {

namespace {

// A program run without a reader can still use a card: TILLORA_RF_CARD_FILE names a card file
// that the simulated reader treats as the card lying on it.
std::unique_ptr<Backend> makeSimulatedReader()
{
    auto reader = std::make_unique<SimulatedReader>();
    const QString cardFile = qEnvironmentVariable("TILLORA_RF_CARD_FILE");
    if (!cardFile.isEmpty())
        reader->useCardFile(cardFile);
    return reader;
}

struct OpenReader {
    int port = 0;
    int handle = -1;
    int anonymousHolders = 0;  // rf_init without a lease
    QList<quint64> leases;
    bool unheld() const { return anonymousHolders == 0 && leases.isEmpty(); }
};

struct Registry {
    QMap<QString, BackendFactory> factories{{kSimulatedBackend, makeSimulatedReader}};
    QString activeName;
    std::unique_ptr<Backend> active;
    std::optional<OpenReader> open;
    quint64 lastLease = 0;  // never reused in the process
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The reader is asked every time, so one that was unplugged meanwhile is not shared as if it
// were still there. True when the open holds the reader (shared or newly opened).
bool openReader(int port, long baud, int &handle)
{
    Registry &r = registry();
    handle = activeBackend().init(port, baud);
    if (handle == PortBusy && r.open && r.open->port == port) {
        handle = r.open->handle;
        return true;
    }
    if (handle < 0)
        return false;
    r.open = OpenReader{port, handle, 0, {}};
    return true;
}

// The last holder out closes the reader.
int closeIfUnheld()
{
    Registry &r = registry();
    if (!r.open->unheld())
        return Ok;
    const int handle = r.open->handle;
    r.open.reset();
    return r.active->exit(handle);
}

} // namespace

void registerBackend(const QString &name, BackendFactory factory)
{
    registry().factories.insert(name, std::move(factory));
}

QStringList backendNames()
{
    return registry().factories.keys();
}

bool selectBackend(const QString &name)
{
    Registry &r = registry();
    const auto factory = r.factories.constFind(name);
    if (factory == r.factories.constEnd())
        return false;
    installBackend(name, (*factory)());
    return true;
}

void installBackend(const QString &name, std::unique_ptr<Backend> backend)
{
    Registry &r = registry();
    r.active = std::move(backend);
    r.activeName = name;
    r.open.reset();
}

bool hasActiveBackend()
{
    return bool(registry().active);
}

QString activeBackendName()
{
    Registry &r = registry();
    return r.active ? r.activeName : kSimulatedBackend;
}

Backend &activeBackend()
{
    Registry &r = registry();
    if (!r.active)
        selectBackend(kSimulatedBackend);
    return *r.active;
}

Backend *chosenBackend()
{
    return registry().active.get();
}

ReaderLease leaseSharedReader(int port, long baud)
{
    int handle = -1;
    if (!openReader(port, baud, handle))
        return {handle, 0};
    Registry &r = registry();
    r.open->leases.append(++r.lastLease);
    return {handle, r.lastLease};
}

int returnSharedReader(ReaderLease &lease)
{
    Registry &r = registry();
    const quint64 id = std::exchange(lease, ReaderLease{}).id;
    if (!r.open || id == 0 || !r.open->leases.removeOne(id))
        return NotOpen;
    return closeIfUnheld();
}

int openSharedReader(int port, long baud)
{
    int handle = -1;
    if (openReader(port, baud, handle))
        ++registry().open->anonymousHolders;
    return handle;
}

// A handle that only leases hold is not closed by a plain close: that caller never opened it.
int closeSharedReader(int handle)
{
    Registry &r = registry();
    if (r.open && r.open->handle == handle) {
        if (r.open->anonymousHolders == 0)
            return NotOpen;
        --r.open->anonymousHolders;
        return closeIfUnheld();
    }
    Backend *backend = chosenBackend();
    return backend ? backend->exit(handle) : int(NotOpen);
}

} // namespace platform::rf
