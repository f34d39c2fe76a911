// The supvane library's entry: creates supvane.Class1 by its class identifier.
#include <QObject>
#include <stdexcept>

#include "platform/components/method_table.h"

namespace supvane {

class Class1 : public platform::components::MethodTable {
public:
    Class1()
    {
        addMethod(QStringLiteral("supvane"), [](bool show) { return notYetAvailable(show); });
    }

private:
    // The windows of this library arrive with their own work; until then a call says so.
    static bool notYetAvailable(bool show)
    {
        if (show)
            throw std::runtime_error("此功能的窗口尚未提供。");
        return false;
    }
};

} // namespace supvane

class SupvaneFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "supvane_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        if (classId == QLatin1String("{7B2746B1-DC60-4BBA-B8E8-40128F0A8424}"))
            return std::make_unique<supvane::Class1>();
        return nullptr;
    }
};

#include "supvane_plugin.moc"
