#pragma once
// The drawing surface of the print engine, in twips (1/1440 inch) from the top-left corner of
// the page. The same calls draw a printout, a preview page and a test's recording, so that all
// three come out alike.
#include <QList>
#include <QString>

namespace platform::printer {

// Twips of a screen pixel (96 pixels an inch).
constexpr double ScreenTwipsPerPixel = 15;

// How lines and box outlines are drawn.
enum class LineStyle { Solid, Dotted };

struct Font {
    QString name;          // face; empty draws in the surface's own face
    double size = 9;       // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const Font &, const Font &) = default;
};

// A failure of the device (no printer, a page that cannot be started, a file that cannot be
// written). Thrown by any call of a surface; the caller aborts the document.
struct SurfaceError {
    QString message;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void setFont(const Font &font) = 0;
    // Measures in the current font, in twips.
    virtual double textWidth(const QString &text) = 0;
    virtual double textHeight(const QString &text) = 0;
    // Text with its top-left corner at (x, y).
    virtual void drawText(double x, double y, const QString &text) = 0;
    // Width of lines and box outlines, in pixels of the device.
    virtual void setLineWidth(int pixels) = 0;
    // Solid until set.
    virtual void setLineStyle(LineStyle style) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // Black outline of the rectangle with corners (x1, y1) and (x2, y2).
    virtual void drawBox(double x1, double y1, double x2, double y2) = 0;

    // Erases the page drawn so far (a preview page; paper cannot be erased and ignores it).
    virtual void clear() = 0;
    // Ends the page; the next drawing starts a new one. Ending the document right after a page
    // break adds no blank page.
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    // Drops the document begun: nothing of it reaches the device.
    virtual void abortDocument() = 0;
};

// A surface that is a printer, with the set-up a print run makes before its first page.
class PrinterSurface : public PrintSurface {
public:
    virtual void setOrientation(int orientation) = 0;  // 1 portrait, otherwise landscape
    virtual void setCopies(int copies) = 0;
    // The paper as it lies in the current orientation, in twips.
    virtual void setPaperSize(double width, double height) = 0;
    // A paper-size code of the printer driver convention (9 is A4).
    virtual void setPaperSizeCode(int code) = 0;
    // Paper-source codes (1 upper, 2 lower, 3 middle, 4 manual, ...) the printer offers.
    virtual QList<int> paperBins() const = 0;
    virtual void setPaperBin(int code) = 0;
    // The paper in the current orientation, in twips.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
};

} // namespace platform::printer
