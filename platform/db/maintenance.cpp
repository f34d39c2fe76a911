#include "platform/db/maintenance.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <cstdio>

#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace platform::db {

namespace {

Error notABackup(const QString &file, const QString &why)
{
    return Error(Error::NotABackup, QStringLiteral("“%1”不是有效的备份文件：%2").arg(file, why));
}

Target backupFile(const QString &file, bool readOnly)
{
    Target t = Target::sqlite(file);
    t.readOnly = readOnly;
    return t;
}

QList<TableDef> tablesToCopy(Connection &from, const Schema &schema)
{
    QList<TableDef> tables = schema.tables;
    for (const QString &name : from.dialect().tables(from))
        if (isYearLabel(name))
            tables.append(schema.yearTableNamed(name));
    return tables;
}

// Rows are streamed through plain queries: a table can be far larger than a recordset
// should hold. The identity counter follows, never below the highest key copied.
// The table's columns that the source holds: one written before a column was added lacks it,
// and the copy then gets the column's default.
QStringList sourceColumns(Connection &from, const TableDef &table, const QString &name)
{
    QSqlQuery probe(from.database());
    if (!probe.exec(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" WHERE 1 = 0")))
        throw Error::fromSql(probe.lastError(), from.engine(), Error::StatementFailed);
    const QSqlRecord present = probe.record();
    QStringList columns;
    for (const ColumnDef &c : table.columns) {
        bool found = false;
        for (int i = 0; i < present.count() && !found; ++i)
            found = present.fieldName(i).compare(c.name, Qt::CaseInsensitive) == 0;
        if (found || !c.addedLater)
            columns.append(c.name);
    }
    return columns;
}

void copyTable(Connection &from, Connection &to, const TableDef &table)
{
    const QString name = from.dialect().tableName(table.name);
    const QStringList columns = sourceColumns(from, table, name);
    const QString key = table.keyColumn();
    QSqlQuery source(from.database());
    source.setForwardOnly(true);
    if (!source.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + name
                     + QStringLiteral(" ORDER BY ") + (key.isEmpty() ? from.dialect().storageOrder() : key)))
        throw Error::fromSql(source.lastError(), from.engine(), Error::StatementFailed);

    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery insert(to.database());
    if (!insert.prepare(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        throw Error::fromSql(insert.lastError(), to.engine(), Error::StatementFailed);
    const int keyIndex = key.isEmpty() ? -1 : int(columns.indexOf(key));
    qint64 highestKey = 0;
    while (source.next()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bindValue(i, source.value(i));
        if (!insert.exec())
            throw Error::fromSql(insert.lastError(), to.engine(), Error::StatementFailed);
        if (keyIndex >= 0)
            highestKey = std::max(highestKey, source.value(keyIndex).toLongLong());
    }
    if (source.lastError().isValid())
        throw Error::fromSql(source.lastError(), from.engine(), Error::StatementFailed);

    const QString identity = table.identityColumn();
    if (!identity.isEmpty()) {
        const qint64 last = std::max(highestKey, from.dialect().identityCounter(from, table.name, identity));
        to.dialect().setIdentityCounter(to, table.name, identity, last);
    }
}

void copyTables(Connection &from, Connection &to, const QList<TableDef> &tables)
{
    for (const TableDef &t : tables) {
        createTable(to, t);
        copyTable(from, to, t);
    }
}

} // namespace

void writeBackup(const Target &source, const QString &file, const Schema &schema)
{
    Connection from;
    from.open(source);
    from.execute(from.dialect().beginSnapshot());
    const QList<TableDef> tables = tablesToCopy(from, schema);

    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    try {
        Connection to;
        to.open(backupFile(part, false), Connection::Create::IfMissing);
        to.execute(QStringLiteral("PRAGMA application_id = %1").arg(qint32(kBackupApplicationId)));
        to.execute(QStringLiteral("PRAGMA user_version = %1").arg(kBackupFormatVersion));
        Transaction transaction(to);
        copyTables(from, to, tables);
        transaction.commit();
        to.close();
        from.execute(QStringLiteral("COMMIT"));
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
            throw Error(Error::FileError, QStringLiteral("无法写入备份文件：%1").arg(file));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void checkBackup(const QString &file, const Schema &schema)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw notABackup(file, QStringLiteral("无法读取"));
    const QByteArray header = f.read(100);
    f.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        || qFromBigEndian<quint32>(header.constData() + 68) != kBackupApplicationId)
        throw notABackup(file, QStringLiteral("不是本系统的备份"));

    Connection backup;
    backup.open(backupFile(file, true));
    if (backup.query(QStringLiteral("PRAGMA user_version")).value(0).toInt() > kBackupFormatVersion)
        throw notABackup(file, QStringLiteral("由更新的版本写成"));
    for (const TableDef &t : schema.tables) {
        Recordset rs = backup.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name});
        QStringList present;
        for (; !rs.eof(); rs.moveNext())
            present.append(rs.value(0).toString().toLower());
        for (const ColumnDef &column : t.columns)
            if (!column.addedLater && !present.contains(column.name.toLower()))
                throw notABackup(file, QStringLiteral("缺少 %1.%2").arg(t.name, column.name));
    }
}

bool isBackup(const QString &file, const Schema &schema)
{
    try {
        checkBackup(file, schema);
        return true;
    } catch (const Error &) {
        return false;
    }
}

void restoreBackup(const Target &target, const QString &file, const Schema &schema)
{
    checkBackup(file, schema);
    Connection from;
    from.open(backupFile(file, true));
    const QList<TableDef> tables = tablesToCopy(from, schema);

    Connection to;
    to.open(target, Connection::Create::IfMissing);
    const Dialect &dialect = to.dialect();
    dialect.endOtherSessions(to);
    Transaction transaction(to);
    for (const QString &name : dialect.tables(to))
        if (schema.table(name) || isYearLabel(name))
            to.execute(QStringLiteral("DROP TABLE ") + dialect.tableName(name));
    copyTables(from, to, tables);
    transaction.commit();
}

} // namespace platform::db
