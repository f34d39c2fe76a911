// The mebrin library's entry: creates mebrin.Class1 by its class identifier.
#include <QObject>
#include <stdexcept>

#include "platform/components/method_table.h"

namespace mebrin {

class Class1 : public platform::components::MethodTable {
public:
    Class1()
    {
        addMethod(QStringLiteral("mebrin"), [](bool show) { return notYetAvailable(show); });
        addMethod(QStringLiteral("jfgl"), [](bool show) { return notYetAvailable(show); });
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

} // namespace mebrin

class MebrinFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "mebrin_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        if (classId == QLatin1String("{FF44B9D0-F1C1-4C13-875D-89A8E7D63F14}"))
            return std::make_unique<mebrin::Class1>();
        return nullptr;
    }
};

#include "mebrin_plugin.moc"
