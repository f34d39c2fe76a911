#include "platform/rf/backend.h"

#include <QMap>
#include <optional>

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
    int holders = 0;
};

struct Registry {
    QMap<QString, BackendFactory> factories{{kSimulatedBackend, makeSimulatedReader}};
    QString activeName;
    std::unique_ptr<Backend> active;
    std::optional<OpenReader> open;
};

Registry &registry()
{
    static Registry instance;
    return instance;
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

// The reader is asked every time, so one that was unplugged meanwhile is not shared as if it
// were still there.
int openSharedReader(int port, long baud)
{
    Registry &r = registry();
    const int handle = activeBackend().init(port, baud);
    if (handle == PortBusy && r.open && r.open->port == port) {
        ++r.open->holders;
        return r.open->handle;
    }
    if (handle >= 0)
        r.open = OpenReader{port, handle, 1};
    return handle;
}

int closeSharedReader(int handle)
{
    Registry &r = registry();
    if (r.open && r.open->handle == handle && handle >= 0) {
        if (--r.open->holders > 0)
            return Ok;
        r.open.reset();
    }
    return activeBackend().exit(handle);
}

} // namespace platform::rf
