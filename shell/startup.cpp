#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/connection_lease.h"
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
    platform::db::restoreBackup(platform::db::Target::sqlite(database), data.filePath(QStringLiteral("qndata.bak")),
                                common::schema::qndata());
}

bool Form2::run()
{
    try {
        if (common::readSetting(QStringLiteral("system"), QStringLiteral("acti"), common::kLongValueBytes)
            != QLatin1String("true"))
            firstStart();

        platform::db::ConnectionLease lease(state_.SharedConnection,
                                            common::connectionTarget(common::readServerSettings(common::kConfigValueBytes)));
        common::schema::upgrade(lease.connection());
        try {
            common::schema::addMissingIndexes(lease.connection());
        } catch (const platform::db::Error &) {
            // An index only makes a search quicker: a login that may not create one still works.
        }
        // A new login takes over the lease for its load step; an open one is brought forward and
        // the lease given back.
        platform::ui::showWindow<Form3>(state_, std::move(lease));
        return true;
    } catch (const platform::db::Error &error) {
        fail(error.description());
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
    return false;
}

void Form2::firstStart()
{
    // The local server of a first start is the embedded engine of the program folder: no
    // administrator login is involved.
    restoreShippedDatabase(common::programFolder());
    // Unwritten, the next start takes this one for a first start again and finds the database
    // in place: nothing is lost, but this start goes no further.
    if (!common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true")))
        throw std::runtime_error("无法在 config.ini 中记下数据库已经恢复，程序不能启动。");
}

void Form2::fail(const QString &description)
{
    platform::ui::messageBox(description, platform::ui::Critical, QStringLiteral("Tillora"));
    state_.StartupStage = 1;
    platform::ui::showWindow<Form1>(state_);
}

} // namespace tillora
