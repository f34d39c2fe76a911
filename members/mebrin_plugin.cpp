// The mebrin library's entry: creates mebrin.Class1 by its class identifier.
#include <QObject>

#include "members/class1.h"

// Q_INTERFACES lets qobject_cast find the factory interface on the loaded plugin object.
class MebrinFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "mebrin_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    // The caller owns the new component; an unknown identifier gives null, not an exception.
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        if (classId == QLatin1String(mebrin::kClass1Id))
            return std::make_unique<mebrin::Class1>();
        return nullptr;
    }
};

#include "mebrin_plugin.moc"
