#pragma once
// The process state of Tillora: its one database connection, the start-up stage, the operator
// who logged in, and the component registry of the program folder. One object per process,
// made by main() and handed to the windows. The print engine's two flags of the process state,
// PrintTotalsFlag and VoucherPrintMode, stay with the engine's job state (printJob()), so that
// this state sits below every subsystem of the program.
#include <QString>

#include "platform/components/component_registry.h"
#include "platform/db/shared_connection.h"

namespace tillora {

class Module1 {
public:
    // componentFolder: where the libraries are found (the program folder).
    explicit Module1(const QString &componentFolder);
    Module1();  // the program folder
    Module1(const Module1 &) = delete;
    Module1 &operator=(const Module1 &) = delete;

    platform::db::SharedConnection SharedConnection;
    // 0 at start; 1 once the start-up failed and the server settings are being corrected;
    // 2 once corrected settings were saved and the start-up ran again.
    qint16 StartupStage = 0;
    // userqx of the operator: 1 administrator; every other value is a front-desk clerk's.
    // 0 before any login.
    qint16 OperatorRights = 0;
    QString OperatorName;

    platform::components::Registry &components() { return components_; }

private:
    platform::components::Registry components_;
};

} // namespace tillora
