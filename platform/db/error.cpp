/*
 * Turns a failed Qt SQL call into an exception that carries a number, the driver's text and, where
 * the cause is a familiar one, a condition. fromSql picks the engine's way of reading the native
 * code, and the constructor then builds the message once from the condition's sentence and the
 * text. An empty sqlState_ marks an error without an SQLSTATE, and the two predicates at the end
 * rely on that.
 */
#include "platform/db/error.h"

#include <QSqlError>

namespace platform::db {

namespace {

Error::Condition sqliteCondition(int code)
{
    // For example, 1032 & 0xFF is 8, hence ReadOnly.
    switch (code & 0xFF) {  // the primary result code under the extended one
    case 13: return Error::Condition::DiskFull;
    case 5: return Error::Condition::Busy;
    case 8: return Error::Condition::ReadOnly;
    default: return Error::Condition::None;
    }
}

Error::Condition postgresCondition(const QString &state, const QString &text)
{
    using C = Error::Condition;
    if (state == QLatin1String("53100"))
        return C::DiskFull;
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01"))
        return C::Busy;
    if (state == QLatin1String("28P01") || state == QLatin1String("28000"))
        return C::LoginRefused;
    if (state.startsWith(QLatin1String("08")))
        return C::Unreachable;
    // A state that matched nothing above settles the matter, so the wording of a server error
    // never overrules its code.
    if (!state.isEmpty())
        return C::None;
    // A connection that failed before a session began carries no SQLSTATE: libpq's text is all
    // there is.
    for (const char *refusal : {"authentication failed", "no pg_hba.conf entry"})
        if (text.contains(QLatin1String(refusal)))
            return C::LoginRefused;
    for (const char *unreached : {"Connection refused", "could not translate host name", "timeout expired",
                                  "No route to host", "Network is unreachable"})
        if (text.contains(QLatin1String(unreached)))
            return C::Unreachable;
    return C::None;
}

QString sentence(Error::Condition condition)
{
    switch (condition) {
    case Error::Condition::DiskFull: return QStringLiteral("数据库所在的磁盘已满，数据无法写入。");
    case Error::Condition::Busy: return QStringLiteral("数据库正被另一台收银机占用，请稍后再试。");
    case Error::Condition::ReadOnly: return QStringLiteral("数据库文件或它所在的文件夹是只读的，数据无法写入。");
    case Error::Condition::Unreachable: return QStringLiteral("无法连接到数据库服务器，请检查服务器地址、端口和网络。");
    case Error::Condition::LoginRefused: return QStringLiteral("数据库服务器拒绝了登录，请检查登录名和密码。");
    case Error::Condition::None: break;
    }
    return {};
}

} // namespace

// Members are initialised in the order they are declared: what_ has to stay last, because
// description() reads text_ and condition_.
Error::Error(int number, const QString &text, const QString &sqlState, Condition condition)
    : number_(number), text_(text), sqlState_(sqlState), condition_(condition), what_(description().toUtf8())
{
}

QString Error::description() const
{
    const QString first = sentence(condition_);
    return first.isEmpty() ? text_ : first + QStringLiteral("\r\n") + text_;
}

Error Error::connectionClosed() { return Error(ConnectionClosed, QStringLiteral("数据库连接没有打开")); }

Error Error::fromSql(const QSqlError &error, Engine engine, int fallback)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    const QString code = error.nativeErrorCode();
    if (engine == Engine::PostgreSQL) {
        if (code.size() != 5)
            return Error(fallback, text, {}, postgresCondition({}, text));
        // The first character takes the lowest six bits: 23505 gives 2 + 3*64 + 5*4096 + 0 +
        // 5*16777216 = 83906754. Five characters fill 30 bits, so the number cannot turn negative
        // and meet one of the layer's own codes.
        int number = 0;
        for (int i = 0; i < 5; ++i)
            number |= ((code.at(i).toLatin1() - '0') & 0x3F) << (6 * i);
        return Error(number, text, code, postgresCondition(code, text));
    }
    bool numeric = false;
    const int number = code.toInt(&numeric);
    // The number keeps the full extended code, which isUniqueViolation compares; only the
    // condition is drawn from the low byte.
    return numeric ? Error(number, text, {}, sqliteCondition(number)) : Error(fallback, text);
}

bool Error::isUniqueViolation() const
{
    // SQLite's extended codes for a unique or primary-key constraint; PostgreSQL's unique_violation.
    return sqlState_.isEmpty() ? number_ == 2067 || number_ == 1555 : sqlState_ == QLatin1String("23505");
}

bool Error::isConflict() const
{
    // Of these two, only 40P01 also has the condition Busy; 40001 has None.
    return sqlState_ == QLatin1String("40P01") || sqlState_ == QLatin1String("40001");
}

} // namespace platform::db
