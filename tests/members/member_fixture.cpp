/*
 * Fills the member tables, makes cards for the simulated reader and reads back what the windows
 * stored. A test adds the identifier and its members, makes cards with memberCard and lays one
 * down through readerWith before a window reads it. The identifier in the table and the one used
 * for the card must agree, which is why both come from kIdentifier by default.
 */
#include "tests/members/member_fixture.h"

#include <QCoreApplication>
#include <QEvent>

#include "common/card_reader_session.h"
#include "members/gift_list_window.h"
#include "members/member_password_dialog.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "members/top_up_window.h"

namespace testsupport {

Library::~Library()
{
    // This body runs before the base's members are destroyed, so the windows go while their state
    // is still whole. Deleting a null pointer does nothing.
    delete TopUp.data();
    delete PasswordDialog.data();
    delete GiftList.data();
    delete Points.data();
    delete MemberRecords.data();
}

void flushClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void addCardIdentifier(platform::db::Connection &db, const QString &identifier)
{
    db.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, ?)"), {identifier});
}

void addMember(platform::db::Connection &db, const QString &cardNumber, const QString &storedPassword,
               const QVariant &balance, const QVariant &points, const QString &name)
{
    db.execute(QStringLiteral("INSERT INTO mebrin (日期, 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分) "
                              "VALUES ('2024-01-02', ?, ?, '东街1号', '5551234', ?, '110101', ?, ?)"),
               {cardNumber, name, storedPassword, balance, points});
}

platform::rf::MifareCard memberCard(const QString &cardNumber, quint32 serial)
{
    // Installs a reader of its own, so call this before readerWith. A null number leaves the card
    // without one; an empty, non-null string is still issued.
    platform::rf::SimulatedReader &reader = platform::rf::installSimulatedReader();
    reader.presentCard(platform::rf::MifareCard::factoryNew(serial));
    common::ReaderSession session;
    common::InitialiseCard(session, kIdentifier);
    if (!cardNumber.isNull()) {
        QByteArray buffer = common::emptyCardBuffer();
        common::IssueCard(session, kIdentifier, cardNumber, buffer);
    }
    session.CloseReader();
    return *reader.removeCard();
}

platform::rf::SimulatedReader &readerWith(const platform::rf::MifareCard &card)
{
    platform::rf::SimulatedReader &reader = platform::rf::installSimulatedReader();
    reader.presentCard(card);
    return reader;
}

qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params)
{
    return db.query(sql, params).value(0).toLongLong();
}

QVariant valueOf(platform::db::Connection &db, const QString &sql, const QVariantList &params)
{
    const platform::db::Recordset rows = db.query(sql, params);
    // No row gives an invalid QVariant.
    return rows.eof() ? QVariant() : rows.value(0);
}

} // namespace testsupport
