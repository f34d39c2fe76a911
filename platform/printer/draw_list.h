#pragma once
// The drawing of one document as a list of operations, page by page. The recording surface
// keeps it for tests; the printer surface keeps it until the document is complete and only
// then sends it to the printer, so a run that fails half way prints nothing.
#include <QList>
#include <QString>

#include "platform/printer/print_surface.h"

namespace platform::printer {

struct DrawOp {
    enum Kind { SetFont, SetLineWidth, SetLineStyle, Text, Line, Box };
    Kind kind = Text;
    int page = 0;  // 0-based page of the document
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    Font font;
    int lineWidth = 0;
    LineStyle lineStyle = LineStyle::Solid;

    bool draws() const { return kind == Text || kind == Line || kind == Box; }
    // "text 567 640 abc", "box 567 1077 1851 1332", "line …", "font 宋体 9 bold", "width 1",
    // "style dotted"
    QString toString() const;
};

class DrawList {
public:
    void add(DrawOp op);
    // The page ends; a break followed by nothing (or only font and pen changes) adds no page.
    void breakPage() { breakPending_ = true; }
    // Forgets the drawing of the current page.
    void clearPage();
    void clear();

    const QList<DrawOp> &ops() const { return ops_; }
    // Pages that hold a drawing.
    int pageCount() const { return drawnPages_; }
    bool isEmpty() const { return drawnPages_ == 0; }

private:
    QList<DrawOp> ops_;
    int page_ = 0;
    int drawnPages_ = 0;
    bool breakPending_ = false;
};

// A printer that keeps what is drawn on it as a DrawList; its metrics, set-up and what
// becomes of the list are the subclass's.
class DrawListSurface : public PrinterSurface {
public:
    void setFont(const Font &font) override;
    void drawText(double x, double y, const QString &text) override;
    void setLineWidth(int pixels) override;
    void setLineStyle(LineStyle style) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2) override;
    void newPage() override { list_.breakPage(); }

protected:
    virtual void fontChanged(const Font &font) = 0;
    // Called before each text, line or box is kept; may throw SurfaceError.
    virtual void beforeDrawing() {}

    DrawList list_;

private:
    void draw(DrawOp op);
};

} // namespace platform::printer
