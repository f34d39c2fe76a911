/*
 * Keeps what differs between SQLite and PostgreSQL behind one interface: SQL text for tables,
 * indexes, locks and prefix searches, and the catalogue queries that need a connection.
 * Dialect::of picks one of two stateless objects, and the base functions at the end assemble
 * shared statements from pieces the two classes override, such as columnType and foldedKey. For an
 * upgrade, storedTables reads what exists, then upgradeTable compares it with the TableDef and
 * returns statements that must run in the order given. Search text goes through likePrefixPattern,
 * whose escape sign and folding match likePrefix.
 */
#include "platform/db/dialect.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/table_def.h"

namespace platform::db {

namespace {

// Writes a column's default into the DDL text, where no value can be bound. Quotes are doubled, so
// O'Neil becomes 'O''Neil', and 17 significant digits are enough to read back the same double.
QString sqlLiteral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default: {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

// PostgreSQL folds unquoted names to lower case, ASCII letters only.
QString foldedName(const QString &name)
{
    QString folded = name;
    // Adding 32 turns A (65) into a (97). Other letters stay as they are, so the result can be
    // compared with names read from the catalogue.
    for (QChar &c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

// Collects the first column of each row. The Recordset is taken by value because reading it moves
// its cursor, and so a query's result can be passed in directly.
QStringList names(Recordset rs)
{
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names.append(rs.value(0).toString());
    return names;
}

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }

    // SQLite has no exact decimal: the decimal columns are REAL, and triggers round what is
    // written to the column's places, as an exact decimal column would store it.
    QStringList createTable(const TableDef &table) const override
    {
        // The CREATE TABLE comes first in the list and the rounding triggers after it, since a
        // trigger can only be made on a table that exists. A table without decimal columns yields
        // just the one statement.
        QStringList columns;
        for (const ColumnDef &c : table.columns)
            columns.append(columnDefinition(c));
        return QStringList{QStringLiteral("CREATE TABLE ") + tableName(table.name) + QStringLiteral(" (")
                           + columns.join(QStringLiteral(", ")) + QLatin1Char(')')}
            + rounding(table).triggers;
    }

    QMap<QString, StoredTable> storedTables(Connection &connection) const override
    {
        // One query returns both kinds of row, marked 'c' for a column and 't' for a trigger. The
        // escaped underscore leaves out only names that really begin with sqlite_, not any sixth
        // character plus one.
        Recordset rs = connection.query(QStringLiteral(
            "SELECT m.name, 'c', p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
            "UNION ALL SELECT tbl_name, 't', name FROM sqlite_master WHERE type = 'trigger'"));
        QMap<QString, StoredTable> stored;
        for (; !rs.eof(); rs.moveNext()) {
            // operator[] makes the entry at the first row of a table, so column and trigger rows
            // may come in any order.
            StoredTable &t = stored[rs.value(0).toString()];
            (rs.value(1).toString() == QLatin1String("c") ? t.columns : t.triggers).append(rs.value(2).toString());
        }
        return stored;
    }

    // Returns an empty list when the stored table already fits. Only columns marked addedLater are
    // considered missing, as missingColumns decides.
    QStringList upgradeTable(const TableDef &table, const StoredTable &stored) const override
    {
        const QList<ColumnDef> missing = missingColumns(table, stored);
        // ALTER TABLE adds no key or unique column: the table is made again around its rows.
        if (std::any_of(missing.begin(), missing.end(),
                        [](const ColumnDef &c) { return c.type == ColumnType::Identity || c.primaryKey || c.unique; }))
            return rebuild(table, stored);
        const QString name = tableName(table.name);
        QStringList statements;
        for (const ColumnDef &c : missing)
            statements.append(QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD COLUMN ") + columnDefinition(c));
        const Rounding r = rounding(table);
        const bool decimalAdded
            = std::any_of(missing.begin(), missing.end(), [](const ColumnDef &c) { return c.type == ColumnType::Decimal; });
        const bool triggersThere
            = std::all_of(r.names.begin(), r.names.end(), [&](const QString &t) { return stored.triggers.contains(t); });
        // The trigger bodies name every decimal column, so a new one makes both triggers out of
        // date, and a missing trigger is treated the same way. The added columns come earlier in
        // the list because roundAll and the triggers refer to them.
        if (!r.names.isEmpty() && (decimalAdded || !triggersThere)) {
            for (const QString &t : r.names)
                statements.append(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteIdentifier(t));
            // Placed between the drop and the creation, so that rounding the whole table does not
            // fire the triggers for each row.
            statements.append(r.roundAll);
            statements += r.triggers;
        }
        return statements;
    }

    // Takes the write lock at the start, so a save that reads first and writes later cannot find
    // another writer in between. A plain BEGIN, used for the snapshot, takes no lock until the
    // first statement.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString beginSnapshot() const override { return QStringLiteral("BEGIN"); }
    QString forUpdate() const override { return {}; }  // the write lock of BEGIN IMMEDIATE covers it
    QString lockTable(const QString &) const override { return {}; }
    QString likePrefix(const QString &column) const override
    {
        return column + QStringLiteral(" LIKE ? ESCAPE '!'");  // SQLite's LIKE ignores ASCII case only
    }
    // An OR of LIKEs takes no index here; a union of prefix range scans on the NOCASE
    // indexes does.
    QString anyColumnPrefix(const QString &table, const QString &key, const QStringList &columns) const override
    {
        QStringList scans;
        for (const QString &c : columns)
            scans.append(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + tableName(table) + QStringLiteral(" WHERE ")
                         + likePrefix(c));
        return key + QStringLiteral(" IN (") + scans.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
    }
    QString storageOrder() const override { return QStringLiteral("rowid"); }

    QStringList indexes(Connection &connection) const override
    {
        // The list includes the sqlite_autoindex_ entries that SQLite makes itself for unique
        // columns and keys.
        return names(connection.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
    }

    QString tableExists() const override
    {
        return QStringLiteral("EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)");
    }

    QStringList tables(Connection &connection) const override
    {
        Recordset rs = connection.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name"));
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names.append(rs.value(0).toString());
        return names;
    }

    // SQLite remembers the highest identity in sqlite_sequence, apart from the rows, so deleting
    // the rows alone would let numbering go on. The two statements are one unit only inside the
    // caller's transaction.
    void truncateRestartIdentity(Connection &connection, const QString &table) const override
    {
        connection.execute(QStringLiteral("DELETE FROM ") + tableName(table));
        if (hasSequenceTable(connection))
            connection.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
    }

    // Sees only the Qt connections of this process; another program with the file open does not
    // appear. The false passed to database() keeps the lookup from opening a closed connection,
    // and canonical makes two spellings of one path compare equal.
    QStringList otherSessions(Connection &connection) const override
    {
        QStringList names;
        const QString file = canonical(connection.target().sqliteFile);
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name == connection.connectionName())
                continue;
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen() && db.driverName() == QLatin1String("QSQLITE") && canonical(db.databaseName()) == file)
                names.append(name);
        }
        return names;
    }

    // Closes the driver sessions behind their Connection objects, which still count as opened.
    // Their next statement reopens the file through ensureSession, or fails if a transaction was
    // open.
    void endOtherSessions(Connection &connection) const override
    {
        for (const QString &name : otherSessions(connection))
            QSqlDatabase::database(name, false).close();
    }

    // The last identity handed out, or 0 when the table has no counter yet. The sequence table is
    // looked for first because SQLite creates it only with the first AUTOINCREMENT table, and a
    // query on it would fail before that.
    qint64 identityCounter(Connection &connection, const QString &table, const QString &) const override
    {
        if (!hasSequenceTable(connection))
            return 0;
        Recordset rs = connection.query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        return rs.eof() ? 0 : rs.value(0).toLongLong();
    }

    void setIdentityCounter(Connection &connection, const QString &table, const QString &, qint64 last) const override
    {
        // Deleted and inserted instead of updated, so it works whether or not the table has a
        // counter row. With last 41 the next row gets 42, unless a higher id is stored; with 0 no
        // row is left and an empty table starts at 1.
        connection.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        if (last > 0)
            connection.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, last});
    }

protected:
    // LIKE takes an index only when it is NOCASE.
    QString foldedKey(const QString &column) const override { return column + QStringLiteral(" COLLATE NOCASE"); }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        // AUTOINCREMENT is accepted only directly after INTEGER PRIMARY KEY, so the key is part of
        // the type and columnDefinition adds none for an identity.
        case ColumnType::Identity: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnType::Integer: return QStringLiteral("INTEGER");
        case ColumnType::Real:
        case ColumnType::Decimal: return QStringLiteral("REAL");
        case ColumnType::Text:
            // SQLite keeps any length: the check refuses what PostgreSQL's varchar refuses.
            return c.length > 0 ? QStringLiteral("varchar(%1) CHECK (length(%2) <= %1)").arg(c.length).arg(c.name)
                                : QStringLiteral("TEXT");
        }
        return {};
    }

