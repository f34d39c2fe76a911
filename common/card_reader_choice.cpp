#include "common/card_reader_choice.h"

#include <QDir>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "platform/rf/backend.h"
#include "platform/rf/reader_choice.h"
#include "platform/rf/simulated_reader.h"

namespace common {

QString cardReaderSetting()
{
    return readSetting(QStringLiteral("card"), QStringLiteral("reader")).trimmed();
}

QString simulatedCardPath()
{
    const QString named = qEnvironmentVariable("TILLORA_RF_CARD_FILE");
    return named.isEmpty() ? QDir(programFolder()).filePath(QString::fromLatin1(platform::rf::kSimulatedCardFileName)) : named;
}

void chooseCardReader()
{
    // A fresh installation finds a new card on the reader, so 初始化 and 发卡 work from the start.
    platform::rf::chooseReader({cardReaderSetting(), simulatedCardPath(), qEnvironmentVariableIsEmpty("TILLORA_RF_CARD_FILE")});
}

void ensureCardReader()
{
    if (!platform::rf::hasActiveBackend())
        chooseCardReader();
}

} // namespace common
