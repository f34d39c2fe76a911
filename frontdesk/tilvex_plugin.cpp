// The tilvex library's entry: creates tilvex.GridPrintClass by its class identifier.
#include <QObject>

#include "frontdesk/checkout_entry.h"
#include "frontdesk/reports_entry.h"
#include "platform/components/method_table.h"

namespace tilvex {

class GridPrintClass : public platform::components::MethodTable {
public:
    GridPrintClass()
    {
        // PrintPage, the library's own build of the grid printer, takes the control to print and
        // so cannot be reached through the one-Boolean call; the report windows call it directly.
        addMethod(QStringLiteral("tilvex"), &tilvex::tilvex);
        addMethod(QStringLiteral("hymx"), &tilvex::hymx);
        addMethod(QStringLiteral("yybb"), &tilvex::yybb);
        addMethod(QStringLiteral("xsmx"), &tilvex::xsmx);
    }
};

} // namespace tilvex

class TilvexFactory : public QObject, public platform::components::ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TILLORA_COMPONENT_FACTORY_IID FILE "tilvex_plugin.json")
    Q_INTERFACES(platform::components::ComponentFactory)
public:
    std::unique_ptr<platform::components::Component> create(const QString &classId) override
    {
        if (classId == QLatin1String("{ABB67BEA-E5FA-43A9-8C95-8B37F9848B5B}"))
            return std::make_unique<tilvex::GridPrintClass>();
        return nullptr;
    }
};

#include "tilvex_plugin.moc"
