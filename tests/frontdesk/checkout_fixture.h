#pragma once
// Rows, cards and receipt printers for the checkout tests.
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/printer/recording_surface.h"
#include "platform/rf/mifare_card.h"

namespace checkouttest {

inline const QString kIdentifier = QStringLiteral("A1");

void addCategory(platform::db::Connection &db, const QString &name, const QString &code);
void addProduct(platform::db::Connection &db, const QString &category, const QString &name, const QString &code,
                double price, double rate = 1, const QString &shortCode = {}, const QString &barcode = {});
void addStock(platform::db::Connection &db, const QString &name, double quantity, double price);
void addMember(platform::db::Connection &db, const QString &cardNumber, const QString &name, const QString &password,
               double balance, int points);
void setCardIdentifier(platform::db::Connection &db, const QString &identifier = kIdentifier);

// An initialised card of this installation carrying the card number in block 20.
platform::rf::MifareCard memberCard(const QString &cardNumber, quint32 serial = 0x10203040);

qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params = {});
QVariant value(platform::db::Connection &db, const QString &sql, const QVariantList &params = {});

// Receipt printers for LibraryState::ReceiptSurface: every slip on a recording surface of its
// own, and the index each was asked for.
class Slips {
public:
    platform::printer::PrinterSurface *next(int index);
    int count() const { return int(slips_.size()); }
    platform::printer::RecordingSurface &at(int i) { return *slips_.at(i); }
    platform::printer::RecordingSurface &last() { return *slips_.back(); }
    QList<int> indexes;
    // The texts drawn on a slip, in order.
    static QStringList texts(const platform::printer::RecordingSurface &slip);

private:
    std::vector<std::unique_ptr<platform::printer::RecordingSurface>> slips_;
};

} // namespace checkouttest
