#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/maintenance.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_show.h"
#include "shell/login_window.h"
#include "shell/server_settings_window.h"

namespace tillora {

void restoreShippedDatabase(const QString &programFolder)
{
    const QDir data(QDir(programFolder).filePath(QStringLiteral("Data")));
    platform::db::keepOwnerOnly(data.path());
    const QString database = data.filePath(QStringLiteral("qndata.db"));
    if (QFileInfo::exists(database))
        return;
    // Restored beside it first, so that a failed restore leaves no database behind that the
    // next start would take for a restored one.
    const QString restoring = database + QStringLiteral(".restoring");
    QFile::remove(restoring);
    try {
        platform::db::restoreBackup(platform::db::Target::sqlite(restoring), data.filePath(QStringLiteral("qndata.bak")),
                                    common::schema::qndata());
    } catch (...) {
        QFile::remove(restoring);
        throw;
    }
    if (!QFile::rename(restoring, database)) {
        QFile::remove(restoring);
        throw platform::db::Error(platform::db::Error::FileError,
                                  QStringLiteral("无法建立数据库文件 %1。").arg(QDir::toNativeSeparators(database)));
    }
}

bool Form2::run()
{
    bool leased = false;
    try {
        if (common::readSetting(QStringLiteral("system"), QStringLiteral("acti"), common::kLongValueBytes)
            != QLatin1String("true"))
            firstStart();

        state_.SharedConnection.open(common::connectionTarget(common::readServerSettings(common::kConfigValueBytes)));
        leased = true;
        common::schema::upgrade(state_.SharedConnection.connection());
        try {
            common::schema::addMissingIndexes(state_.SharedConnection.connection());
        } catch (const platform::db::Error &) {
            // An index only makes a search quicker: a login that may not create one still works.
        }
        if (Form3 *open = platform::ui::openWindow<Form3>()) {
            platform::ui::bringForward(open);
            state_.SharedConnection.close();
        } else {
            platform::ui::showWindow<Form3>(state_);  // its load step runs on the lease, which it takes over
        }
        return true;
    } catch (const platform::db::Error &error) {
        if (leased)
            state_.SharedConnection.close();
        fail(error.text());
    } catch (const std::exception &error) {
        if (leased)
            state_.SharedConnection.close();
        fail(QString::fromUtf8(error.what()));
    }
    return false;
}

void Form2::firstStart()
{
    // The local server of a first start is the embedded engine of the program folder: no
    // administrator login is involved.
    restoreShippedDatabase(common::programFolder());
    common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true"));
}

void Form2::fail(const QString &description)
{
    platform::ui::messageBox(description, platform::ui::Critical, QStringLiteral("Tillora"));
    state_.StartupStage = 1;
    platform::ui::showWindow<Form1>(state_);
}

} // namespace tillora
