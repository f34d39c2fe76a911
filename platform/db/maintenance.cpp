#include "platform/db/maintenance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <cmath>
#include <cstdio>

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/files/file_system.h"

namespace platform::db {

namespace {

Error notABackup(const QString &file, const QString &why)
{
    return Error(Error::NotABackup, QStringLiteral("“%1”不是有效的备份文件：%2").arg(file, why));
}

// The table of a backup that holds the checksum of its content; restores copy nothing from it.
const QString kChecksumTable = QStringLiteral("tl_backup_checksum");

// The storage classes a column's values may have in a backup (NULL aside).
QStringList storedTypes(ColumnType type)
{
    // The names are those SQLite's typeof() returns, since checkContent places them in a NOT IN
    // list over it.
    switch (type) {
    case ColumnType::Identity:
    case ColumnType::Integer: return {QStringLiteral("integer")};
    case ColumnType::Real:
    case ColumnType::Decimal: return {QStringLiteral("integer"), QStringLiteral("real")};
    case ColumnType::Text: return {QStringLiteral("text")};
    }
    // A type not listed above ends up here; its empty list lets only NULL pass in checkContent, so
    // the check refuses a column with values instead of skipping it.
    return {};
}

Target backupFile(const QString &file, bool readOnly)
{
    Target t = Target::sqlite(file);
    t.readOnly = readOnly;
    return t;
}

// The schema's fixed tables come first and are listed even if the database lacks one, in which
// case the probe in sourceColumns throws. Yearly tables are taken from the database itself, as the
// schema only knows their form and not which years exist.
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
    // The condition matches no row, but the result still describes its columns, so even a huge
    // table is probed cheaply.
    if (!probe.exec(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" WHERE 1 = 0")))
        throw Error::fromSql(probe.lastError(), from.engine(), Error::StatementFailed);
    const QSqlRecord present = probe.record();
    QStringList columns;
    for (const ColumnDef &c : table.columns) {
        bool found = false;
        for (int i = 0; i < present.count() && !found; ++i)
            found = present.fieldName(i).compare(c.name, Qt::CaseInsensitive) == 0;
        // A missing column that was there from the start stays in the list on purpose: the SELECT
        // in copyTable then fails on it, where dropping it here would lose data silently.
        if (found || !c.addedLater)
            columns.append(c.name);
    }
    return columns;
}

void copyTable(Connection &from, Connection &to, const TableDef &table)
{
    const QString name = from.dialect().tableName(table.name);
    const QStringList columns = sourceColumns(from, table, name);
    // A source written before the key was added is read in its stored order, and the copy
    // numbers its rows afresh.
    const QString key = columns.contains(table.keyColumn()) ? table.keyColumn() : QString();
    QSqlQuery source(from.database());
    source.setForwardOnly(true);
    if (!source.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + name
                     + QStringLiteral(" ORDER BY ") + (key.isEmpty() ? from.dialect().storageOrder() : key)))
        throw Error::fromSql(source.lastError(), from.engine(), Error::StatementFailed);

    // One placeholder per column: for columns a and b the statement reads INSERT INTO t (a, b)
    // VALUES (?, ?). The SELECT above uses the same list, so position i means the same column on
    // both sides.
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
        // Starting from 0, this stays 0 for an empty table, and the counter read from the source
        // then decides alone.
        if (keyIndex >= 0)
            highestKey = std::max(highestKey, source.value(keyIndex).toLongLong());
    }
    // next() returns false at the end of the rows and on a failure alike. Without this test a read
    // that broke off halfway would count as a complete copy.
    if (source.lastError().isValid())
        throw Error::fromSql(source.lastError(), from.engine(), Error::StatementFailed);

    const QString identity = table.identityColumn();
    // If the source has no identity column, the rows were numbered on insertion and the target's
    // own counter is left alone.
    if (!identity.isEmpty() && columns.contains(identity)) {
        // The larger value wins. With rows up to 9 and a counter of 12, because later rows were
        // deleted, the next row gets 13 and no old number is used twice; with a counter of 7 and
        // rows up to 9 it gets 10.
        const qint64 last = std::max(highestKey, from.dialect().identityCounter(from, table.name, identity));
        to.dialect().setIdentityCounter(to, table.name, identity, last);
    }
}

