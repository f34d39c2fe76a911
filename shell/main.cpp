// Tillora: the cashier and membership-card program.
#include <QApplication>

#include "platform/ui/translations.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillora"));
    platform::ui::installChineseUi(app);
    QApplication::setQuitOnLastWindowClosed(true);
    return 0;
}
