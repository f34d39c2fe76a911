/*
 * Trims the setting, matches it in any case against the known kinds, and hands a freshly built
 * backend, with its name, to installBackend, which takes ownership.
 */
#include "platform/rf/reader_choice.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

#include "platform/rf/backend.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/pcsc_reader.h"
#include "platform/rf/simulated_reader.h"

namespace platform::rf {

namespace {

const QString kPcscPrefix = QStringLiteral("pcsc:");

std::unique_ptr<Backend> simulatedReader(const ReaderChoice &choice)
{
    auto reader = std::make_unique<SimulatedReader>();
    // This comes before useCardFile so that the file exists by then; an existing card file is
    // never overwritten here.
    if (choice.layNewCard && !QFileInfo::exists(choice.simulatedCardFile))
        MifareCard::factoryNew(QRandomGenerator::system()->generate()).save(choice.simulatedCardFile);
    reader->useCardFile(choice.simulatedCardFile);
    return reader;
}

} // namespace

void chooseReader(const ReaderChoice &choice)
{
    const QString setting = choice.setting.trimmed();
    // The kind is a word a person types: "PCSC" means pcsc. A reader's own name after "pcsc:"
    // keeps its case.
    if (setting.isEmpty() || setting.compare(kSimulatedBackend, Qt::CaseInsensitive) == 0) {
        installBackend(kSimulatedBackend, simulatedReader(choice));
    } else if (setting.compare(kPcscBackend, Qt::CaseInsensitive) == 0 || setting.startsWith(kPcscPrefix, Qt::CaseInsensitive)) {
        // For a bare "pcsc" the cut at 5 lies past its 4 characters and gives an empty name;
        // "pcsc: ACR" gives "ACR".
        installBackend(kPcscBackend, std::make_unique<PcscReader>(setting.mid(kPcscPrefix.size()).trimmed()));
    } else {
        qWarning("config.ini [card] reader: no reader called \"%s\"", qPrintable(setting));
        auto absent = std::make_unique<SimulatedReader>();
        // Installed unplugged under the unknown name, so calls have a backend that refuses them.
        absent->setConnected(false);
        installBackend(setting, std::move(absent));
    }
}

} // namespace platform::rf
