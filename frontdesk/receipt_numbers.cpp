/*
 * Claims a receipt number by inserting the yyrbb row that carries it, so the database decides
 * between counters. The wanted number is tried first, then date-time serials, one second further
 * each time, until a header goes in. The row belongs to the caller's transaction, and a rollback
 * gives the number back.
 */
#include "frontdesk/receipt_numbers.h"

#include <QDateTime>

#include "common/date_labels.h"
#include "platform/db/connection.h"

namespace tilvex {

namespace {

// Far more than any number of counters can take in one go.
constexpr int kMaxDraws = 1000;

// Lines written without a header (by an older version that did not group a save) hold their
// number too.
bool linesHold(platform::db::Connection &db, const QString &number)
{
    return db.query(QStringLiteral("SELECT 1 FROM yyrbbmx WHERE 单号 = ?"), {number}).recordCount() > 0;
}

bool insertHeader(platform::db::Connection &db, const QString &number, const ReceiptHeader &h)
{
    // One valid value is enough for the long form, which then names both columns.
    const bool full = h.change.isValid() || h.discount.isValid();
    const QString sql = full
        ? QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 找零, 折扣, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                         "ON CONFLICT (单号) DO NOTHING")
        : QStringLiteral("INSERT INTO yyrbb (日期, 单号, 合计, 应收, 实收, 操作员) VALUES (?, ?, ?, ?, ?, ?) "
                         "ON CONFLICT (单号) DO NOTHING");
    // The values follow the order of the placeholders: five shared ones, the two optional ones,
    // the operator last.
    QVariantList values{h.date, number, h.listTotal, h.due, h.received};
    if (full)
        values << h.change << h.discount;
    values << h.operatorName;
    // A taken number gives 0 rows instead of an error, so the transaction can go on with the next
    // candidate.
    return db.execute(sql, values) == 1;
}

} // namespace

QString claimReceiptNumber(platform::db::Connection &db, const QString &wanted, const ReceiptHeader &header)
{
    QDateTime at = QDateTime::currentDateTime();
    QString candidate = wanted;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        if (!candidate.isEmpty() && !linesHold(db, candidate) && insertHeader(db, candidate, header))
            return candidate;
        const QString tried = candidate;
        // The wanted number may be the serial of this very second. If it ends in second 05 and was
        // refused, the first serial is equal to it and the loop moves on to 06.
        do {
            candidate = common::dateTimeSerial(at);
            at = at.addSecs(1);
        } while (candidate == tried);
    }
    throw platform::db::Error(platform::db::Error::StatementFailed, QStringLiteral("没有可用的单号"));
}

} // namespace tilvex
