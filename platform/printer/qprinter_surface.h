#pragma once
// The print engine's surface on a QPrinter: a printer of the printer list or a PDF file.
// Drawing is kept until the document ends and then sent as a whole, so a document that is
// aborted, or whose drawing fails half way, never reaches the printer.
#include <QFontMetricsF>
#include <QSizeF>
#include <QStringList>
#include <optional>

#include "platform/printer/draw_list.h"

class QPageSize;
class QPrinter;

namespace platform::printer {

// Names of the printers of the system's printer list (empty without CUPS printers).
QStringList printerNames();
// Directs printer to the printer at index of printerNames(); false when there is none.
bool selectPrinter(QPrinter &printer, int index);
// Directs printer to the printer of that name, and to no file.
void selectPrinter(QPrinter &printer, const QString &name);
// Directs printer to a PDF file; false for an empty name.
bool selectPdfFile(QPrinter &printer, const QString &fileName);

// A paper of width × height twips as it stands upright: the standard paper of that size to the
// whole point, or a custom paper of exactly that size.
QPageSize exactPaper(double width, double height);
// The paper's width and height in twips, from the units it is defined in (millimetres for A4),
// not from its whole points.
QSizeF paperTwips(const QPageSize &paper);

class QPrinterSurface : public DrawListSurface {
public:
    // printer should be a QPrinter::HighResolution printer; it is switched to full-page
    // drawing (the origin at the paper's corner). The printer outlives the surface.
    explicit QPrinterSurface(QPrinter &printer);

    double textWidth(const QString &text) override;
    double textHeight(const QString &text) override;
    void clear() override {}
    // Sends the document to the printer; throws SurfaceError when the printer refuses it.
    void endDocument() override;
    void abortDocument() override { list_.clear(); }

    void setOrientation(int orientation) override;
    void setCopies(int copies) override;
    void setPaperSize(double width, double height) override;
    void setPaperSizeCode(int code) override;
    QList<int> paperBins() const override;
    void setPaperBin(int code) override;
    double pageWidth() const override;
    double pageHeight() const override;

private:
    void fontChanged(const Font &font) override;
    void replay();
    QSizeF paper() const;  // as it lies, in twips

    QPrinter &printer_;
    QFontMetricsF metrics_;  // of the current font
    // The paper last asked for, upright, in twips. A printer that takes it as its own paper of
    // the same whole points (a CUPS printer's A4 for 11907 × 16840) still lays out on it.
    std::optional<QSizeF> askedPaper_;
};

} // namespace platform::printer
