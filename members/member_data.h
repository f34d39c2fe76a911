#pragma once
// What the member windows share of the data: card numbers as the tables compare them, the
// member row of a card, the card identifier, and the texts the windows show.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/recordset.h"

namespace platform::db {
class Connection;
class ConnectionLease;
}

namespace mebrin {

inline const QString kTitle = QStringLiteral("QuenloTillora");
inline const QString kLibraryTitle = QStringLiteral("mebrin");  // boxes that give no title of their own
// The member a desk was about to change has left mebrin meanwhile (reported lost or deleted).
inline const QString kMemberGone = QStringLiteral("找不到该卡号的会员，该会员可能已经挂失或删除！");
inline const QString kCardReadFailed = QStringLiteral("你可能没有正确放置会员卡，读取会员卡失败！");

// "卡号 compared without trailing blanks"; bind the number trimmed on the right.
inline const QString kCardNumberIs = QStringLiteral("rtrim(卡号) = ?");

// The card number a card-box text carries: its last 13 characters without trailing blanks.
// None for a box that holds no number (empty, blanks, the NULs of a blank card, other bytes).
std::optional<QString> cardNumberOfText(const QString &boxText);
inline std::optional<QString> cardNumberOf(const QByteArray &block) { return cardNumberOfText(QString::fromLatin1(block)); }

// The text of a card block as the card box shows it: 16 characters.
inline QString blockText(const QByteArray &block) { return QString::fromLatin1(block); }


// The member of a card number with 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分; none when
// no member has it.
std::optional<platform::db::Recordset> findMember(platform::db::ConnectionLease &connection,
                                                  const std::optional<QString> &cardNumber);

// A member as 增加 saves it; the texts as they go into mebrin.
struct NewMember {
    QString date;  // yyyy-MM-dd
    QString cardNumber;
    QString name;
    QString address;
    QString phone;
    QString storedPassword;
    QString idNumber;
};

enum class MemberAdd { Added, Duplicate };
// Adds the member unless a member or a lost report holds its card number. Another desk adding
// the same number at the same moment is refused by the unique card number: Duplicate too.
MemberAdd addMember(platform::db::Connection &db, const NewMember &member);

// Moves the member of the card number into gs, in one transaction that commits only when its
// delete removed the member's row: false, and nothing written, when the member is gone already
// (reported lost or deleted at another desk, even at the same moment).
bool reportCardLost(platform::db::Connection &db, const QString &cardNumber);

// A new member's number: the moment's DateTimeSerial, of which a card keeps 13 characters; the
// last 13 keep the time of day whole.
QString proposedCardNumber(const QDateTime &at);

// A whole number within -32768..32767 written as a plain integer ("120", " -5 "); none otherwise.
std::optional<qint16> pointsValue(const QString &text);

} // namespace mebrin
