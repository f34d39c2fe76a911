/*
 * Backs up, restores and empties the whole database on command from the main window. Backup and
 * restore follow one path: choose a file, confirm, disable the main window, do the work through
 * platform::db, enable the window again and report. They work from a connection target built from
 * the settings passed in, whereas clear-all borrows the program's SharedConnection through a lease
 * and does its work in one transaction. Database errors are caught in the three commands and shown
 * to the user; clearAllTables() itself lets them through to its caller.
 */
#include "shell/database_maintenance.h"

#include <QFileInfo>
#include <QWidget>

#include "common/database_error.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/connection_lease.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/db/maintenance.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"

namespace tillora {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Tillora");
const QString kQuestionTitle = QStringLiteral("询问");
const QString kInfoTitle = QStringLiteral("信息");
// The messages name the database as they always did, whatever [config] calls it.
const QString kDatabaseInMessages = QStringLiteral("qndata");

// In the order they are emptied; qnuser, lpgl and lpdhjr stay.
const QStringList kClearedTables = {
    QStringLiteral("crkn"), QStringLiteral("yyrbbmx"), QStringLiteral("yyrbb"), QStringLiteral("xfjr"),
    QStringLiteral("spzl"), QStringLiteral("sprk"), QStringLiteral("spfl"), QStringLiteral("ndz"),
    QStringLiteral("kc"), QStringLiteral("hyjl"), QStringLiteral("mebrin"), QStringLiteral("gys"),
    QStringLiteral("gs"), QStringLiteral("bz"),
};

// Accepts a null window, so the commands can also run without a main window to disable.
void enable(QWidget *window, bool enabled)
{
    if (window)
        window->setEnabled(enabled);
}

// Builds three parts on separate lines: the error number, its description and the caller's hint.
QString failureText(const db::Error &error, const QString &hint)
{
    return QStringLiteral("错误代码：") + QString::number(error.number()) + kCrLf + error.description() + kCrLf + hint;
}

} // namespace

// In the format, MM is the month and mm the minutes: 5 March 2024, 14:07:09 gives
// qndata20240305140709.bak. The fixed-width fields make the names sort by time.
QString defaultBackupFileName(const QDateTime &now)
{
    return QStringLiteral("qndata") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak");
}

bool File_Find(const QString &sFileName)
{
    if (sFileName.isEmpty())
        return false;
    const QFileInfo info(sFileName);
    return info.exists() && !info.isDir();
}

// Every way out after the window is disabled enables it again first, in the error branch as well
// as on success; a new early return in between has to do the same.
void BackupDatabase(QWidget *mainWindow, const common::ServerSettings &config)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Save;
    request.title = QStringLiteral("数据库备份");
    request.filter = QStringLiteral("备份文件(*.bak)|*.bak");
    request.fileName = defaultBackupFileName(QDateTime::currentDateTime());
    request.folder = common::programFolder();
    const std::optional<QString> chosen = ui::fileDialog(request, mainWindow);
    // No value and an empty name are both treated as a cancelled dialog, without a message.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const db::Target target = common::connectionTarget(config);
    // Writing the backup over the file the database itself lives in would destroy the data being
    // saved, so this is checked before the user is asked to confirm.
    if (db::isDatabaseFile(target, path)) {
        ui::messageBox(QStringLiteral("不能备份到正在使用的数据库文件 ") + path + QStringLiteral("，请另选一个备份文件。"),
                       ui::Exclamation, kTitle, mainWindow);
        return;
    }

    const QString question = QStringLiteral("将要备份数据库 ") + kDatabaseInMessages + QStringLiteral("到 ") + path + kCrLf
        + QStringLiteral("在备份过程中会终止其他用户访问该数据库。确定要继续备份吗？");
    if (ui::messageBox(question, ui::OKCancel | ui::Question, kQuestionTitle, mainWindow) != ui::OK)
        return;

    enable(mainWindow, false);
    try {
        // A connection of its own, not the shared one, ends the other sessions. It stays in scope
        // until writeBackup() has returned, and writeBackup() is given the target, not this
        // connection.
        db::Connection own;
        own.open(target);
        own.dialect().endOtherSessions(own);
        db::writeBackup(target, path, common::schema::qndata());
    } catch (const db::Error &error) {
        enable(mainWindow, true);
        ui::messageBox(failureText(error, QStringLiteral("该功能只对本地数据库有效，请确保你当前操作的是本地数据库。")),
                       ui::OKOnly, kTitle, mainWindow);
        return;
    }
    enable(mainWindow, true);
    if (File_Find(path))
        ui::messageBox(QStringLiteral("数据备份成功！"), ui::Information, kInfoTitle, mainWindow);
    else
        ui::messageBox(QStringLiteral("数据备份失败！该功能只对本地数据库有效。"), ui::Information, kInfoTitle, mainWindow);
}

