#pragma once
// The member card as the checkout reads it: the card identifier its key is built from, and the
// member a card block belongs to.
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace tilvex {


struct CardMember {
    QString cardNumber;
    QString name;
    QString password;  // 密码 as stored
    double balance = 0;
    qint64 points = 0;
};

// The card number a block carries: its last 13 characters without trailing blanks; none for a
// block that carries no number.
std::optional<QString> memberCardNumber(const QString &cardBlock);
// The member whose 卡号 is the block's card number (trailing blanks do not count on either side);
// none, without asking the database, for a block that carries no number.
std::optional<CardMember> findMemberByBlock(platform::db::Connection &db, const QString &cardBlock);
// The card block as yyrbbmx.卡号 keeps it: without its trailing blanks.
QString blockWithoutTrailingBlanks(const QString &cardBlock);

} // namespace tilvex
