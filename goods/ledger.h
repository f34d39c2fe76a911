#pragma once
// The in/out ledger of one product and one month: the balance carried into the month, the
// month's movements and the period totals, read from a yearly movement table and ndz.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace tillora {

// The distinct month labels of a year's table, newest first.
QStringList ledgerMonths(platform::db::Connection &db, const QString &yearLabel);

struct LedgerProduct {
    QString code;
    QString name;
};
// The products that moved in a month, by code.
QList<LedgerProduct> ledgerProducts(platform::db::Connection &db, const QString &yearLabel, const QString &monthLabel);

struct LedgerMovement {
    QString date;  // as stored, "yyyy-MM-dd"
    QString number;
    QString name;
    QString category;
    QString unit;
    double price = 0;
    double inQuantity = 0;
    double outQuantity = 0;
    double inAmount = 0;
    double outAmount = 0;
};

struct LedgerTotals {
    double OpeningQuantity = 0;  // the previous year's closing balance
    double OpeningAmount = 0;
    double CarriedQuantity = 0;  // the balance at the start of the month
    double CarriedAmount = 0;
    double PeriodInQuantity = 0;
    double PeriodOutQuantity = 0;
    double PeriodInAmount = 0;
    double PeriodOutAmount = 0;
    double PeriodClosingQuantity = 0;
    double PeriodClosingAmount = 0;
};

struct ProductLedger {
    LedgerTotals totals;
    QList<LedgerMovement> movements;  // by date, rows of one date in the order written
};

// The ledger of the product with `code` in month `monthLabel` of year `yearLabel`. A product
// without code matches rows whose code is empty or missing.
ProductLedger readProductLedger(platform::db::Connection &db, const QString &yearLabel, const QString &monthLabel,
                                const QString &code);

// The list lines as the ledger shows them, ten cells each: the carried-forward line, one per
// movement, the period totals.
QList<QStringList> ledgerLines(const ProductLedger &ledger);

} // namespace tillora
