#pragma once
// The member activity logs as their two list windows read them: the table of each window's
// differences and the list lines of the three queries.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/period_listing.h"

namespace platform::db {
class Connection;
}

namespace tillora {

struct LogColumn {
    QString header;
    int share;      // the column is the list's width divided by this
    QString field;  // the column of the table it shows
    int decimals = -1;  // shown with this many decimals ("0.00" for 2); -1: as the database returns it
};

// One design, built twice: the top-up log and the gift-redemption log.
struct ActivityLogDesign {
    QString objectName;
    QString caption;
    QString table;
    QList<LogColumn> columns;  // after 序号
    bool topmost;              // topmost from its load until its first print
    QString printTitle;
    int clientWidthTwips;
    int clientHeightTwips;
};

const ActivityLogDesign &topUpLogDesign();       // Form12 充值记录, hyjl
const ActivityLogDesign &redemptionLogDesign();  // Form13 礼品兑换查询, lpdhjr

// List lines of the window's table: the running number from 1, then the design's fields as
// text. The card query lists nothing for a text that is no whole number.
QList<QStringList> readLog(platform::db::Connection &connection, const ActivityLogDesign &design,
                           const common::DateRange &range);
QList<QStringList> readCardLog(platform::db::Connection &connection, const ActivityLogDesign &design,
                               const QString &typedCard);

} // namespace tillora
