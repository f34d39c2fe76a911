// Tillora: the cashier and membership-card program.
#include <QApplication>

#include "common/program_state.h"
#include "platform/ui/translations.h"
#include "platform/ui/window_utilities.h"
#include "shell/startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillora"));
    platform::ui::installChineseUi(app);
    platform::ui::keepWindowsInsideScreen();
    // The process ends with its last visible window, also when the login is closed by its
    // close box after the start-up ran a second time.
    QApplication::setQuitOnLastWindowClosed(true);

    tillora::Module1 state;
    // The start-up shows the login or, when it fails, the server settings; nothing else runs
    // before the event loop.
    tillora::Form2(state).run();
    return app.exec();
}
