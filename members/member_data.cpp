#include "members/member_data.h"

#include <QDate>

#include "common/card_reader_session.h"
#include "common/date_labels.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/connection_lease.h"

namespace mebrin {

std::optional<QString> cardNumberOfText(const QString &boxText) { return common::cardNumberOfBlock(boxText); }

std::optional<platform::db::Recordset> findMember(platform::db::ConnectionLease &connection,
                                                  const std::optional<QString> &cardNumber)
{
    if (!cardNumber)
        return std::nullopt;
    platform::db::Recordset row = connection.query(
        QStringLiteral("SELECT 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分 FROM mebrin WHERE ")
            + kCardNumberIs + QStringLiteral(" ORDER BY ") + connection.dialect().storageOrder(),
        {*cardNumber});
    if (row.eof())
        return std::nullopt;
    return row;
}

MemberAdd addMember(platform::db::Connection &db, const NewMember &m)
{
    try {
        const qint64 added = db.execute(
            QStringLiteral("INSERT INTO mebrin (日期, 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号) "
                           "SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
                           "CAST(? AS TEXT), CAST(? AS TEXT) WHERE NOT EXISTS (SELECT 1 FROM mebrin WHERE ")
                + kCardNumberIs + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM gs WHERE ") + kCardNumberIs
                + QStringLiteral(")"),
            {m.date, m.cardNumber, m.name, m.address, m.phone, m.storedPassword, m.idNumber, m.cardNumber, m.cardNumber});
        return added == 0 ? MemberAdd::Duplicate : MemberAdd::Added;
    } catch (const platform::db::Error &e) {
        // Both desks found the number free; the unique key let only one row in.
        if (e.isUniqueViolation())
            return MemberAdd::Duplicate;
        throw;
    }
}

namespace {
struct MemberGone {};
} // namespace

bool reportCardLost(platform::db::Connection &db, const QString &cardNumber)
{
    try {
        platform::db::runInTransaction(db, [&] {
            // The lost row is the member's own, moved whole with its balance and points, so that a
            // replacement card can be given them: both tables change or neither.
            db.execute(QStringLiteral("INSERT INTO gs (日期, 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分) "
                                      "SELECT CAST(? AS TEXT), 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分 "
                                      "FROM mebrin WHERE ")
                           + kCardNumberIs,
                       {common::isoDate(QDate::currentDate()), cardNumber});
            // A second desk reporting the same card waits here for the first and then finds
            // nothing to delete: its copy in gs must not stay.
            if (db.execute(QStringLiteral("DELETE FROM mebrin WHERE ") + kCardNumberIs, {cardNumber}) == 0)
                throw MemberGone{};
        });
        return true;
    } catch (const MemberGone &) {
        return false;
    }
}

QString proposedCardNumber(const QDateTime &at)
{
    return common::dateTimeSerial(at).right(common::kCardNumberLength);
}

std::optional<qint16> pointsValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return qint16(value);
}

} // namespace mebrin