// SHA-256 of the tables a restore copies: each one's name, columns and rows in storage order,
// every value with its storage class. Computed on the backup file itself, when it is written and
// when it is checked.
QString contentChecksum(Connection &backup, const QList<TableDef> &tables)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](char tag, const QByteArray &bytes) {
        // Each item is written as tag, length, colon and bytes, so neighbouring values cannot run
        // together: the texts "a" and "b" give s1:as1:b, while "ab" gives s2:ab. NULL gives n0:
        // and an empty text s0:, which keeps those two apart as well. Changing this form would
        // make the digests in existing backups fail to match.
        hash.addData(QByteArray(QByteArray(1, tag) + QByteArray::number(bytes.size()) + ':' + bytes));
    };
    for (const TableDef &t : tables) {
        const QStringList columns = t.columnNames();
        add('t', t.name.toUtf8());
        add('c', columns.join(u',').toUtf8());
        QSqlQuery rows(backup.database());
        rows.setForwardOnly(true);
        // SQLite promises no row order without ORDER BY, and the digest depends on the order.
        if (!rows.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                       + backup.dialect().tableName(t.name) + QStringLiteral(" ORDER BY rowid")))
            throw Error::fromSql(rows.lastError(), backup.engine(), Error::StatementFailed);
        while (rows.next()) {
            add('r', {});
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = rows.value(i);
                // NULL has to be tested first, before the type of the value is looked at. The
                // integer 5 and the real 5 hash differently, as i1:5 and d1:5.
                if (v.isNull())
                    add('n', {});
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    add('i', QByteArray::number(v.toLongLong()));
                else if (v.typeId() == QMetaType::Double)
                    add('d', QByteArray::number(v.toDouble(), 'g', 17));
                else if (v.typeId() == QMetaType::QByteArray)
                    add('b', v.toByteArray());
                else
                    add('s', v.toString().toUtf8());
            }
        }
        if (rows.lastError().isValid())
            throw Error::fromSql(rows.lastError(), backup.engine(), Error::StatementFailed);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// What checkBackup asks of an opened backup beyond its header.