private:
    // The trigger names and their SQL run in parallel, insert first and then update. All three
    // members stay empty for a table without decimal columns, which upgradeTable tests through
    // names.
    struct Rounding {
        QStringList names;     // of the triggers
        QStringList triggers;  // their CREATE TRIGGER
        QString roundAll;      // rounds the values already stored, once
    };

    // A decimal column price of scale 2 gives price = round(price, 2), so 1.239 is stored as 1.24.
    // One UPDATE covers all decimal columns of the row, and both triggers share it. Rounding a
    // rounded value changes nothing, so it does not matter if the insert trigger's UPDATE fires
    // the update trigger too.
    Rounding rounding(const TableDef &table) const
    {
        const QString name = tableName(table.name);
        QStringList decimals;
        QStringList assignments;
        for (const ColumnDef &c : table.columns) {
            if (c.type != ColumnType::Decimal)
                continue;
            decimals.append(c.name);
            assignments.append(c.name + QStringLiteral(" = round(") + c.name + QStringLiteral(", ") + QString::number(c.scale)
                               + QLatin1Char(')'));
        }
        Rounding r;
        if (decimals.isEmpty())
            return r;
        const QString update = QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
        const QString body = QStringLiteral(" BEGIN ") + update + QStringLiteral(" WHERE rowid = NEW.rowid; END");
        r.names = {table.name + QStringLiteral(" round insert"), table.name + QStringLiteral(" round update")};
        // The update trigger lists the decimal columns, so an UPDATE that names none of them does
        // not fire it.
        r.triggers = {QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(r.names[0]) + QStringLiteral(" AFTER INSERT ON ") + name + body,
                      QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(r.names[1]) + QStringLiteral(" AFTER UPDATE OF ")
                          + decimals.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + name + body};
        r.roundAll = update;
        return r;
    }

    // Renamed aside with its triggers dropped (their names are the new table's), made again
    // from the schema, its rows copied in the order they were stored (the insert trigger
    // rounds them; a new identity numbers them), and the old one dropped.
    QStringList rebuild(const TableDef &table, const StoredTable &stored) const
    {
        const QString name = tableName(table.name);
        // The space in this name cannot occur in a plain name that tableName accepts, which keeps
        // the aside table apart from those.
        const QString aside = quoteIdentifier(table.name + QStringLiteral(" upgrading"));
        // Only columns present on both sides are copied. New ones take their default or identity,
        // and a stored column the schema does not name is lost with the old table.
        QStringList kept;
        for (const ColumnDef &c : table.columns)
            if (stored.columns.contains(c.name, Qt::CaseInsensitive))
                kept.append(c.name);
        QStringList statements;
        for (const QString &t : stored.triggers)
            statements.append(QStringLiteral("DROP TRIGGER ") + quoteIdentifier(t));
        statements.append(QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" RENAME TO ") + aside);
        statements += createTable(table);
        const QString list = kept.join(QStringLiteral(", "));
        statements.append(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + list + QStringLiteral(") SELECT ") + list
                          + QStringLiteral(" FROM ") + aside + QStringLiteral(" ORDER BY rowid"));
        // The old table's indexes go with it, and none is made here, so they have to be created
        // again afterwards. Until the INSERT has run, the rows exist only in the aside table, so
        // the list must not be left half done.
        statements.append(QStringLiteral("DROP TABLE ") + aside);
        return statements;
    }

    // canonicalFilePath resolves links but is empty for a file that does not exist; the absolute
    // path then stands in for it.
    static QString canonical(const QString &file)
    {
        const QFileInfo info(file);
        const QString path = info.canonicalFilePath();
        return path.isEmpty() ? info.absoluteFilePath() : path;
    }

    static bool hasSequenceTable(Connection &connection)
    {
        return connection.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).recordCount() > 0;
    }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }

    QStringList createTable(const TableDef &table) const override
    {
        QStringList columns;
        for (const ColumnDef &c : table.columns)
            columns.append(columnDefinition(c));
        return {QStringLiteral("CREATE TABLE ") + tableName(table.name) + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                + QLatin1Char(')')};
    }

    QMap<QString, StoredTable> storedTables(Connection &connection) const override
    {
        // The third field tells whether the column is a binary floating-point one; such columns
        // are also noted in binaryColumns, from which upgradeTable finds decimals that need
        // converting. Views are kept out by the table type.
        Recordset rs = connection.query(QStringLiteral(
            "SELECT c.table_name, c.column_name, c.data_type IN ('double precision', 'real') FROM information_schema.columns c "
            "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
            "WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE'"));
        QMap<QString, StoredTable> stored;
        for (; !rs.eof(); rs.moveNext()) {
            StoredTable &t = stored[rs.value(0).toString()];
            t.columns.append(rs.value(1).toString());
            if (rs.value(2).toBool())
                t.binaryColumns.append(rs.value(1).toString());
        }
        return stored;
    }

    // One ALTER TABLE, so the table is rewritten once; an identity added numbers the rows
    // as they lie in the table.
    QStringList upgradeTable(const TableDef &table, const StoredTable &stored) const override
    {
        QStringList changes;
        for (const ColumnDef &c : missingColumns(table, stored))
            changes.append(QStringLiteral("ADD COLUMN ") + columnDefinition(c));
        // A Decimal column stored as binary floating point becomes exact, for example ALTER COLUMN
        // price TYPE numeric(10,2) USING round(price::numeric, 2). The cast is needed because
        // PostgreSQL's round with a number of places takes only numeric. Catalogue names are
        // folded, hence foldedName.
        for (const ColumnDef &c : table.columns)
            if (c.type == ColumnType::Decimal && stored.binaryColumns.contains(foldedName(c.name)))
                changes.append(QStringLiteral("ALTER COLUMN %1 TYPE %2 USING round(%1::numeric, %3)")
                                   .arg(c.name, columnType(c), QString::number(c.scale)));
        if (changes.isEmpty())
            return {};
        return {QStringLiteral("ALTER TABLE ") + tableName(table.name) + QLatin1Char(' ') + changes.join(QStringLiteral(", "))};
    }

    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    // Repeatable read gives all statements of the transaction one and the same snapshot, so
    // figures read one after another agree with each other.
    QString beginSnapshot() const override { return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString lockTable(const QString &table) const override
    {
        // This mode conflicts with every other lock, plain SELECTs included, and lasts until the
        // transaction ends, so it has to be sent inside one.
        return QStringLiteral("LOCK TABLE ") + tableName(table) + QStringLiteral(" IN ACCESS EXCLUSIVE MODE");
    }
    QString likePrefix(const QString &column) const override
    {
        // ILIKE would fold every letter by the locale; SQLite folds ASCII only, and so does
        // lower() under the C collation (and it is far quicker than translate()).
        return foldedKey(column) + QStringLiteral(" LIKE ? ESCAPE '!'");
    }
    // A BitmapOr of the prefix indexes.
    QString anyColumnPrefix(const QString &, const QString &, const QStringList &columns) const override
    {
        // The table and key are not needed here, but the number of ? marks is the same as for
        // SQLite: one pattern per column.
        QStringList likes;
        for (const QString &c : columns)
            likes.append(likePrefix(c));
        return QLatin1Char('(') + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    QString storageOrder() const override { return QStringLiteral("ctid"); }

    QStringList indexes(Connection &connection) const override
    {
        return names(connection.query(
            QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname")));
    }

    // The catalogue itself, read under the statement's snapshot: to_regclass() may answer
    // from a cache that has not yet seen another session's new table.
    QString tableExists() const override
    {
        return QStringLiteral("EXISTS (SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = ?)");
    }

    QStringList tables(Connection &connection) const override
    {
        Recordset rs = connection.query(
            QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename"));
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names.append(rs.value(0).toString());
        return names;
    }

    void truncateRestartIdentity(Connection &connection, const QString &table) const override
    {
        // TRUNCATE resets the identity in the same statement and can be rolled back. It locks the
        // table against all other sessions until the transaction ends.
        connection.execute(QStringLiteral("TRUNCATE TABLE ") + tableName(table) + QStringLiteral(" RESTART IDENTITY"));
    }

    // Lists the process ids of the other client sessions in this database as text. Unlike the
    // SQLite version it sees every program and machine connected to the server.
    QStringList otherSessions(Connection &connection) const override
    {
        Recordset rs = connection.query(QStringLiteral("SELECT pid FROM pg_stat_activity ") + kOthers + QStringLiteral(" ORDER BY pid"));
        QStringList pids;
        for (; !rs.eof(); rs.moveNext())
            pids.append(rs.value(0).toString());
        return pids;
    }

    // A role that is not a superuser may end only the sessions of its own role: any other
    // session makes the statement fail, before any session is ended.
    void endOtherSessions(Connection &connection) const override
    {
        // Remembered before the signal, so that the wait is for these sessions only; a client that
        // connects meanwhile does not prolong it.
        const QStringList ended = otherSessions(connection);
        if (ended.isEmpty())
            return;
        connection.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity ") + kOthers);
        // The signal is asynchronous: wait until the sessions are gone, so that the next
        // statements do not meet their locks.
        const QDeadlineTimer deadline(5000);
        // Asks again every 20 ms for up to 5 seconds. When the time is up the function returns
        // without an error, so a caller may still meet a session that is slow to end.
        while (!deadline.hasExpired()) {
            const QStringList left = otherSessions(connection);
            if (std::none_of(left.begin(), left.end(), [&](const QString &pid) { return ended.contains(pid); }))
                break;
            QThread::msleep(20);
        }
    }

    qint64 identityCounter(Connection &connection, const QString &table, const QString &column) const override
    {
        // pg_get_serial_sequence reads its first argument as an identifier, so the table name goes
        // in as SQL would write it, but takes the second literally, so the column name must
        // already be folded.
        Recordset rs = connection.query(
            QStringLiteral("SELECT pg_sequence_last_value(CAST(pg_get_serial_sequence(?, ?) AS regclass))"),
            {tableName(table), foldedName(column)});
        return rs.value(0).toLongLong();  // NULL until the first value is handed out
    }

    // The last argument of setval says whether the value is already used: last 41 with true makes
    // the next id 42, while 1 with false makes the next id 1. PostgreSQL does not undo setval when
    // the transaction rolls back.
    void setIdentityCounter(Connection &connection, const QString &table, const QString &column, qint64 last) const override
    {
        const QString sequence = QStringLiteral("SELECT setval(CAST(pg_get_serial_sequence(?, ?) AS regclass), ?, ");
        if (last > 0)
            connection.execute(sequence + QStringLiteral("true)"), {tableName(table), foldedName(column), last});
        else
            connection.execute(sequence + QStringLiteral("false)"), {tableName(table), foldedName(column), 1});
    }

protected:
    // The C collation makes the prefix LIKE a range scan of the index.
    QString foldedKey(const QString &column) const override
    {
        // createIndex and likePrefix both take this expression, and they must stay identical:
        // PostgreSQL uses an expression index only when the query holds the same expression.
        return QStringLiteral("lower(") + column + QStringLiteral(" COLLATE \"C\")");
    }

    QString columnType(const ColumnDef &c) const override
    {
        switch (c.type) {
        // BY DEFAULT lets an INSERT give its own id, which ALWAYS would refuse. Such an insert
        // does not move the sequence, which is what setIdentityCounter is for.
        case ColumnType::Identity: return QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case ColumnType::Integer: return QStringLiteral("bigint");
        case ColumnType::Real: return QStringLiteral("double precision");
        case ColumnType::Decimal: return QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale);
        case ColumnType::Text: return c.length > 0 ? QStringLiteral("varchar(%1)").arg(c.length) : QStringLiteral("text");
        }
        return {};
    }

private:
    // Leaves out this session itself and the server's background processes. The listing and the
    // termination share it, so both mean the same sessions.
    static inline const QString kOthers = QStringLiteral(
        "WHERE datname = current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
};

} // namespace

// Both objects are made on the first call and live until the program ends, so the reference may be
// kept. Any engine other than PostgreSQL gets the SQLite dialect.
const Dialect &Dialect::of(Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (engine == Engine::PostgreSQL)
        return postgres;
    return sqlite;
}

// Names are spliced into SQL, so everything passes this check: a letter, underscore or Han
// character first, then digits too. kc comes back unchanged, a year label comes back quoted, and a
// name with a space or quote throws InvalidName. Plain names stay unquoted, so PostgreSQL folds
// them.
QString Dialect::tableName(const QString &name) const
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_\\p{Han}][A-Za-z0-9_\\p{Han}]*")));
    if (isYearLabel(name))
        return quoteIdentifier(name);
    if (plain.match(name).hasMatch())
        return name;
    throw Error(Error::InvalidName, QStringLiteral("表名无效：%1").arg(name));
}

// Doubling an inner quote keeps it part of the name: a"b becomes "a""b". PostgreSQL does not fold
// a quoted name, so its case then counts.
QString Dialect::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Makes the value to bind for likePrefix: "A_b" becomes "a!_b%", where the ! makes the underscore
// stand for itself. The lower case is needed because PostgreSQL compares with a lowered column.
// Empty input gives "%", which matches every value that is not NULL.
QString Dialect::likePrefixPattern(const QString &typed)
{
    QString pattern;
    pattern.reserve(typed.size() + 1);
    for (QChar c : typed) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern.append(QLatin1Char('!'));
        pattern.append(c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

bool Dialect::hasTable(Connection &connection, const QString &table) const
{
    // The CASE turns the condition into 1 or 0, so that both engines return a number whatever they
    // use for truth values.
    return connection.query(QStringLiteral("SELECT CASE WHEN ") + tableExists() + QStringLiteral(" THEN 1 ELSE 0 END"), {table})
               .value(0)
               .toInt()
        == 1;
}

QString Dialect::indexName(const QString &table, const IndexDef &index)
{
    // Read by the numeric value of kind, so the order here must follow the enum: a new kind needs
    // its suffix at the same position. A prefix index on column name of table kc is called "kc
    // name prefix".
    static const char *const suffix[] = {"", " prefix", " number", " trimmed"};
    QString name = table + QLatin1Char(' ') + index.column + QLatin1String(suffix[index.kind]);
    for (const QString &c : index.following)
        name += QLatin1Char(' ') + c;
    return name;
}

// IF NOT EXISTS goes by the name alone, so an index whose key expression changes under the same
// name is not built again. Queries must use the same expression as the key to profit from it, and
// only a Plain index takes the following columns into its key.
QString Dialect::createIndex(const QString &table, const IndexDef &index) const
{
    QString key;
    switch (index.kind) {
    case IndexDef::Plain: key = (QStringList{index.column} + index.following).join(QStringLiteral(", ")); break;
    case IndexDef::Prefix: key = foldedKey(index.column); break;
    case IndexDef::NumberText: key = QLatin1Char('(') + numberTextKey(index.column) + QLatin1Char(')'); break;
    case IndexDef::Trimmed: key = QStringLiteral("(rtrim(") + index.column + QStringLiteral("))"); break;
    }
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoteIdentifier(indexName(table, index)) + QStringLiteral(" ON ")
        + tableName(table) + QStringLiteral(" (") + key + QLatin1Char(')');
}

// A column that is absent but not marked addedLater is passed over without a report. Case is
// ignored because PostgreSQL's catalogue gives unquoted names in lower case.
QList<ColumnDef> Dialect::missingColumns(const TableDef &table, const StoredTable &stored)
{
    QList<ColumnDef> missing;
    for (const ColumnDef &c : table.columns)
        if (c.addedLater && !stored.columns.contains(c.name, Qt::CaseInsensitive))
            missing.append(c);
    return missing;
}

// Builds one column for CREATE TABLE and ADD COLUMN alike, for example price numeric(10,2) NOT
// NULL DEFAULT 0. An invalid defaultValue means no DEFAULT clause.
QString Dialect::columnDefinition(const ColumnDef &c) const
{
    QString text = c.name + QLatin1Char(' ') + columnType(c);
    if (c.primaryKey && c.type != ColumnType::Identity)
        text += QStringLiteral(" PRIMARY KEY");
    if (c.notNull)
        text += QStringLiteral(" NOT NULL");
    if (c.unique)
        text += QStringLiteral(" UNIQUE");
    if (c.defaultValue.isValid())
        text += QStringLiteral(" DEFAULT ") + sqlLiteral(c.defaultValue);
    return text;
}

} // namespace platform::db
