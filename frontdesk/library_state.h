#pragma once
// The state of the tilvex library: one object per loaded library, shared by all its windows and
// outliving them (the checkout window, its dialogs and the report windows).
//
// The connection is leased: each window that loads takes a lease and gives it back when it
// closes, so no window closes the connection under another that still uses it.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/card_reader_session.h"
#include "platform/db/shared_connection.h"

class QPrinter;

namespace platform::printer {
class PrinterSurface;
}
namespace tillora {
class PrintJob;
}

namespace tilvex {

class Form1;
class ctsz;

class LibraryState {
public:
    LibraryState();
    ~LibraryState();
    LibraryState(const LibraryState &) = delete;
    LibraryState &operator=(const LibraryState &) = delete;

    // The one object of the loaded library; the plugin's window methods use it. Tests make
    // their own.
    static LibraryState &instance();

    platform::db::SharedConnection SharedConnection;
    // The library's card reader; ReaderSession.ReaderHandle() is -1 while it counts as closed.
    common::ReaderSession ReaderSession;

    // The basket's sums, as the checkout window and its quantity dialog keep them.
    double BasketTotal = 0;      // Σ 金额 (after discount): 应收
    double BasketListTotal = 0;  // Σ 商品单价 × 商品数量: 合计
    // A member card was read and accepted for the sale.
    bool CardAccepted = false;
    double CardBalanceAfter = 0;
    // The current sale has been written.
    bool SettlementDone = false;

    // [dqcz] 操作员 as the window that loaded last read it.
    QString OperatorName;

    // The library's single checkout window while it is open.
    QPointer<Form1> CheckoutWindow;
    // Its receipt settings window while it is open: it outlives a checkout window closed meanwhile.
    QPointer<ctsz> ReceiptSettings;

    // The library's own build of the print engine.
    tillora::PrintJob &printJob();

    // The printers receipts can go to, in the order of the system's printer list.
    QStringList printerNames() const;
    // The receipt printer: once chosen for a receipt it stays the library's current printer.
    QPrinter &CurrentPrinter();

    // Test seams. PrinterList stands for the system's printer list; ReceiptSurface is where a
    // receipt for the printer at an index goes instead of that printer (null: no such printer).
    std::function<QStringList()> PrinterList;
    std::function<platform::printer::PrinterSurface *(int index)> ReceiptSurface;

private:
    std::unique_ptr<QPrinter> printer_;
};


} // namespace tilvex
