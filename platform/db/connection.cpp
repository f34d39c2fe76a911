/*
 * Turns server settings into a Target, opens a SQLite file or a PostgreSQL session for it through
 * Qt Sql, and sends every statement through run. query, forEachRow and execute differ only in the
 * row reader they hand to run, which first has ensureSession reopen a dropped session. depth_ and
 * broken_ carry the transaction state between run, ensureSession and the begin, commit and
 * rollback steps that Transaction drives. opened_ records that the caller opened the connection
 * while db_.isOpen() tells whether the driver has a session, so the two can differ. open must
 * succeed before any statement, and transactions end innermost first.
 */
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <optional>

#include "platform/db/dialect.h"

namespace platform::db {

namespace {

const QString kPostgresMaintenanceDatabase = QStringLiteral("postgres");

// Gives -1 for text that is no whole number from 1 to 65535: "5433 " gives 5433, "70000" and ""
// give -1. fromSettings stores the -1 without a report, and open turns it into an InvalidTarget
// error.
int parsePort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : -1;
}

// Whole numbers come back as int, qlonglong or qulonglong depending on engine and column;
// callers see one type per kind of value, and NULL as an invalid QVariant.
QVariant normalized(QVariant v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QVariant(v.toLongLong());
    case QMetaType::Float:
        return QVariant(v.toDouble());
    default:
        return v;
    }
}

// Looks only at the first six characters, enough for CREATE, the longest of the three words. run
// uses the answer to discard prepared statements that may no longer fit the tables.
bool isSchemaChange(const QString &sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("DROP"))
        || head.startsWith(QLatin1String("ALTER"));
}

} // namespace

// Sets the whole mode instead of removing bits: 0600 for a file and 0700 for a folder in Unix
// terms, as a folder without the execute bit cannot be entered even by its owner. The path must
// exist, which is why open creates the database file first.
void keepOwnerOnly(const QString &path)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(path).isDir())
        mode |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, mode);
}

// Only takes the text apart: a bad port is kept as -1 and an empty server as an empty host, and
// open refuses both. A server without a port leaves t.port at the default of Target.
Target Target::fromSettings(const QString &server, const QString &login, const QString &password,
                            const QString &database, const QString &programFolder)
{
    Target t;
    t.login = login;
    t.password = password;
    t.database = database;
    if (server.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || server == QLatin1String(".")) {
        t.engine = Engine::SQLite;
        t.sqliteFile = QDir(programFolder).filePath(QStringLiteral("Data/") + database + QStringLiteral(".db"));
        return t;
    }
    t.engine = Engine::PostgreSQL;
    t.host = server;
    if (server.startsWith(QLatin1Char('['))) {  // [v6 address] or [v6 address]:port
        // For "[::1]:5433" close is 4, the host "::1" and rest ":5433", so the port is 5433. A
        // lone separator or any other character after the bracket gives -1; without a closing
        // bracket the whole text stays the host.
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close > 0) {
            t.host = server.mid(1, close - 1);
            const QString rest = server.mid(close + 1);
            if (!rest.isEmpty())
                t.port = rest.size() > 1 && (rest[0] == QLatin1Char(':') || rest[0] == QLatin1Char(','))
                    ? parsePort(rest.mid(1)) : -1;
        }
        return t;
    }
    // A comma marks the port whatever else is there, a colon only when it is the only one:
    // "db1:5433" splits into db1 and 5433, while "fe80::1" has two colons and stays whole as a
    // bare IPv6 address.
    qsizetype split = server.lastIndexOf(QLatin1Char(','));
    if (split < 0 && server.count(QLatin1Char(':')) == 1)
        split = server.indexOf(QLatin1Char(':'));
    if (split >= 0) {
        t.host = server.left(split);
        t.port = parsePort(server.mid(split + 1));
    }
    return t;
}

Target Target::sqlite(const QString &file)
{
    Target t;
    t.engine = Engine::SQLite;
    t.sqliteFile = file;
    t.database = QFileInfo(file).completeBaseName();
    return t;
}

