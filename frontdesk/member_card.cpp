/*
 * Turns the card block read at the checkout into a card number, and that number into the stored
 * member. The lookup goes through memberCardNumber(), so a block without a number ends before the
 * database is touched. The member comes back as a filled CardMember, independent of the query it
 * was read from.
 */
#include "frontdesk/member_card.h"

#include "common/card_reader_session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace tilvex {

namespace {

// Cuts ordinary blanks (U+0020) at the end and nothing else, so tabs stay. "AB  " has size 4, end
// stops at 2, and "AB" is left; a text of blanks becomes empty.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

} // namespace

std::optional<QString> memberCardNumber(const QString &cardBlock) { return common::cardNumberOfBlock(cardBlock); }

std::optional<CardMember> findMemberByBlock(platform::db::Connection &db, const QString &cardBlock)
{
    const std::optional<QString> number = memberCardNumber(cardBlock);
    if (!number)
        return std::nullopt;
    // One row is read, so the storage order decides which member is taken when several numbers are
    // equal after trimming.
    auto row = db.query(QStringLiteral("SELECT 卡号, 姓名, 密码, 余额, 积分 FROM mebrin WHERE RTRIM(卡号) = ? ORDER BY ")
                            + db.dialect().storageOrder(),
                        {*number});
    if (row.eof())
        return std::nullopt;
    CardMember m;
    m.cardNumber = row.value(QStringLiteral("卡号")).toString();
    m.name = row.value(QStringLiteral("姓名")).toString();
    m.password = row.value(QStringLiteral("密码")).toString();
    m.balance = row.value(QStringLiteral("余额")).toDouble();
    m.points = row.value(QStringLiteral("积分")).toLongLong();
    return m;
}

QString blockWithoutTrailingBlanks(const QString &cardBlock) { return rightTrimmed(cardBlock); }

} // namespace tilvex