// Differs from the backup in two ways: an empty file name gets a message instead of a quiet
// return, and the confirmation has Cancel as its default because the existing data is overwritten.
void RestoreDatabase(QWidget *mainWindow, const common::ServerSettings &config)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Open;
    request.title = QStringLiteral("还原数据库");
    request.filter = QStringLiteral("备份文件(*.bak)|*.bak|所有文件(*.*)|*.*");
    request.mustExist = true;
    request.folder = common::programFolder();
    const std::optional<QString> chosen = ui::fileDialog(request, mainWindow);
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        ui::messageBox(QStringLiteral("没有选择要恢复的备份文件，请选择备份文件名。"), ui::OKOnly, kTitle, mainWindow);
        return;
    }

    const QString question = QStringLiteral("将要恢复选定的备份文件到数据库 ") + kDatabaseInMessages + kCrLf
        + QStringLiteral("原有数据将被覆盖，建议先备份现有数据后再恢复。") + kCrLf
        + QStringLiteral("并且在恢复的过程中会终止其他用户访问该数据库。确定要继续恢复吗？");
    // DefaultButton2 is the second button, Cancel, so pressing Enter without reading does not
    // start the restore.
    if (ui::messageBox(question, ui::OKCancel | ui::Question | ui::DefaultButton2, kQuestionTitle, mainWindow) != ui::OK)
        return;

    enable(mainWindow, false);
    try {
        db::restoreBackup(common::connectionTarget(config), *chosen, common::schema::qndata());
    } catch (const db::Error &error) {
        enable(mainWindow, true);
        ui::messageBox(
            failureText(error, QStringLiteral("另外该功能只对本地数据库有效，请确保你当前操作的是本地数据库。")),
            ui::OKOnly, kTitle, mainWindow);
        return;
    }
    ui::messageBox(QStringLiteral("数据恢复成功！"), ui::Information, kInfoTitle, mainWindow);
    enable(mainWindow, true);
}

// The order matters: lock, read the year labels from crkn, drop their tables, then empty the fixed
// list. crkn comes first in that list, so emptying before the loop would lose the names of the
// tables to drop.
void clearAllTables(db::Connection &connection)
{
    const db::Dialect &dialect = connection.dialect();
    db::runInTransaction(connection, [&] {
        // crkn first, as every save that writes a year's table takes it first: a sale running
        // now finishes before the tables go, and one starting now waits and finds them empty.
        if (const QString lock = dialect.lockTable(QStringLiteral("crkn")); !lock.isEmpty())
            connection.execute(lock);
        // Read after the lock is taken, so the list is not older than the wait for a running save.
        const QStringList existing = dialect.tables(connection);
        db::Recordset years = connection.query(QStringLiteral("SELECT 日期 FROM crkn ORDER BY 日期"));
        for (; !years.eof(); years.moveNext()) {
            // Only a year label becomes a table name; a listed table that is gone needs no drop.
            const QString name = years.value(0).toString();
            if (db::isYearLabel(name) && existing.contains(name))
                connection.execute(QStringLiteral("DROP TABLE ") + dialect.tableName(name));
        }
        // Also restarts each table's identity, so the first row entered afterwards is numbered
        // from 1 again.
        for (const QString &table : kClearedTables)
            dialect.truncateRestartIdentity(connection, table);
    });
}

// Nothing happens unless the answer is Yes, and No is the default button. The main window is not
// disabled here, unlike in backup and restore.
void ClearAllData(QWidget *mainWindow, Module1 &state, const common::ServerSettings &config)
{
    if (ui::messageBox(QStringLiteral("此操作将清除数据库里的所有数据并不可恢复，你是否确定继续？"), ui::YesNo | ui::DefaultButton2,
                       QStringLiteral("QuenloTillora"), mainWindow)
        != ui::Yes)
        return;
    try {
        // Opening the lease can throw as well, so it sits inside the try. It is given back at the
        // end of this block, before either message is shown.
        platform::db::ConnectionLease lease(state.SharedConnection, common::connectionTarget(config));
        clearAllTables(lease.connection());
    } catch (const db::Error &error) {
        showDatabaseError(error, mainWindow);
        return;
    }
    ui::messageBox(QStringLiteral("数据清除完成！"), ui::Information, QStringLiteral("提示信息"), mainWindow);
}

} // namespace tillora
