#pragma once
// 前台营业 (Form1): the front desk's selling screen. Products enter the basket from the entry box
// or the category tree, the payment is chosen, a member card is read for a card payment, and the
// checkout button writes the sale, prints the receipt and starts the next sale.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "frontdesk/settlement.h"
#include "platform/db/connection_lease.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class HitList;
class ListView;
class TypedSearch;
}

namespace tilvex {

class LibraryState;
class Form2;
class Form4;
class ctsz;
struct Receipt;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Loads the window: settings, a lease of the library's connection, columns, category tree.
    // A failure gives the lease back and is thrown.
    explicit Form1(LibraryState &state, QWidget *parent = nullptr);
    ~Form1() override;

    // The buttons and keys.
    void ShowQuantityDialog();   // 数量(F2)
    void DeleteLastLine();       // 删除(Del)
    void ClearBasket();          // 取消(F3)
    void ShowReceiptSettings();  // 设置
    void ReadCard();             // 读卡
    void Checkout();             // the checkout button
    void OpenCashDrawer();       // 开钱箱(F4)
    // A click of Check1, Check2 or Check3.
    void ChoosePayment(QCheckBox *clicked);

    // The entry box, the category tree and the amount tendered.
    void SearchProducts();  // every change of Text1
    void AddFirstHit();     // Enter in Text1
    void PickTreeNode(QTreeWidgetItem *node);
    void ShowChange();      // every change of Text2 or of the amount due
    void ShowClock();       // Timer1

    // What the library's other windows use.
    LibraryState &state() { return state_; }
    // The session the window loaded on; its dialogs work on it too.
    platform::db::Connection &connection() { return lease_.connection(); }
    platform::ui::ListView *basket() const { return ListView1_; }
    // Totals of the basket into the library state and the panel; 合计 as plain text or "0.00".
    void ShowBasketTotals(bool plainListTotal);
    // The member's figures once the card is accepted.
    void AcceptCard(const CardMember &member);
    QString cardBlock() const;                           // Text11
    QString receiptPrinterIndex() const;                 // Text9
    void setReceiptPrinterIndex(const QString &index);   // Text9
    Payment payment() const;

    // Window fields of the card payment and the receipt.
    QString MemberName;
    double MemberBalanceBefore = 0;
    QString PaymentMethod;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillCategoryTree();
    void enterProduct(const QStringList &cells, bool plainListTotal);
    // The card part of the checkout: the member's figures and the charge; false (after saying why
    // where there is something to say) when the card cannot pay.
    bool prepareCardCharge(CheckoutSale &sale, std::optional<CardCharge> &charge);
    void showCardPayment(const CardCharge &charge, const SettledSale &settled);
    void forgetCard();
    CheckoutSale currentSale(Payment payment) const;
    Receipt currentReceipt();
    bool PrintReceipt();
    void emptyBasket();
    QString nextSaleNumber(const QString &used) const;

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    QDate businessDate_;
    QPointer<Form2> quantityDialog_;
    QPointer<Form4> passwordDialog_;

    QPushButton *Command1_, *Command2_, *Command3_, *Command4_, *Command5_, *Command6_, *Command7_, *Command8_;
    QTreeWidget *TreeView1_;
    platform::ui::ListView *ListView1_;
    platform::ui::HitList *ListView2_;
    QCheckBox *Check1_, *Check2_, *Check3_;
    QLineEdit *Text1_, *Text2_;
    platform::ui::TypedSearch *typedSearch_;
    // Hidden holders of the settings and the card block.
    QLineEdit *Text7_, *Text8_, *Text9_, *Text10_, *Text11_;
    QLabel *Label3_, *Label5_, *Label7_, *Label9_, *Label12_, *Label18_, *Label20_, *Label22_, *Label24_, *Label26_,
        *Label28_, *Label30_, *Label34_;
    QStatusBar *StatusBar1_;
    QLabel *clockPanel_, *operatorPanel_;
    QTimer *Timer1_;
};

} // namespace tilvex