void checkContent(Connection &backup, const QString &file, const Schema &schema)
{
    const int version = backup.query(QStringLiteral("PRAGMA user_version")).value(0).toInt();
    if (version > kBackupFormatVersion)
        throw notABackup(file, QStringLiteral("由更新的版本写成"));
    // SQLite answers with the single row "ok" for a sound file; otherwise the first row describes
    // a problem, and simplified() brings it onto one line for the message.
    const QString integrity = backup.query(QStringLiteral("PRAGMA integrity_check")).value(0).toString().simplified();
    if (integrity != QLatin1String("ok"))
        throw notABackup(file, QStringLiteral("文件已损坏（%1）").arg(integrity));

    const QStringList present = backup.dialect().tables(backup);  // tables only: a view stands in for none
    // The table's columns that the backup holds; a column added later may be missing.
    const auto requireTable = [&](const TableDef &t) {
        if (!present.contains(t.name))
            throw notABackup(file, QStringLiteral("缺少表 %1").arg(t.name));
        Recordset rs = backup.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name});
        QStringList columns;
        for (; !rs.eof(); rs.moveNext())
            columns.append(rs.value(0).toString().toLower());
        QList<ColumnDef> held;
        for (const ColumnDef &column : t.columns) {
            if (columns.contains(column.name.toLower()))
                held.append(column);
            else if (!column.addedLater)
                throw notABackup(file, QStringLiteral("缺少 %1.%2").arg(t.name, column.name));
        }
        // Only the columns found are returned, so the value checks below don't name a column that
        // an older backup lacks, which would fail as a statement error.
        return held;
    };
    for (const TableDef &t : schema.tables)
        requireTable(t);
    for (Recordset years = backup.query(QStringLiteral("SELECT 日期 FROM crkn")); !years.eof(); years.moveNext()) {
        const QString year = years.value(0).toString();
        // The label is tested before it is used to derive a table definition, so a stray entry
        // gets a message of its own.
        if (!isYearLabel(year))
            throw notABackup(file, QStringLiteral("crkn 中的年份“%1”不是年份表名").arg(year));
        requireTable(schema.yearTableNamed(year));
    }

    // This list comes from the tables in the file, so a yearly table that crkn doesn't mention is
    // checked too; a restore would copy it like the others.
    const QList<TableDef> copied = tablesToCopy(backup, schema);
    for (const TableDef &t : copied) {
        for (const ColumnDef &c : requireTable(t)) {
            // For a Real column this gives 'integer', 'real', 'null'. The values need counting
            // because an ordinary SQLite column can hold values of another class than its declared
            // type.
            const QString allowed = QStringLiteral("'") + storedTypes(c.type).join(QStringLiteral("', '"))
                + QStringLiteral("', 'null'");
            const qint64 wrong = backup
                                     .query(QStringLiteral("SELECT count(*) FROM ") + backup.dialect().tableName(t.name)
                                            + QStringLiteral(" WHERE typeof(") + c.name + QStringLiteral(") NOT IN (")
                                            + allowed + QLatin1Char(')'))
                                     .value(0)
                                     .toLongLong();
            if (wrong > 0)
                throw notABackup(file, QStringLiteral("%1.%2 中有 %3 个值的类型不对").arg(t.name, c.name).arg(wrong));
            if (c.type == ColumnType::Text) {
                // A text the layer would never send (a NUL in it) or longer than its column.
                const qint64 unfit = backup
                                         .query(QStringLiteral("SELECT count(*) FROM ") + backup.dialect().tableName(t.name)
                                                    + QStringLiteral(" WHERE instr(CAST(") + c.name
                                                    + QStringLiteral(" AS BLOB), x'00') > 0 OR (? > 0 AND length(") + c.name
                                                    + QStringLiteral(") > ?)"),
                                                {c.length, c.length})
                                         .value(0)
                                         .toLongLong();
                if (unfit > 0)
                    throw notABackup(file, QStringLiteral("%1.%2 中有 %3 个文字含有空字符或超出长度").arg(t.name, c.name).arg(unfit));
            }
            if (c.type != ColumnType::Decimal)
                continue;
            // A number of the right class may still be more than the exact column holds (an
            // infinity among them): PostgreSQL would refuse it halfway, SQLite keep it.
            const qint64 beyond = backup
                                      .query(QStringLiteral("SELECT count(*) FROM ") + backup.dialect().tableName(t.name)
                                                 + QStringLiteral(" WHERE typeof(") + c.name
                                                 + QStringLiteral(") IN ('integer', 'real') AND abs(") + c.name
                                                 + QStringLiteral(") >= ?"),
                                             {std::pow(10.0, c.precision - c.scale)})
                                      .value(0)
                                      .toLongLong();
            if (beyond > 0)
                throw notABackup(file, QStringLiteral("%1.%2 中有 %3 个值超出范围").arg(t.name, c.name).arg(beyond));
        }
    }

    if (!present.contains(kChecksumTable)) {
        if (version >= kFirstChecksummedVersion)
            throw notABackup(file, QStringLiteral("缺少内容校验值"));
        return;  // written before backups carried one
    }
    Recordset stored = backup.query(QStringLiteral("SELECT sha256 FROM ") + kChecksumTable);
    // The row count is tested first because value(0) throws on an empty recordset, and because a
    // wrong count saves hashing the whole content.
    if (stored.recordCount() != 1 || stored.value(0).toString() != contentChecksum(backup, copied))
        throw notABackup(file, QStringLiteral("内容与校验值不符，文件已被改动或损坏"));
}

// A restored database gets its indexes, built once over the copied rows; a backup file needs
// none.
void copyTables(Connection &from, Connection &to, const QList<TableDef> &tables, const Schema *indexed = nullptr)
{
    for (const TableDef &t : tables) {
        createTable(to, t);
        copyTable(from, to, t);
        if (indexed)
            createIndexes(to, t.name, indexed->indexesOf(t.name));
    }
}

} // namespace

bool isDatabaseFile(const Target &target, const QString &file)
{
    return target.engine == Engine::SQLite && files::isSameFile(target.sqliteFile, file);
}

