#pragma once
// What every slip of the receipt printer shares (the receipt, the cash-drawer ticket, the
// return receipt): a page 3231 twips wide, a current print position that each printed text moves
// to the start of the next line, dotted separator lines across the page, centred texts and rows
// of a caption and its values; and the printing of one slip on the receipt printer chosen by its
// index in the printer list ([dyj] dyj).
#include <QString>
#include <functional>
#include <optional>

#include "platform/printer/print_surface.h"

namespace tilvex {

class LibraryState;

inline constexpr double kReceiptWidth = 3231;
// Paper fed past the last text, so a cut does not go through it.
inline constexpr double kReceiptFoot = 300;

class ReceiptPen {
public:
    explicit ReceiptPen(platform::printer::PrintSurface &surface) : surface_(surface) {}

    double x = 0;
    double y = 0;

    // Only the size is set: the face is the printer's own.
    void size(double points);
    // The text with its top-left corner at the current position; then x = 0 and y moves down by
    // one line of the current font.
    void print(const QString &text);
    void printAt(double atX, double atY, const QString &text);
    // A dotted line across the page at atY; the position is left at its end.
    void line(double atY);
    // The current y taken to a whole twip (halves to even).
    double wholeY() const;
    // A row: y moves down 100 twips; its caption prints there, its values at the returned
    // position, the whole twip of it.
    double row();

    // Where a centred text starts: 1615 − characters × 130, not kept on the paper.
    static double centred(const QString &text);

private:
    platform::printer::PrintSurface &surface_;
    bool lineStyleSet_ = false;
};

// A number as the slips print a number: its plain text, a blank before it unless negative, and
// one blank after it (" 4.8 ", "-2 ").
QString printedNumber(double value);

// The receipt printer's position in the printer list from its stored text; none when the text is
// no number.
std::optional<int> receiptPrinterIndex(const QString &text);

// Prints one slip on the receipt printer at the index the text names: draw lays it out, the
// page is then made 3231 twips wide and as high as the pen went (plus the foot), and the slip is
// sent. Throws platform::printer::SurfaceError when no printer has that
// index or the printer fails; nothing of a failed slip is left in the printer.
void printSlip(LibraryState &state, const QString &printerIndexText,
               const std::function<void(ReceiptPen &)> &draw);

} // namespace tilvex
