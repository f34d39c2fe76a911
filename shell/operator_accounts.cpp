#include "shell/operator_accounts.h"

#include "common/config_settings.h"
#include "common/password.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/profile/profile_file.h"

namespace tillora {

namespace db = platform::db;

namespace {

// Columns are read by name from the current row, so a query passed here must select all four; the
// password hash is not among them.
OperatorEntry entryOf(const db::Recordset &rs)
{
    OperatorEntry e;
    e.userid = rs.value(QStringLiteral("userid")).toLongLong();
    e.usergh = rs.value(QStringLiteral("usergh")).toString();
    e.userName = rs.value(QStringLiteral("userName")).toString();
    e.userqx = rs.value(QStringLiteral("userqx")).toLongLong();
    return e;
}

// The tests of an add or a modify, in the order the window reports them: a number in use by
// another operator first, then empty fields, then a number that is no whole number, then a
// name that config.ini, where the login records it for the libraries, cannot hold or that they
// would read back cut, recording their sales under another name.
OperatorSave checkInput(db::Connection &connection, const OperatorInput &input, qint64 ownUserid, qint64 &number)
{
    const QString trimmed = input.staffNumber.trimmed();
    bool whole = false;
    number = trimmed.toLongLong(&whole);
    if (whole
        && connection.query(QStringLiteral("SELECT count(*) FROM qnuser WHERE usergh = ? AND userid <> ?"), {number, ownUserid})
                   .value(0)
                   .toLongLong()
            > 0)
        return OperatorSave::DuplicateStaffNumber;
    if (trimmed.isEmpty() || input.name.isEmpty() || input.password.isEmpty())
        return OperatorSave::MissingFields;
    if (!whole)
        return OperatorSave::InvalidStaffNumber;
    if (!platform::profile::isStorableValue(input.name))
        return OperatorSave::NameNotStorable;
    if (platform::profile::toGbk(input.name).size() > common::kConfigValueBytes)
        return OperatorSave::NameTooLong;
    return OperatorSave::Saved;
}

// Reads the administrators with their rows locked until the transaction ends, so that two
// counters cannot each take away one of the last two.
bool isLastAdministrator(db::Connection &connection, qint64 userid)
{
    // The rows themselves are selected rather than a count, so that there are rows to lock. With
    // administrators 3 and 8, asking about 3 finds it but counts two, so the answer is false; a
    // clerk's key is not found, which is false as well.
    db::Recordset admins =
        connection.query(QStringLiteral("SELECT userid FROM qnuser WHERE userqx = 1") + connection.dialect().forUpdate());
    bool found = false;
    for (; !admins.eof(); admins.moveNext())
        found = found || admins.value(0).toLongLong() == userid;
    return found && admins.recordCount() == 1;
}

// Another counter saved the same staff number between the test and the write.
template <typename Write>
OperatorSave refusingDuplicates(Write write)
{
    try {
        return write();
    } catch (const db::Error &e) {
        if (e.isUniqueViolation())
            return OperatorSave::DuplicateStaffNumber;
        throw;
    }
}

} // namespace

QList<OperatorEntry> listOperators(db::Connection &connection)
{
    QList<OperatorEntry> entries;
    // The order matters to the window, which bases its proposed staff number on the last row.
    db::Recordset rs = connection.query(QStringLiteral("SELECT userid, usergh, userName, userqx FROM qnuser ORDER BY userid"));
    for (; !rs.eof(); rs.moveNext())
        entries.append(entryOf(rs));
    return entries;
}

std::optional<OperatorEntry> operatorById(db::Connection &connection, qint64 userid)
{
    db::Recordset rs =
        connection.query(QStringLiteral("SELECT userid, usergh, userName, userqx FROM qnuser WHERE userid = ?"), {userid});
    if (rs.eof())
        return std::nullopt;
    return entryOf(rs);
}

QString proposeStaffNumber(const QString &lastStaffNumber)
{
    bool whole = false;
    // 12 gives 13; empty text or A7 does not convert and gives 1.
    const qint64 last = lastStaffNumber.trimmed().toLongLong(&whole);
    return QString::number(whole ? last + 1 : 1);
}

OperatorSave addOperator(db::Connection &connection, const OperatorInput &input)
{
    qint64 number = 0;
    // The own key 0 stands for no existing operator, just as the window uses 0 for no selection.
    if (const OperatorSave refused = checkInput(connection, input, 0, number); refused != OperatorSave::Saved)
        return refused;
    const QString hash = common::password::hash(input.password);
    return refusingDuplicates([&] {
        connection.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
                           {number, input.name, hash, storedRights(input.rights)});
        return OperatorSave::Saved;
    });
}

OperatorSave modifyOperator(db::Connection &connection, qint64 userid, const OperatorInput &input)
{
    qint64 number = 0;
    if (const OperatorSave refused = checkInput(connection, input, userid, number); refused != OperatorSave::Saved)
        return refused;
    // Hashing is done before the transaction opens, so no administrator rows stay locked while it
    // runs.
    const QString hash = common::password::hash(input.password);
    const qint16 rights = storedRights(input.rights);
    return refusingDuplicates([&] {
        // Being local to the lambda, the transaction is destroyed before refusingDuplicates
        // handles an error. The check and the update share it, so the set of administrators just
        // counted stays locked until the commit.
        db::Transaction transaction(connection);
        if (rights != 1 && isLastAdministrator(connection, userid))
            return OperatorSave::LastAdministrator;
        if (connection.execute(
                QStringLiteral("UPDATE qnuser SET usergh = ?, userName = ?, usermm = ?, userqx = ? WHERE userid = ?"),
                {number, input.name, hash, rights, userid})
            == 0)
            return OperatorSave::Gone;
        transaction.commit();
        return OperatorSave::Saved;
    });
}

OperatorSave deleteOperator(db::Connection &connection, qint64 userid)
{
    db::Transaction transaction(connection);
    if (isLastAdministrator(connection, userid))
        return OperatorSave::LastAdministrator;
    // A row another counter deleted first is gone as the user wanted.
    connection.execute(QStringLiteral("DELETE FROM qnuser WHERE userid = ?"), {userid});
    transaction.commit();
    return OperatorSave::Saved;
}

} // namespace tillora