// For SQLite the file follows the name within its folder: Data/shop.db with the name test becomes
// Data/test.db. Host, port and login are kept, which is how the maintenance database is reached
// with the same settings.
Target Target::withDatabase(const QString &name) const
{
    Target t = *this;
    t.database = name;
    if (engine == Engine::SQLite)
        t.sqliteFile = QFileInfo(sqliteFile).dir().filePath(name + QStringLiteral(".db"));
    return t;
}

// A prepared query with the field names of its result, which query reads at the first run and then
// reuses. Forward-only is set in the constructor because Qt wants it before the query is prepared
// or executed.
struct Connection::Statement {
    explicit Statement(const QSqlDatabase &db) : query(db) { query.setForwardOnly(true); }
    QSqlQuery query;
    QStringList fields;
    bool fieldsKnown = false;
};

// Qt registers connections by name for the whole process, so a random name keeps two Connection
// objects from replacing each other's entry. open adds the entry.
Connection::Connection()
    : name_(QStringLiteral("tillora-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Connection::~Connection()
{
    close();
    // db_ is a handle to the registered connection and must be let go before removeDatabase, which
    // otherwise finds the connection still in use.
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

const Dialect &Connection::dialect() const { return Dialect::of(target_.engine); }

// target_ is replaced only after the checks, so a refused target leaves the connection closed with
// the earlier target_ in place. opened_ turns true at the very end: after any throw the connection
// counts as closed.
void Connection::open(const Target &target, Create create)
{
    close();
    createdDatabase_ = false;
    const bool sqlite = target.engine == Engine::SQLite;
    // A port that is no number from 1 to 65535 is a typing error of its own, not a missing value.
    if (!sqlite && !target.host.isEmpty() && target.port <= 0)
        throw Error(Error::InvalidTarget, QStringLiteral("服务器 %1 的端口无效：端口必须是 1 到 65535 之间的整数。").arg(target.host));
    const bool complete = sqlite
        ? !target.database.isEmpty() && !target.sqliteFile.isEmpty()
        : !target.host.isEmpty() && !target.login.isEmpty() && !target.database.isEmpty();
    if (!complete)
        throw Error(Error::InvalidTarget, QStringLiteral("数据库连接设置不完整"));
    // The database name becomes a file name under Data/: it must not lead out of it.
    if (sqlite && (target.database.contains(QLatin1Char('/')) || target.database.contains(QLatin1Char('\\'))
                   || target.database.contains(QChar(0)) || target.database.startsWith(QLatin1Char('.'))))
        throw Error(Error::InvalidTarget, QStringLiteral("数据库名称无效：%1").arg(target.database));
    if (sqlite && !QFileInfo::exists(target.sqliteFile)) {
        if (create == Create::No)
            throw Error(Error::MissingDatabase, QStringLiteral("数据库不存在：%1").arg(target.sqliteFile));
        QDir().mkpath(QFileInfo(target.sqliteFile).absolutePath());
        // An empty file is a valid empty SQLite database. Creating it before the driver opens it
        // lets keepOwnerOnly set the mode before any data is written.
        QFile created(target.sqliteFile);
        if (!created.open(QIODevice::WriteOnly))
            throw Error(Error::FileError, QStringLiteral("无法建立数据库文件：%1").arg(target.sqliteFile));
    }
    // Members' ID numbers, phones, balances and password hashes: the owner's alone, whatever the
    // umask; SQLite gives its journals the mode of the database file.
    if (sqlite && !target.readOnly)
        keepOwnerOnly(target.sqliteFile);

    // Must come before openDriver, which reads target_.engine to build its error. The old
    // registration is removed because the new target may need the other driver.
    target_ = target;
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
    db_ = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    if (sqlite) {
        db_.setDatabaseName(target.sqliteFile);
        db_.setConnectOptions(target.readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                              : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db_.setHostName(target.host);
        db_.setPort(target.port);
        db_.setUserName(target.login);
        db_.setPassword(target.password);
        db_.setDatabaseName(target.database);
        db_.setConnectOptions(QStringLiteral("connect_timeout=5;options=-cclient_min_messages=warning"));
    }

    try {
        openDriver();
    } catch (const Error &refused) {
        if (sqlite || create == Create::No)
            throw;
        // The server's own database tells whether ours is missing or refused us for another reason.
        Connection maintenance;
        bool exists = true;
        try {
            // Opened with the default Create::No, so a failure here cannot start another round of
            // creating.
            maintenance.open(target.withDatabase(kPostgresMaintenanceDatabase));
            exists = maintenance.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {target.database})
                         .recordCount() > 0;
        } catch (const Error &) {
            // Thrown by name, because a bare throw would pass on the maintenance connection's
            // error instead of the reason the target database gave.
            throw refused;
        }
        if (exists)
            throw;
        // A database name cannot be bound as a value, so it is spliced in quoted. template0 is
        // copied because PostgreSQL lets the encoding differ from the template's only there.
        maintenance.execute(QStringLiteral("CREATE DATABASE ") + Dialect::quoteIdentifier(target.database)
                            + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        // Set before the second openDriver, so createdDatabase() is true even if that opening
        // throws.
        createdDatabase_ = true;
        openDriver();
    }
    opened_ = true;
}

// PostgreSQL does not drop a database that still has sessions, its own included, so this one is
// closed first. Another client still connected makes the DROP throw.
void Connection::closeAndDropDatabase()
{
    const Target target = target_;
    close();
    Connection maintenance;
    maintenance.open(target.withDatabase(kPostgresMaintenanceDatabase));
    maintenance.execute(QStringLiteral("DROP DATABASE ") + Dialect::quoteIdentifier(target.database));
}

void Connection::openDriver()
{
    if (!db_.open()) {
        const Error error = Error::fromSql(db_.lastError(), target_.engine, Error::OpenFailed);
        db_.close();
        throw error;
    }
}

void Connection::close()
{
    // Prepared queries belong to the session and go before it does. With depth_ back at 0, a
    // Transaction still alive finds nothing to roll back.
    dropStatements();
    if (db_.isValid())
        db_.close();
    opened_ = false;
    depth_ = 0;
    broken_ = false;
}

void Connection::dropStatements() { statements_.clear(); }

// A dropped session is reopened only outside a transaction. Inside one, a new session would carry
// on without the earlier changes, so broken_ is set and statements keep failing until the
// outermost rollback.
void Connection::ensureSession()
{
    if (!opened_)
        throw Error::connectionClosed();
    if (db_.isOpen())
        return;
    if (depth_ > 0) {
        broken_ = true;
        throw Error(Error::ConnectionLost, QStringLiteral("数据库连接在事务中断开，事务中的改动没有保存"));
    }
    dropStatements();
    db_.close();
    openDriver();
}

QVariant Row::value(int index) const
{
    // A wrong index is an error here, since the invalid QVariant that QSqlQuery returns for it
    // would look like NULL.
    if (index < 0 || index >= fields_)
        throw Error(Error::UnknownField, QStringLiteral("记录集中没有第 %1 个字段").arg(index));
    return normalized(query_.value(index));
}

Recordset Connection::query(const QString &sql, const QVariantList &params)
{
    Recordset rows;
    run(sql, params, [&rows](QSqlQuery &q, const std::shared_ptr<Statement> &statement) -> qint64 {
        QStringList fields;
        if (statement && statement->fieldsKnown) {
            fields = statement->fields;
        } else {
            // Names are read once per prepared statement and again for each direct one. run
            // empties the cache after a CREATE, DROP or ALTER it ran directly, so that stored
            // names do not outlast the change.
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                fields.append(record.fieldName(i));
            if (statement) {
                statement->fields = fields;
                statement->fieldsKnown = true;
            }
        }
        const int n = int(fields.size());
        // One flat list, row after row: two rows of three fields give six values, the second row
        // starting at index 3.
        QVariantList values;
        while (q.next())
            for (int i = 0; i < n; ++i)
                values.append(normalized(q.value(i)));
        rows = Recordset(std::move(fields), std::move(values));
        return rows.recordCount();
    });
    return rows;
}

qint64 Connection::forEachRow(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &row)
{
    return run(sql, params, [&row](QSqlQuery &q, const std::shared_ptr<Statement> &) -> qint64 {
        // The Row refers to q, so its values change with each next() and a callback must not keep
        // it. An exception from the callback ends the loop, and run finishes the query.
        const Row current(q, q.record().count());
        qint64 count = 0;
        for (; q.next(); ++count)
            row(current);
        return count;
    });
}

qint64 Connection::execute(const QString &sql, const QVariantList &params) { return run(sql, params, {}); }

// Each attempt ensures a session, takes or prepares the query, executes it and lets readRows
// consume the rows before finish. A failure is thrown, except that the first attempt may go round
// once more on a new session. The observer is called once per call, not again for that retry.
qint64 Connection::run(const QString &sql, const QVariantList &params, const RowsReader &readRows)
{
    if (observer_)
        observer_(sql, params);
    // PostgreSQL's driver would cut the text at the NUL and send a broken statement; SQLite would
    // keep a text that no comparison finds. Neither gets it.
    for (const QVariant &value : params)
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw Error(Error::TextHoldsNul, QStringLiteral("要写入数据库的文字中含有空字符（U+0000），语句没有执行"));
    for (int attempt = 0;; ++attempt) {
        ensureSession();
        if (broken_)
            throw Error(Error::ConnectionLost, QStringLiteral("数据库连接在事务中断开，事务中的改动没有保存"));

        // Statements with values are prepared once per connection and reused; statements
        // without values (DDL among them, which PostgreSQL cannot prepare) run directly.
        std::optional<QSqlQuery> direct;
        // Also holds a query whose prepare failed and which never entered the cache, so that its
        // error can be read below.
        std::shared_ptr<Statement> statement;
        QSqlQuery *q = nullptr;
        bool ok = false;
        bool prepareFailed = false;
        if (params.isEmpty()) {
            direct.emplace(db_);
            direct->setForwardOnly(true);
            q = &*direct;
            ok = direct->exec(sql);
        } else {
            statement = statements_.value(sql);
            if (!statement) {
                statement = std::make_shared<Statement>(db_);
                if (statement->query.prepare(sql)) {
                    // A full cache is emptied, not trimmed: with 256 texts stored, the next new
                    // one clears them and becomes the only entry.
                    if (statements_.size() >= 256)
                        statements_.clear();
                    statements_.insert(sql, statement);
                } else {
                    prepareFailed = true;
                }
            }
            q = &statement->query;
            if (!prepareFailed) {
                for (int i = 0; i < params.size(); ++i)
                    q->bindValue(i, params.at(i));
                ok = q->exec();
            }
        }

        if (ok) {
            qint64 result = 0;
            if (readRows) {
                try {
                    result = readRows(*q, statement);
                } catch (...) {
                    q->finish();  // a reader that gave up leaves the statement ready for its next run
                    throw;
                }
            } else {
                // Qt gives -1 when the driver cannot tell the number of rows.
                result = q->numRowsAffected();
            }
            q->finish();
            if (!statement && isSchemaChange(sql))
                dropStatements();
            return result;
        }

        const QSqlError error = q->lastError();
        q->finish();
        // A session the server ended shows as a failed prepare on a connection no longer open,
        // or as SQLSTATE 57P01 (ended by an administrator's command, which aborts whatever the
        // statement did); the driver may still report the connection as open then.
        const QString state = error.nativeErrorCode();
        const bool postgres = target_.engine == Engine::PostgreSQL;
        const bool ended = !db_.isOpen()
            || (postgres && (state.startsWith(QLatin1String("57P")) || state.startsWith(QLatin1String("08"))));
        // Only these cases count as proof that the statement had no effect. A connection that
        // broke during exec, with a state starting 08, may have lost just the answer, so the error
        // is thrown instead of repeating a change that may be saved.
        const bool didNotRun = (prepareFailed && !db_.isOpen()) || state == QLatin1String("57P01");
        if (ended) {
            statement.reset();
            dropStatements();
            db_.close();  // the next use opens a new session
            if (depth_ > 0)
                broken_ = true;
            else if (didNotRun && attempt == 0)
                continue;
        }
        throw Error::fromSql(error, target_.engine, Error::StatementFailed);
    }
}

void Connection::beginTransaction()
{
    // depth_ counts the levels and numbers the savepoints: the outermost begin makes it 1, the
    // next sends SAVEPOINT tl_sp1 and makes it 2. It rises only after success, so a failed begin
    // needs no rollback, and as it is still 0 during the outer BEGIN, that statement may be
    // retried.
    if (depth_ == 0)
        execute(dialect().beginTransaction());
    else
        execute(QStringLiteral("SAVEPOINT tl_sp%1").arg(depth_));
    ++depth_;
}

// A failed commit leaves depth_ unchanged and done_ false, so the Transaction's destructor still
// rolls back and lowers the count. At depth 2 the savepoint to release is tl_sp1, hence depth_ -
// 1.
void Connection::commitTransaction()
{
    if (broken_ || !db_.isOpen()) {
        broken_ = true;
        throw Error(Error::ConnectionLost, QStringLiteral("数据库连接在事务中断开，事务中的改动没有保存"));
    }
    if (depth_ == 1)
        execute(QStringLiteral("COMMIT"));
    else
        execute(QStringLiteral("RELEASE SAVEPOINT tl_sp%1").arg(depth_ - 1));
    --depth_;
}

void Connection::rollbackTransaction() noexcept
{
    if (depth_ == 0)
        return;
    // Lowered first, so that depth_ equals the number in the savepoint's name: from 2 it falls to
    // 1 and tl_sp1 is undone. At the outermost level it is 0 while ROLLBACK runs, so a session
    // lost just then is not marked broken.
    --depth_;
    if (broken_ || !db_.isOpen()) {
        // Until the outermost level ends broken_ stays set, so an outer level cannot commit after
        // an inner one met the loss.
        if (depth_ == 0)
            broken_ = false;  // the server already dropped it; the next use opens a new session
        return;
    }
    try {
        if (depth_ == 0) {
            execute(QStringLiteral("ROLLBACK"));
        } else {
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT tl_sp%1").arg(depth_));
            // ROLLBACK TO undoes the changes but keeps the savepoint itself; the release removes
            // it.
            execute(QStringLiteral("RELEASE SAVEPOINT tl_sp%1").arg(depth_));
        }
    } catch (const Error &) {
        // Nothing to report from a destructor; a failed rollback leaves nothing committed.
    }
}

// If beginTransaction throws, the object was never constructed and its destructor does not run, so
// no rollback is sent for a level that never began.
Transaction::Transaction(Connection &connection) : connection_(connection) { connection_.beginTransaction(); }

Transaction::~Transaction()
{
    if (!done_)
        connection_.rollbackTransaction();
}

void Transaction::commit()
{
    connection_.commitTransaction();
    done_ = true;
}

void runTransaction(Connection &connection, const std::function<void()> &save)
{
    if (connection.inTransaction()) {
        Transaction savepoint(connection);
        save();
        savepoint.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            // Declared inside the try, so its destructor has rolled back before the handler runs,
            // and no locks of this attempt are held during the pause.
            Transaction transaction(connection);
            save();
            transaction.commit();
            return;
        } catch (const Error &e) {
            // The pause is 5 to 19 ms times the attempt: 5 to 19 ms after the first conflict, 35
            // to 133 ms after the seventh. The eighth failure is thrown without one.
            if (!e.isConflict() || attempt >= kSaveAttempts)
                throw;
        }
        // The other save is usually done a moment later; a random pause keeps two counters that
        // met once from meeting again at the same instant.
        QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u) * unsigned(attempt));
    }
}

} // namespace platform::db
