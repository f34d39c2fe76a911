#pragma once
// What the member window tests share: a library state whose windows are closed with it, members
// and cards of this installation on the simulated reader, and control lookup.
#include <QString>
#include <QVariant>
#include <QWidget>

#include "members/library_state.h"
#include "platform/db/connection.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/simulated_reader.h"
#include "tests/support/find_control.h"

namespace testsupport {

inline const QString kIdentifier = QStringLiteral("A1");

using testsupport::child;

// A library state whose windows are deleted before it goes, as the library's end closes them.
struct Library : mebrin::LibraryState {
    ~Library();
};

// Processes the deletion of the windows that closed.
void flushClosedWindows();

void addCardIdentifier(platform::db::Connection &db, const QString &identifier = kIdentifier);
void addMember(platform::db::Connection &db, const QString &cardNumber, const QString &storedPassword = QStringLiteral("529"),
               const QVariant &balance = 0, const QVariant &points = 0, const QString &name = QStringLiteral("张三"));

// A card initialised with this installation's key that carries the number (none: a new card).
platform::rf::MifareCard memberCard(const QString &cardNumber, quint32 serial = 0x5A5A0001);
// A fresh simulated reader with the card in its field and an empty trace.
platform::rf::SimulatedReader &readerWith(const platform::rf::MifareCard &card);

qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params = {});
QVariant valueOf(platform::db::Connection &db, const QString &sql, const QVariantList &params = {});

} // namespace testsupport