void writeBackup(const Target &source, const QString &file, const Schema &schema)
{
    // The finished backup takes the file's place: over the database itself it would replace it.
    if (isDatabaseFile(source, file))
        throw Error(Error::FileError, QStringLiteral("备份文件不能是数据库文件本身：%1").arg(file));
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
        const QString checksum = contentChecksum(to, tablesToCopy(to, schema));
        to.execute(QStringLiteral("CREATE TABLE ") + kChecksumTable + QStringLiteral(" (sha256 TEXT)"));
        to.execute(QStringLiteral("INSERT INTO ") + kChecksumTable + QStringLiteral(" (sha256) VALUES (?)"), {checksum});
        transaction.commit();
        to.close();
        from.execute(QStringLiteral("COMMIT"));
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
            throw Error(Error::FileError, QStringLiteral("无法写入备份文件：%1").arg(file));
    } catch (const Error &e) {
        QFile::remove(part);
        // The database is only read: an embedded disk that is full is the backup file's.
        if (e.condition() == Error::Condition::DiskFull && e.sqlState().isEmpty())
            throw Error(e.number(), QStringLiteral("备份文件所在的磁盘已满，备份文件无法写入。\r\n") + e.text(), e.sqlState());
        throw;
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
    // The size test must come first, since the id is read from bytes 68 to 71. A SQLite header is
    // 100 bytes long, begins with this 16-byte text including its NUL, and stores numbers
    // big-endian.
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        || qFromBigEndian<quint32>(header.constData() + 68) != kBackupApplicationId)
        throw notABackup(file, QStringLiteral("不是本系统的备份"));

    Connection backup;
    try {
        backup.open(backupFile(file, true));
        checkContent(backup, file, schema);
    } catch (const Error &e) {
        // Refusals from checkContent keep their precise reason; other layer errors, such as a
        // statement failing on a damaged page, are turned into NotABackup so that callers meet one
        // code.
        if (e.number() == Error::NotABackup)
            throw;
        throw notABackup(file, QStringLiteral("文件已损坏（%1）").arg(e.text()));
    }
}

// An unreadable or absent file also gives false, as checkBackup reports it with the same kind of
// error.
bool isBackup(const QString &file, const Schema &schema)
{
    try {
        checkBackup(file, schema);
        return true;
    } catch (const Error &) {
        return false;
    }
}

namespace {

void replaceTables(Connection &to, const QString &file, const Schema &schema)
{
    Connection from;
    from.open(backupFile(file, true));
    const QList<TableDef> tables = tablesToCopy(from, schema);

    const Dialect &dialect = to.dialect();
    dialect.endOtherSessions(to);
    Transaction transaction(to);
    for (const QString &name : dialect.tables(to))
        if (schema.table(name) || isYearLabel(name))
            to.execute(QStringLiteral("DROP TABLE ") + dialect.tableName(name));
    copyTables(from, to, tables, &schema);
    transaction.commit();
}

// The database's tables replaced in one transaction. A PostgreSQL database that the open
// created is dropped again when the restore fails: a failed restore leaves none.
void restoreInPlace(const Target &target, const QString &file, const Schema &schema)
{
    Connection to;
    to.open(target, Connection::Create::IfMissing);
    try {
        replaceTables(to, file, schema);
    } catch (...) {
        if (to.createdDatabase()) {
            try {
                to.closeAndDropDatabase();
            } catch (const Error &) {
                // The restore's own failure is the one to tell.
            }
        }
        throw;
    }
}

// A new embedded database is restored beside its place and put there once whole: a failed
// restore leaves no file that the next start would take for a database.
void restoreIntoNewFile(const Target &target, const QString &file, const Schema &schema)
{
    Target beside = target;
    beside.sqliteFile = target.sqliteFile + QStringLiteral(".restoring");
    QFile::remove(beside.sqliteFile);
    try {
        Connection to;
        to.open(beside, Connection::Create::IfMissing);
        replaceTables(to, file, schema);
    } catch (...) {
        QFile::remove(beside.sqliteFile);
        throw;
    }
    if (!QFile::rename(beside.sqliteFile, target.sqliteFile)) {  // never over one made meanwhile
        QFile::remove(beside.sqliteFile);
        throw Error(Error::FileError, QStringLiteral("无法建立数据库文件 %1。").arg(QDir::toNativeSeparators(target.sqliteFile)));
    }
}

} // namespace

void restoreBackup(const Target &target, const QString &file, const Schema &schema)
{
    checkBackup(file, schema);
    if (target.engine == Engine::SQLite && !QFileInfo::exists(target.sqliteFile))
        restoreIntoNewFile(target, file, schema);
    else
        restoreInPlace(target, file, schema);
}

} // namespace platform::db
