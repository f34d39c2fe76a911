#include "platform/db/error.h"

#include <QSqlError>

namespace platform::db {

Error::Error(int number, const QString &text, const QString &sqlState)
    : number_(number), text_(text), sqlState_(sqlState), what_(text.toUtf8())
{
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
            return Error(fallback, text);
        int number = 0;
        for (int i = 0; i < 5; ++i)
            number |= ((code.at(i).toLatin1() - '0') & 0x3F) << (6 * i);
        return Error(number, text, code);
    }
    bool numeric = false;
    const int number = code.toInt(&numeric);
    return Error(numeric ? number : fallback, text);
}

bool Error::isUniqueViolation() const
{
    // SQLite's extended codes for a unique or primary-key constraint; PostgreSQL's unique_violation.
    return sqlState_.isEmpty() ? number_ == 2067 || number_ == 1555 : sqlState_ == QLatin1String("23505");
}

bool Error::isConflict() const
{
    return sqlState_ == QLatin1String("40P01") || sqlState_ == QLatin1String("40001");
}

} // namespace platform::db
