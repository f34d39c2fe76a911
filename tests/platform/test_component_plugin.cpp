// A small component library: class {11111111-2222-3333-4444-555555555555} with a window method
// "show" that opens a window, and "fail" that reports an error while loading.
#include <QObject>
#include <QtPlugin>

#include "platform/components/component.h"

namespace {

class TestClass : public platform::components::Component {
public:
    bool invoke(const QString &method, bool argument, QString *error) override
    {
        if (method == QLatin1String("show"))
            return false;
        if (error)
            *error = method == QLatin1String("fail") ? QStringLiteral("窗体加载失败") : QStringLiteral("没有方法 ") + method;
        return false;
    }
};

} // namespace

class TestComponentFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "test_component_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        if (classId == QLatin1String("{11111111-2222-3333-4444-555555555555}"))
            return std::make_unique<TestClass>();
        return nullptr;
    }
};

#include "test_component_plugin.moc"
