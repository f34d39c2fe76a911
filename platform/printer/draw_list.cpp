/*
 * Turns surface calls into DrawOp records and numbers their pages as they are appended. Text,
 * lines and boxes pass through draw(), where the subclass's beforeDrawing() runs first; font and
 * pen changes go straight to the list. A page break only sets a flag, which the next drawing
 * operation resolves in DrawList::add().
 */
#include "platform/printer/draw_list.h"

#include <QStringList>

namespace platform::printer {

namespace {
QString number(double v) { return QString::number(v, 'g', 12); }
} // namespace

QString DrawOp::toString() const
{
    switch (kind) {
    case SetFont: {
        QStringList parts{QStringLiteral("font"), font.name, number(font.size)};
        if (font.bold)
            parts << QStringLiteral("bold");
        if (font.italic)
            parts << QStringLiteral("italic");
        if (font.underline)
            parts << QStringLiteral("underline");
        return parts.join(QLatin1Char(' '));
    }
    case SetLineWidth: return QStringLiteral("width ") + QString::number(lineWidth);
    case SetLineStyle:
        return QStringLiteral("style ") + (lineStyle == LineStyle::Dotted ? QStringLiteral("dotted") : QStringLiteral("solid"));
    // One arg() call takes all three values, so a %1 inside the drawn text is not taken for a
    // placeholder.
    case Text: return QStringLiteral("text %1 %2 %3").arg(number(x1), number(y1), text);
    case Line:
    case Box:
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(kind == Line ? QStringLiteral("line") : QStringLiteral("box"), number(x1), number(y1),
                 number(x2), number(y2));
    }
    return {};
}

void DrawList::add(DrawOp op)
{
    if (op.draws()) {
        // A page is left only once something is drawn on it, so breaks in a row count as one.
        // Text, break, font, break, line puts the font on page 0 and the line on page 1, with
        // drawnPages_ at 2.
        if (breakPending_ && drawnPages_ > page_)
            ++page_;
        breakPending_ = false;
        drawnPages_ = page_ + 1;
    }
    op.page = page_;
    ops_.append(std::move(op));
}

void DrawList::clearPage()
{
    while (!ops_.isEmpty() && ops_.last().page == page_)
        ops_.removeLast();
    // page_ stays as it is, so the next drawing reuses this page's number.
    drawnPages_ = page_;
    breakPending_ = false;
}

void DrawList::clear()
{
    ops_.clear();
    page_ = drawnPages_ = 0;
    breakPending_ = false;
}

void DrawListSurface::setFont(const Font &font)
{
    fontChanged(font);
    DrawOp op;
    op.kind = DrawOp::SetFont;
    op.font = font;
    list_.add(op);
}

void DrawListSurface::setLineWidth(int pixels)
{
    DrawOp op;
    op.kind = DrawOp::SetLineWidth;
    op.lineWidth = pixels;
    list_.add(op);
}

void DrawListSurface::setLineStyle(LineStyle style)
{
    DrawOp op;
    op.kind = DrawOp::SetLineStyle;
    op.lineStyle = style;
    list_.add(op);
}

void DrawListSurface::draw(DrawOp op)
{
    // Comes before add(), so an operation refused by a throw is not in the list.
    beforeDrawing();
    list_.add(std::move(op));
}

void DrawListSurface::drawText(double x, double y, const QString &text)
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    draw(op);
}

void DrawListSurface::drawLine(double x1, double y1, double x2, double y2)
{
    draw({DrawOp::Line, 0, x1, y1, x2, y2, {}, {}, 0, {}});
}

void DrawListSurface::drawBox(double x1, double y1, double x2, double y2)
{
    draw({DrawOp::Box, 0, x1, y1, x2, y2, {}, {}, 0, {}});
}

} // namespace platform::printer
