#include "goods/stock_in_note.h"

#include "common/date_labels.h"
#include "common/exact_figures.h"
#include "common/movement_tables.h"
#include "common/number_text.h"
#include "common/stock_table.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace tillora {

using platform::db::Connection;
using platform::db::Error;

namespace {

constexpr int kTypeMismatch = 13;

// The state before the change, which must be read before sprk is written: afterwards the old name,
// price and quantity are gone.
struct StoredNote {
    common::StoredStockIn row;  // what its stock-in row was written with
    qint16 flag = 0;
};

// Read with a lock: no other counter changes the note between this read and the save.
StoredNote readStoredNote(Connection &db, qint64 rkid)
{
    // The column order is the contract here: the values below are taken by position, 0 to 6.
    auto row = db.query(QStringLiteral("SELECT 单号, 日期, 商品名称, 单价, 数量, 金额, 标志 FROM sprk WHERE rkid = ?")
                            + db.dialect().forUpdate(),
                        {rkid});
    if (row.eof())
        throw Error(Error::NoCurrentRecord, QStringLiteral("入库单已不存在（rkid %1）").arg(rkid));
    // 标志 is read as text and turned into a number, so a stored "1" becomes flag 1. A date text
    // that is not ISO gives an invalid QDate.
    return {{row.value(0).toString(), QDate::fromString(row.value(1).toString(), Qt::ISODate), row.value(2).toString(),
             row.value(3).toDouble(), row.value(4).toDouble(), row.value(5).toDouble()},
            qint16(common::leadingNumber(row.value(6).toString()))};
}

common::MovementRow movementRow(const StockInNote &note)
{
    return {note.date, note.number, note.category, note.productCode, note.productName, note.unit,
            note.unitPrice, note.quantity, note.amount};
}

common::StockItem stockItem(const StockInNote &note)
{
    return {note.productName, note.category, note.productCode, note.packSize, note.brand, note.unit};
}

// The note as it is saved: the code and category of the product its name names, whatever was
// picked before, so that the note, its movement row and the stock name one product. A name that
// no product has gets no code and keeps the category given.
StockInNote namingItsProduct(Connection &db, StockInNote note)
{
    auto product = db.query(QStringLiteral("SELECT 编码, 商品类别 FROM spzl WHERE 品名 = ? ORDER BY id LIMIT 1"),
                            {note.productName});
    note.productCode = product.eof() ? QString() : product.value(0).toString();
    if (!product.eof())
        note.category = product.value(1).toString();
    return note;
}

// Reverses the stored quantity at its stored price: a note of 10 passes -10, a note of -3 gives 3
// back. A missing stock row throws, which also undoes the sprk and movement writes made earlier in
// the same transaction.
void takeOffStock(Connection &db, const StoredNote &stored)
{
    if (!common::changeExistingStock(db, stored.row.name, -stored.row.quantity, stored.row.unitPrice))
        throw Error(Error::NoCurrentRecord, QStringLiteral("库存中没有商品“%1”").arg(stored.row.name));
}

} // namespace

double noteNumber(const QString &text, const common::Figure &figure)
{
    const common::TypedFigure typed = common::readFigure(text, figure);
    if (typed)
        return typed.value;
    throw Error(kTypeMismatch, typed.fault == common::FigureFault::NotNumber
                                   ? QStringLiteral("类型不匹配")
                                   : common::figureRefusal(figure, text, typed.fault));
}

bool isComplete(const StockInNote &note)
{
    // Number, unit, price and amount are not required, so a note with price 0 passes.
    return !note.supplier.isEmpty() && !note.productName.isEmpty() && !note.category.isEmpty()
        && !note.handler.isEmpty() && note.quantity != 0;
}

NoteChange noteChangeAllowed(qint16 flag, qint16 operatorRights)
{
    // Tested before the rights, so flag 2 is refused even for rights 1. Flag 1 with rights 0 gives
    // AdministratorOnly.
    if (flag == 2)
        return NoteChange::PreviousYear;
    if (flag != 0 && operatorRights != 1)
        return NoteChange::AdministratorOnly;
    return NoteChange::Allowed;
}

void addStockInNote(Connection &db, const StockInNote &typed, const QString &yearLabel)
{
    platform::db::runInTransaction(db, [&] {
        common::ensureYearTable(db, yearLabel);
        const StockInNote note = namingItsProduct(db, typed);
        db.execute(QStringLiteral("INSERT INTO sprk (供应商, 日期, 单号, 商品名称, 类别, 规格, 品牌, 单位, 单价, 数量, 金额, "
                                  "经办人, 商品编码, 年) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {note.supplier, common::isoDate(note.date), note.number, note.productName, note.category,
                    note.packSize, note.brand, note.unit, common::goodsFigure(note.unitPrice),
                    common::goodsFigure(note.quantity), common::goodsFigure(note.amount), note.handler,
                    common::storedProductCode(note.productCode), common::yearLabel(note.date)});
        common::insertStockInRow(db, yearLabel, movementRow(note));
        common::changeStock(db, stockItem(note), note.quantity, note.unitPrice);
    });
}

NoteChange modifyStockInNote(Connection &db, qint64 rkid, const StockInNote &typed, const QString &yearLabel,
                             qint16 operatorRights)
{
    return platform::db::runInTransaction(db, [&] {
        const StoredNote stored = readStoredNote(db, rkid);
        if (const NoteChange allowed = noteChangeAllowed(stored.flag, operatorRights); allowed != NoteChange::Allowed)
            return allowed;
        const StockInNote note = namingItsProduct(db, typed);
        db.execute(QStringLiteral("UPDATE sprk SET 供应商 = ?, 日期 = ?, 单号 = ?, 商品名称 = ?, 类别 = ?, 规格 = ?, 品牌 = ?, "
                                  "单位 = ?, 单价 = ?, 数量 = ?, 金额 = ?, 经办人 = ?, 商品编码 = ? WHERE rkid = ?"),
                   {note.supplier, common::isoDate(note.date), note.number, note.productName, note.category,
                    note.packSize, note.brand, note.unit, common::goodsFigure(note.unitPrice),
                    common::goodsFigure(note.quantity), common::goodsFigure(note.amount), note.handler,
                    common::storedProductCode(note.productCode), rkid});
        common::updateStockInRow(db, yearLabel, stored.row, movementRow(note));
        // Off the product the note named, onto the one it names now: for the same product the
        // stock changes by the difference and is valued at the new price. Two products are
        // changed in name order, as every save takes stock rows.
        if (note.productName < stored.row.name) {
            common::changeStock(db, stockItem(note), note.quantity, note.unitPrice);
            takeOffStock(db, stored);
        } else {
            takeOffStock(db, stored);
            common::changeStock(db, stockItem(note), note.quantity, note.unitPrice);
        }
        return NoteChange::Allowed;
    });
}

NoteChange deleteStockInNote(Connection &db, qint64 rkid, const QString &yearLabel, qint16 operatorRights)
{
    return platform::db::runInTransaction(db, [&] {
        const StoredNote stored = readStoredNote(db, rkid);
        if (const NoteChange allowed = noteChangeAllowed(stored.flag, operatorRights); allowed != NoteChange::Allowed)
            return allowed;
        // The note's own rows before the stock row, as every save takes them.
        db.execute(QStringLiteral("DELETE FROM sprk WHERE rkid = ?"), {rkid});
        common::deleteStockInRow(db, yearLabel, stored.row);
        // Works from the copy read at the start, since the sprk row is already deleted.
        takeOffStock(db, stored);
        return NoteChange::Allowed;
    });
}

} // namespace tillora
