#pragma once
// The return receipt (退货单) of one returned line, as drawn on the receipt printer.
#include <QDate>
#include <QString>

#include "frontdesk/receipt_printing.h"
#include "frontdesk/sale_return.h"

namespace tilvex {

struct ReturnReceipt {
    QString businessName;  // [qjbzl] 单位名称
    QString greeting;      // [why] why
    QString operatorName;
    QString returnNo;
    QDate returnDate;
    SaleLine line;  // after a card return its points are the member's
    double cardBalance = 0;  // a card return: the balance after the refund
};

// Unlike the sales receipt, its rows stand at the exact current position, not a whole twip.
void drawReturnReceipt(ReceiptPen &pen, const ReturnReceipt &receipt);

} // namespace tilvex
