#include "shell/login.h"

#include "common/date_labels.h"
#include "common/password.h"
#include "platform/db/connection.h"

namespace tillora {

std::optional<OperatorRow> findOperator(platform::db::Connection &db, const QString &staffNumber)
{
    bool whole = false;
    const qint64 number = staffNumber.trimmed().toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    platform::db::Recordset rs = db.query(
        QStringLiteral("SELECT userid, userName, usermm, userqx FROM qnuser WHERE usergh = ? ORDER BY userid"), {number});
    if (rs.eof())
        return std::nullopt;
    OperatorRow row;
    row.userid = rs.value(QStringLiteral("userid")).toLongLong();
    row.userName = rs.value(QStringLiteral("userName")).toString();
    row.usermm = rs.value(QStringLiteral("usermm")).toString();
    // Rights beyond the 16-bit range are no administrator's.
    const qint64 rights = rs.value(QStringLiteral("userqx")).toLongLong();
    row.userqx = (rights >= -32768 && rights <= 32767) ? qint16(rights) : qint16(2);
    return row;
}

namespace {

// Compares without an early exit, so the time taken tells nothing about the stored text.
bool sameTextConstantTime(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    unsigned difference = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= unsigned(uchar(x[i]) ^ uchar(y.isEmpty() ? 0 : y[i % y.size()]));
    return difference == 0;
}

} // namespace

bool checkOperatorPassword(platform::db::Connection &db, const OperatorRow &row, const QString &password)
{
    if (common::password::isHashed(row.usermm))
        return common::password::verify(password, row.usermm);
    if (!sameTextConstantTime(password, row.usermm))
        return false;
    // Only the row still holding that text is rewritten.
    db.execute(QStringLiteral("UPDATE qnuser SET usermm = ? WHERE userid = ? AND usermm = ?"),
               {common::password::hash(password), row.userid, row.usermm});
    return true;
}

qint64 CloseStaleStockInNotes(platform::db::Connection &db, const QDate &today)
{
    // One statement: a line of any other day closes, whatever its key; a line without a
    // readable date is no line of today either.
    return db.execute(QStringLiteral("UPDATE sprk SET 标志 = '1' WHERE 标志 = '0' AND (日期 IS NULL OR 日期 < ? OR 日期 >= ?)"),
                      {common::isoDate(today), common::isoDate(today.addDays(1))});
}

} // namespace tillora
