#pragma once
// The stock-in voucher (入库单): one stock-in note on a fixed 210 × 140 mm page with the
// business name, the title, the note's header, a one-line goods table and the signatures.
// The preview draws the note as the stock-in window held it when the preview opened; the
// printout shows the window's fields as they are when it prints.
#include <QDate>
#include <QString>
#include <functional>

#include "platform/printer/print_surface.h"
#include "print/grid_print.h"

namespace tillora {

struct StockInVoucher {
    // A note field with the caption of the label beside it in the stock-in window.
    struct Field {
        QString caption;
        QString text;
    };

    QString businessName;                                                  // Label14
    platform::printer::Font headingFont{QStringLiteral("黑体"), 15};       // Label14's font
    QString title = QStringLiteral("入 库 单");                            // Label1
    double fieldFontSize = 10.5;                                           // Label4's font
    Field supplier{QStringLiteral("供应商:"), {}};                         // Label4, Combo1
    QString dateCaption = QStringLiteral("日 期:");                        // Label2
    QDate date;                                                            // DTPicker1
    Field noteNo{QStringLiteral("单 号:"), {}};                            // Label3, Text2
    Field category{QStringLiteral("类 别:"), {}};                          // Label6, Text5
    Field productName{QStringLiteral("商品名称:"), {}};                    // Label5, Text4
    Field packSize{QStringLiteral("规 格:"), {}};                     // Label7, Text6
    Field brand{QStringLiteral("品 牌:"), {}};                             // Label8, Text7
    Field unit{QStringLiteral("单 位:"), {}};                              // Label9, Text8
    Field unitPrice{QStringLiteral("单 价:"), {}};                         // Label10, Text9
    Field quantity{QStringLiteral("数量:"), {}};                           // Label11, Text10
    Field amount{QStringLiteral("金 额:"), {}};                            // Label13, Text1
    Field handler{QStringLiteral("经办人:"), {}};                          // Label12, Text11
};

// The stock-in window's note fields as they are at the moment of the call.
using VoucherSource = std::function<StockInVoucher()>;

constexpr qint32 VoucherPageWidth = 11907;
constexpr qint32 VoucherPageHeight = 7938;

// Sets the window's page to the voucher's and draws the voucher on PicPage, which the window
// sizes to the page × zoom; at zoom 1 every position is the printout's. The texts take the
// surface's own face. A device failure is shown under "错误" and gives false.
bool ShowPreviewVoucher(const StockInVoucher &voucher, platform::printer::PrintSurface &PicPage, PreviewPage &window,
                        double zoom = 1);

// Prints the voucher as one document of one page in the orientation given (1 portrait), the
// business name and title centred on the printer's page width; whatever an earlier grid print
// set for orientation and copies does not carry over. A failure drops the document, is shown
// under "错误" and gives false.
bool PrintVoucher(const StockInVoucher &voucher, platform::printer::PrinterSurface &printer, int orientation = 1,
                  int copies = 1);

} // namespace tillora
