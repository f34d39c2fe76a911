// Puts a blank card on the simulated reader or takes it off, for a shop without a reader yet:
//   tillora-card new [card file]     a factory-new card with a serial number of its own
//   tillora-card remove [card file]  an empty reader
// The card file is the one named by TILLORA_RF_CARD_FILE, else simulated_card.txt beside the
// program, unless another is given.
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>

#include "platform/files/file_system.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/simulated_reader.h"

using namespace platform::rf;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (args.size() > 2 || (command != u"new" && command != u"remove")) {
        std::fprintf(stderr, "usage: tillora-card new|remove [card file]\n");
        return 2;
    }
    // The same file the program's simulated reader uses.
    const QString named = qEnvironmentVariable("TILLORA_RF_CARD_FILE");
    const QString path = args.size() == 2 ? args[1]
        : !named.isEmpty()                ? named
                                          : QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kSimulatedCardFileName));
    QString error;
    bool written = false;
    if (command == u"new") {
        const quint32 serial = QRandomGenerator::system()->generate();
        written = MifareCard::factoryNew(serial).save(path, &error);
    } else {
        written = platform::files::replaceWhole(path, QByteArray(kNoCardText), platform::files::kOwnerOnly, &error);
    }
    if (!written) {
        std::fprintf(stderr, "tillora-card: %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    std::printf("%s: %s\n", qPrintable(path), command == u"new" ? "a blank card lies on the reader" : "no card");
    return 0;
}
