#pragma once
// The print engine's surface on a QPrinter: a printer of the printer list or a PDF file.
// Drawing is kept until the document ends and then sent as a whole, so a document that is
// aborted, or whose drawing fails half way, never reaches the printer.
#include <QFontMetricsF>
#include <QStringList>

#include "platform/printer/draw_list.h"

class QPrinter;

namespace platform::printer {

// Names of the printers of the system's printer list (empty without CUPS printers).
QStringList printerNames();
// Directs printer to the printer at index of printerNames(); false when there is none.
bool selectPrinter(QPrinter &printer, int index);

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

    QPrinter &printer_;
    QFontMetricsF metrics_;  // of the current font
};

} // namespace platform::printer
