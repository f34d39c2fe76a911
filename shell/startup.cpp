#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/maintenance.h"
#include "platform/ui/message_box.h"
#include "shell/login_window.h"
#include "shell/program_state.h"
#include "shell/server_settings_window.h"
#include "shell/window_show.h"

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
        if (Form3 *open = openWindow<Form3>()) {
            bringForward(open);
            state_.SharedConnection.close();
        } else {
            showWindow<Form3>(state_);  // its load step runs on the lease, which it takes over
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
    // Unwritten, the next start takes this one for a first start again and finds the database
    // in place: nothing is lost, but this start goes no further.
    if (!common::writeSetting(QStringLiteral("system"), QStringLiteral("acti"), QStringLiteral("true")))
        throw std::runtime_error("无法在 config.ini 中记下数据库已经恢复，程序不能启动。");
}

void Form2::fail(const QString &description)
{
    platform::ui::messageBox(description, platform::ui::Critical, QStringLiteral("Tillora"));
    state_.StartupStage = 1;
    showWindow<Form1>(state_);
}

} // namespace tillora
