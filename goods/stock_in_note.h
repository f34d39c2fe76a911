#pragma once
// A stock-in note: one goods line received from a supplier, kept in sprk, with its stock-in row
// in the current year's movement table and its share of the product's stock in kc. Each save
// (add, modify, delete) is one transaction: it happens whole or not at all, and one that meets
// another counter's save runs again whole.
#include <QDate>
#include <QString>

#include "common/number_bounds.h"

namespace platform::db {
class Connection;
}

namespace tillora {

// The note as the stock-in window's fields hold it, texts trimmed.
struct StockInNote {
    QString supplier;       // Combo1
    QDate date;             // DTPicker1
    QString number;         // Text2
    QString productName;    // Text4
    QString category;       // Text5
    QString packSize;  // Text6
    QString brand;          // Text7
    QString unit;           // Text8
    double unitPrice = 0;   // Text9
    double quantity = 0;    // Text10
    double amount = 0;      // Text1
    QString handler;        // Text11
    QString productCode;    // as saved: the code of the product the name names, never an earlier pick
};

// The figure a note field holds; Error 13 for a text the field's figure refuses: 类型不匹配 for
// an empty text or one that is no number, otherwise what the figure tells of it.
double noteNumber(const QString &text, const common::Figure &figure = common::kAnyFigure);

// Supplier, product, category and handler given, and a quantity other than 0 (a negative one
// passes: it lowers the stock).
bool isComplete(const StockInNote &note);

// Whether a note of this 标志 may be changed by an operator of these rights: open notes by
// anyone, closed notes ('1') by an administrator only, notes of a previous year ('2') by nobody.
enum class NoteChange { Allowed, PreviousYear, AdministratorOnly };
NoteChange noteChangeAllowed(qint16 flag, qint16 operatorRights);

// Adds the note, starting the year's movement table on the year's first save; the note's row
// goes into yearLabel's table whatever its own date. The note, its row and a new stock row take
// the code and category of the product the note names (no code when no product has the name).
// Throws platform::db::Error.
void addStockInNote(platform::db::Connection &db, const StockInNote &note, const QString &yearLabel);

// Changes the note rkid to `note`: its stored quantity comes off the stock of the product it
// named and the new quantity goes onto the product named now; the note and its movement row take
// that product's code and category as an add does, and its 年 stays. The
// note's 标志 is checked again as stored, so a note closed meanwhile is refused; anything but
// Allowed writes nothing. Error when the note or its product's stock row is gone.
NoteChange modifyStockInNote(platform::db::Connection &db, qint64 rkid, const StockInNote &note,
                             const QString &yearLabel, qint16 operatorRights);

// Deletes the note rkid and takes its stored quantity off the stock, with the same checks.
NoteChange deleteStockInNote(platform::db::Connection &db, qint64 rkid, const QString &yearLabel,
                             qint16 operatorRights);

} // namespace tillora
