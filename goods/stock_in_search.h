#pragma once
// The line entry of the stock-in window: typing in the product box searches the products by
// the beginning of their name, code, short code or bar code and shows them in a popup list;
// Enter takes the highlighted product with quantity 1, a double-click the clicked one. The
// price, quantity and amount boxes take numbers only and keep the amount at price × quantity.
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/db/recordset.h"

class QLineEdit;

namespace platform::db {
class Connection;
class ConnectionLease;
}
namespace platform::ui {
class HitList;
class ListView;
class TypedSearch;
}

namespace tillora {

class NumberBox;

// Report-view columns of the stock-in window's lists: the first (序号) an eighth of the list's
// width, left-aligned; every other a sixth, centred.
void addStockInColumns(platform::ui::ListView *list, const QStringList &captions);
void addStockInColumns(platform::ui::HitList *list, const QStringList &captions);
// The popup's eleven captions.
QStringList productPopupCaptions();

// Products whose 品名, 编码, 简码 or 条形码 begins with typed as it is (ASCII letters in either
// case; % and _ are ordinary characters), in the order they were stored.
platform::db::Recordset findProductsByPrefix(platform::db::Connection &db, const QString &typed);

class StockInLineEntry : public QObject {
public:
    // The note's boxes that the entry works on, by their names in the window.
    struct Boxes {
        QLineEdit *Text4;   // product name: typing searches
        QLineEdit *Text5;   // category
        QLineEdit *Text6;   // 规格
        QLineEdit *Text7;   // brand
        QLineEdit *Text8;   // unit
        QLineEdit *Text9;   // unit price
        QLineEdit *Text10;  // quantity
        QLineEdit *Text1;   // amount
        platform::ui::HitList *ListView1;  // the popup
    };

    StockInLineEntry(platform::db::ConnectionLease &db, const Boxes &boxes, QObject *parent);

    // Refills the popup for the product box's text; an empty box hides it. A failing search
    // ends silently. A typed text's search, run once the keys behind it are in, leaves the
    // popup hidden when a later key has hidden it.
    void SearchProducts(bool typed = false);
    // Copies a popup row into the note; by Enter also quantity 1 and its amount.
    void TakeProductFromPopup(int row, bool byEnter);
    void HidePopup();
    // Amount = price × quantity ("0.00"); nothing when either box holds no number.
    void ComputeAmount();

    int popupRow() const { return PopupRow; }
    // 编码 of the product last taken from the popup: the note's 商品编码.
    const QString &pickedProductCode() const { return PickedProductCode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::db::ConnectionLease &db_;
    Boxes boxes_;
    platform::ui::TypedSearch *typedSearch_;
    bool heldHidden_ = false;  // hidden since the last typed change
    quint64 typedChanges_ = 0;  // counts the typed changes of the product box
    int PopupRow = 0;
    QString PickedProductCode;
    bool quantityWasEmpty_ = false;
};

} // namespace tillora
