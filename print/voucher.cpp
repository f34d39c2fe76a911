/*
 * Draws the stock-in voucher with one routine that serves both the preview and the printout, so
 * the two share every position. The routine works in page units, 11907 for the 210 mm width or
 * 56.7 to the millimetre, and scales them by a zoom factor only when it draws. The preview clears
 * its surface and centres the heading on the fixed voucher width, while the print uses zoom 1 and
 * the printer's own page width. A SurfaceError from any drawing step ends up in the entry
 * function, which shows the message and returns false.
 */
#include "print/voucher.h"

#include <array>

#include "platform/ui/message_box.h"

namespace tillora {

using platform::printer::Font;
using platform::printer::PrintSurface;
using platform::printer::SurfaceError;

namespace {

// The frame is 1500 high: the caption row takes 2000 to 2500 and the value row the remaining 1000.
// The text heights below lie inside these rows, so moving a row line means moving its text too.
constexpr double TableLeft = 300, TableRight = 11000, TableTop = 2000, TableBottom = 3500;
constexpr double CaptionRowBottom = 2500, CaptionY = 2150, ValueY = 2800;

// A column of the goods table: its left line, where its caption and its value start.
struct Column {
    double left;
    double caption;
    double value;
    // Points into the voucher being drawn, so a Column must not outlive it.
    const StockInVoucher::Field *field;
};

// Takes a copy because remove() edits in place: "数量:" gives "数量", and the snapshot keeps its colon
// for other uses.
QString withoutColons(QString caption) { return caption.remove(QLatin1Char(':')); }

// The voucher at zoom × its page positions; pageWidth centres the heading.
void drawVoucher(PrintSurface &surface, const StockInVoucher &v, double pageWidth, double zoom)
{
    // Callers pass unscaled page positions; scaling them beforehand would apply the zoom twice. An
    // empty text makes no draw call, which is how blank note fields are handled.
    const auto text = [&](double x, double y, const QString &t) {
        if (!t.isEmpty())
            surface.drawText(x * zoom, y * zoom, t);
    };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        surface.drawLine(x1 * zoom, y1 * zoom, x2 * zoom, y2 * zoom);
    };
    // Estimates the width from the character count at 300 a character and steps back half of it
    // from the middle. The default title has 5 characters with its spaces, so on a width of 11907
    // it starts at 5953.5 - 750 = 5203.5.
    const auto centred = [pageWidth](const QString &t) { return pageWidth / 2 - 150.0 * t.size(); };

    surface.setLineWidth(1);
    const Font &h = v.headingFont;
    // The size needs the zoom as well as the positions, or the text would not keep its proportion
    // to the page.
    surface.setFont(Font{QString(), h.size * zoom, h.bold, h.italic, h.underline});
    text(centred(v.businessName), 500, v.businessName);
    text(centred(v.title), 900, v.title);

    surface.setFont(Font{QString(), v.fieldFontSize * zoom});
    text(400, 1600, v.supplier.caption);
    // The supplier follows its caption at 200 a character: "供应商:" has 4, so the text starts at 400
    // + 800 = 1200.
    text(400 + 200.0 * v.supplier.caption.size(), 1600, v.supplier.text);
    text(4500, 1600, v.dateCaption);
    // An invalid date becomes an empty string, which text() then skips.
    text(5200, 1600, v.date.isValid() ? v.date.toString(QStringLiteral("yyyy-M-d")) : QString());
    text(8000, 1600, v.noteNo.caption);
    text(8800, 1600, v.noteNo.text);

    // The product caption moves right with its length, counted with the colon still in it: "商品名称:"
    // has 5 characters, giving 750 + 1500 = 2250.
    const std::array<Column, 8> columns{{
        {TableLeft, 850, 400, &v.category},
        {1800, 750 + 300.0 * v.productName.caption.size(), 1900, &v.productName},
        {3650, 3900, 3850, &v.packSize},
        {4700, 4950, 4800, &v.brand},
        {5750, 6000, 6000, &v.unit},
        {6800, 7050, 6950, &v.unitPrice},
        {7850, 8100, 8000, &v.quantity},
        {8900, 9150, 9000, &v.amount},
    }};
    // The remarks column has no field in the voucher, so it stays outside the array and gets only
    // a line and a caption.
    constexpr double RemarksLeft = 9950, RemarksCaption = 10300;

    surface.drawBox(TableLeft * zoom, TableTop * zoom, TableRight * zoom, TableBottom * zoom);
    line(TableLeft, CaptionRowBottom, TableRight, CaptionRowBottom);
    for (const Column &c : columns)
        if (c.left > TableLeft)  // the first column's left line is the box
            line(c.left, TableTop, c.left, TableBottom);
    line(RemarksLeft, TableTop, RemarksLeft, TableBottom);
    for (const Column &c : columns)
        text(c.caption, CaptionY, withoutColons(c.field->caption));
    text(RemarksCaption, CaptionY, QStringLiteral("备注"));
    for (const Column &c : columns)
        text(c.value, ValueY, c.field->text);

    text(400, 3800, QStringLiteral("审核人"));
    text(8500, 3800, v.handler.caption);
    text(9400, 3800, v.handler.text);
}

void showFailure(const QString &message)
{
    platform::ui::messageBox(message, platform::ui::Critical, QStringLiteral("错误"));
}

} // namespace

bool ShowPreviewVoucher(const StockInVoucher &voucher, PrintSurface &PicPage, PreviewPage &window, double zoom)
{
    // The window gets the unscaled page size whatever the zoom, and keeps it even if the drawing
    // then fails.
    window.PageWidth = VoucherPageWidth;
    window.PageHeight = VoucherPageHeight;
    try {
        PicPage.clear();
        drawVoucher(PicPage, voucher, VoucherPageWidth, zoom);
    } catch (const SurfaceError &e) {
        showFailure(e.message);
        return false;
    }
    return true;
}

bool PrintVoucher(const StockInVoucher &voucher, platform::printer::PrinterSurface &printer, int orientation,
                  int copies)
{
    try {
        // Set before the drawing starts, because the heading is centred on the page width read
        // from the printer afterwards.
        printer.setOrientation(orientation);
        printer.setCopies(copies);
        drawVoucher(printer, voucher, printer.pageWidth(), 1);
        // Inside the try, so a failure while the document is being finished also drops it.
        printer.endDocument();
        return true;
    } catch (const SurfaceError &e) {
        printer.abortDocument();
        showFailure(e.message);
        return false;
    }
}

} // namespace tillora
