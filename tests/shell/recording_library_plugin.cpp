// Stands in for the three libraries under their class identifiers: every window method call
// is recorded in the application's "libraryCalls" property as "<class id>.<method>(<arg>)",
// and the method named by the "failingMethod" property fails as a window that cannot load.
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include "platform/components/component.h"

namespace {

const char *const kClasses[] = {"{ABB67BEA-E5FA-43A9-8C95-8B37F9848B5B}", "{FF44B9D0-F1C1-4C13-875D-89A8E7D63F14}",
                                "{7B2746B1-DC60-4BBA-B8E8-40128F0A8424}"};

class RecordingClass : public platform::components::Component {
public:
    explicit RecordingClass(QString classId) : classId_(std::move(classId)) {}

    bool invoke(const QString &method, bool argument, QString *error) override
    {
        QStringList calls = qApp->property("libraryCalls").toStringList();
        calls << classId_ + QLatin1Char('.') + method + (argument ? QLatin1String("(true)") : QLatin1String("(false)"));
        qApp->setProperty("libraryCalls", calls);
        if (method == qApp->property("failingMethod").toString() && error)
            *error = QStringLiteral("窗体加载失败：") + method;
        return false;
    }

private:
    QString classId_;
};

} // namespace

class RecordingLibraryFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "recording_library_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        for (const char *id : kClasses)
            if (classId == QLatin1String(id))
                return std::make_unique<RecordingClass>(classId);
        return nullptr;
    }
};

#include "recording_library_plugin.moc"
