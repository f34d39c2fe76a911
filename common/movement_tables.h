#pragma once
// The yearly movement tables ("2014年") and their list crkn. Every writer, the stock-in notes and
// the checkout alike, writes into the table of the computer's current year, whatever the date of
// the movement; the row's own 日期 and 月份 carry that date. The functions run inside the
// caller's transaction when there is one.
#include <QDate>
#include <QString>

namespace platform::db {
class Connection;
}

namespace common {

// The year label of the computer's date now: the table every writer writes into.
QString currentYearLabel();

// One row of a movement table. A stock-in row carries the note's quantity and amount as
// 入库数量 and 入库金额, a stock-out row the sold quantity and amount as 出库数量 and 出库金额; the
// other pair keeps its default 0, and 标志 its default '0'.
struct MovementRow {
    QDate date;           // 日期 "yyyy-MM-dd" and 月份 "yyyy年MM月"
    QString number;       // 单号: the note or sale number
    QString category;     // 类别
    QString productCode;  // 商品编码
    QString name;         // 名称
    QString unit;         // 单位
    double unitPrice = 0;
    double quantity = 0;
    double amount = 0;
};

// 商品编码 as every table stores it: empty text for none, never NULL (the readers take an older
// database's NULL as empty too).
QString storedProductCode(const QString &code);

bool yearTableExists(platform::db::Connection &db, const QString &yearLabel);

// Registers the year in crkn and creates its table when missing; true when it created the
// table. Two counters starting a year at once get one crkn row and one table: the second waits
// for the first and then finds both.
bool ensureYearTable(platform::db::Connection &db, const QString &yearLabel);

void insertStockInRow(platform::db::Connection &db, const QString &yearLabel, const MovementRow &row);

// The stock-in row of one note, found by everything the note was saved with (number, date,
// product, price, quantity and amount), so that two notes sharing a number, product and
// quantity never reach each other's row. Nothing happens when the year has no table (a note
// saved in an earlier year has its row there). Rows changed.
struct StoredStockIn {
    QString number;
    QDate date;
    QString name;
    double unitPrice = 0;
    double quantity = 0;
    double amount = 0;
};
qint64 updateStockInRow(platform::db::Connection &db, const QString &yearLabel, const StoredStockIn &stored,
                        const MovementRow &row);
qint64 deleteStockInRow(platform::db::Connection &db, const QString &yearLabel, const StoredStockIn &stored);

// The checkout's row for one line of a sale, into a table the
// save has ensured (ensureYearTable) once before its lines.
void insertStockOutRow(platform::db::Connection &db, const QString &yearLabel, const MovementRow &row);

} // namespace common
