// The supvane library's entry: creates supvane.Class1 by its class identifier.
#include <QObject>

#include "suppliers/supvane_class.h"

class SupvaneFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "supvane_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        // QString's == is case-sensitive, so the identifier must match exactly, with its capitals
        // and braces. Any other identifier gets a null pointer, not an exception, and the caller
        // has to test for it.
        if (classId == QLatin1String("{7B2746B1-DC60-4BBA-B8E8-40128F0A8424}"))
            return std::make_unique<supvane::Class1>();
        return nullptr;
    }
};

#include "supvane_plugin.moc"
