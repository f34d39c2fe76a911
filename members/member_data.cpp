#include "members/member_data.h"


#include "common/card_reader_session.h"
#include "common/date_labels.h"
#include "platform/db/dialect.h"
#include "platform/db/shared_connection.h"

namespace mebrin {

std::optional<QString> cardNumberOfText(const QString &boxText) { return common::cardNumberOfBlock(boxText); }

std::optional<platform::db::Recordset> findMember(platform::db::SharedConnection &connection,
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
