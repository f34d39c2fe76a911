/*
 * Holds the designs of the two member logs as data and turns their table rows into the text lines
 * of a list. A design's field names do double duty: they form the column list of the query and are
 * the keys by which each value is read back. The date-range query and the card query differ only
 * in how they choose rows, then pass through the same conversion. Both therefore give lines in the
 * same shape, a running number followed by the design's columns in order.
 */
#include "records/activity_log.h"

#include "common/number_text.h"
#include "platform/db/connection.h"

namespace tillora {

namespace {

// The names asked for here are the ones lines() looks up later, so both must come from the same
// design.
QStringList fields(const ActivityLogDesign &design)
{
    QStringList names;
    for (const LogColumn &column : design.columns)
        names.append(column.field);
    return names;
}

// Each field as the database returns it; stored ISO dates in the short date form.
QList<QStringList> lines(platform::db::Recordset rows, const ActivityLogDesign &design)
{
    QList<QStringList> result;
    for (; !rows.eof(); rows.moveNext()) {
        // The number comes from the lines already built, 1 for the first row, so it counts list
        // positions within this query and is no key of the record.
        QStringList line{QString::number(result.size() + 1)};
        for (const LogColumn &column : design.columns) {
            const QVariant value = rows.value(column.field);
            // The date test comes first, so a decimals setting on that column would have no
            // effect.
            if (column.field == QStringLiteral("日期"))
                line.append(common::dateText(value));
            else if (column.decimals >= 0 && value.isValid())
                line.append(common::fixedText(value.toDouble(), column.decimals));
            else
                line.append(common::valueText(value));
        }
        result.append(line);
    }
    return result;
}

} // namespace

// The design is built on the first call and lives until the program ends, which lets the window
// hold a plain reference to it.
const ActivityLogDesign &topUpLogDesign()
{
    // Filled by position, so the values must keep the order of the struct's members. The last two
    // are twips: at 15 to a pixel, 15240 by 10695 is 1016 by 713 pixels. The column shares add up
    // to 2/5 + 4/10 = 0.8 of the list's width, leaving room for the number column.
    static const ActivityLogDesign design{
        QStringLiteral("Form12"),
        QStringLiteral("充值记录"),
        QStringLiteral("hyjl"),
        {{QStringLiteral("日期"), 5, QStringLiteral("日期")},
         {QStringLiteral("卡号"), 5, QStringLiteral("卡号")},
         {QStringLiteral("持卡人"), 10, QStringLiteral("持卡人")},
         {QStringLiteral("业务"), 10, QStringLiteral("业务")},
         // The amount as a top-up is typed: with its two decimals (100.00).
         {QStringLiteral("金额"), 10, QStringLiteral("金额"), 2},
         {QStringLiteral("操作员"), 10, QStringLiteral("操作员")}},
        true,
        QStringLiteral("会员充值记录"),
        15240,
        10695,
    };
    return design;
}

// Differs from the top-up design in more than its table: the 持卡人 column reads the field 姓名, and no
// column sets decimals, so quantities and points appear as the database returns them.
const ActivityLogDesign &redemptionLogDesign()
{
    static const ActivityLogDesign design{
        QStringLiteral("Form13"),
        QStringLiteral("礼品兑换查询"),
        QStringLiteral("lpdhjr"),
        {{QStringLiteral("日期"), 8, QStringLiteral("日期")},
         {QStringLiteral("卡号"), 5, QStringLiteral("卡号")},
         {QStringLiteral("持卡人"), 10, QStringLiteral("姓名")},
         {QStringLiteral("礼品"), 10, QStringLiteral("礼品")},
         {QStringLiteral("数量"), 10, QStringLiteral("数量")},
         {QStringLiteral("积分"), 10, QStringLiteral("积分")},
         {QStringLiteral("操作员"), 10, QStringLiteral("操作员")}},
        false,
        QStringLiteral("礼品兑换记录"),
        15240,
        10680,
    };
    return design;
}

QList<QStringList> readLog(platform::db::Connection &connection, const ActivityLogDesign &design,
                           const common::DateRange &range)
{
    return lines(common::rowsInRange(connection, design.table, fields(design), range), design);
}

QList<QStringList> readCardLog(platform::db::Connection &connection, const ActivityLogDesign &design,
                               const QString &typedCard)
{
    const auto rows = common::rowsWithNumber(connection, design.table, fields(design), QStringLiteral("卡号"), typedCard);
    // No result means the typed text was no number to search for; it gives an empty list, just
    // like a card without entries.
    return rows ? lines(*rows, design) : QList<QStringList>();
}

} // namespace tillora
