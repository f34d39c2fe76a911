#include "common/card_reader_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "platform/rf/backend.h"
#include "platform/rf/pcsc_reader.h"
#include "platform/rf/simulated_reader.h"

using namespace platform::rf;

namespace common {

namespace {

const QString kPcscPrefix = QStringLiteral("pcsc:");

std::unique_ptr<Backend> simulatedReader()
{
    auto reader = std::make_unique<SimulatedReader>();
    const QString path = simulatedCardPath();
    // A fresh installation finds a new card on the reader, so 初始化 and 发卡 work from the start.
    if (qEnvironmentVariableIsEmpty("TILLORA_RF_CARD_FILE") && !QFileInfo::exists(path))
        MifareCard::factoryNew(QRandomGenerator::system()->generate()).save(path);
    reader->useCardFile(path);
    return reader;
}

} // namespace

QString cardReaderSetting()
{
    return readSetting(QStringLiteral("card"), QStringLiteral("reader")).trimmed();
}

QString simulatedCardPath()
{
    const QString named = qEnvironmentVariable("TILLORA_RF_CARD_FILE");
    return named.isEmpty() ? QDir(programFolder()).filePath(QString::fromLatin1(kSimulatedCardFileName)) : named;
}

void chooseCardReader()
{
    const QString setting = cardReaderSetting();
    // The kind is a word a person types into config.ini: "PCSC" means pcsc. A reader's own name
    // after "pcsc:" keeps its case.
    if (setting.isEmpty() || setting.compare(kSimulatedBackend, Qt::CaseInsensitive) == 0) {
        installBackend(kSimulatedBackend, simulatedReader());
    } else if (setting.compare(kPcscBackend, Qt::CaseInsensitive) == 0 || setting.startsWith(kPcscPrefix, Qt::CaseInsensitive)) {
        installBackend(kPcscBackend, std::make_unique<PcscReader>(setting.mid(kPcscPrefix.size()).trimmed()));
    } else {
        qWarning("config.ini [card] reader: no reader called \"%s\"", qPrintable(setting));
        auto absent = std::make_unique<SimulatedReader>();
        absent->setConnected(false);
        installBackend(setting, std::move(absent));
    }
}

void ensureCardReader()
{
    if (!hasActiveBackend())
        chooseCardReader();
}

} // namespace common
