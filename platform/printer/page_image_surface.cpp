/*
 * Draws twip coordinates onto an image through a QPainter that is created at the first drawing and
 * kept for later ones. painter() sets it up from the stored font and pen, so these can be set
 * before it exists and outlast it. Resizing, clearing or handing out the image ends the painter
 * first, and the next drawing opens a new one.
 */
#include "platform/printer/page_image_surface.h"

#include <cmath>

#include "platform/printer/surface_fonts.h"

namespace platform::printer {

PageImageSurface::PageImageSurface(const QString &face)
    : face_(face), font_(twipsFont(Font{}, face)), metrics_(font_)
{
    resize(ScreenTwipsPerPixel, ScreenTwipsPerPixel);
}

PageImageSurface::~PageImageSurface() { endPainting(); }

void PageImageSurface::resize(double widthTwips, double heightTwips)
{
    endPainting();
    // A page of 11907 × 16840 twips becomes 794 × 1123 pixels. The minimum of one pixel avoids a
    // null image, on which no painter can begin.
    const auto pixels = [](double twips) { return std::max(1, int(std::lround(twips / ScreenTwipsPerPixel))); };
    image_ = QImage(pixels(widthTwips), pixels(heightTwips), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

const QImage &PageImageSurface::image()
{
    endPainting();
    return image_;
}

QPainter &PageImageSurface::painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->scale(1 / ScreenTwipsPerPixel, 1 / ScreenTwipsPerPixel);
        painter_->setRenderHint(QPainter::TextAntialiasing);
        painter_->setBrush(Qt::NoBrush);
        painter_->setFont(font_);
        painter_->setPen(pen());
    }
    return *painter_;
}

void PageImageSurface::endPainting()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PageImageSurface::setFont(const Font &font)
{
    font_ = twipsFont(font, face_);
    metrics_ = QFontMetricsF(font_);
    if (painter_)
        painter_->setFont(font_);
}

double PageImageSurface::textWidth(const QString &text) { return metrics_.horizontalAdvance(text); }
double PageImageSurface::textHeight(const QString &) { return metrics_.height(); }

void PageImageSurface::drawText(double x, double y, const QString &text)
{
    // QPainter places text by its baseline, so the ascent is added to a y that means the top edge.
    // It is already in twips, since twipsFont() gives 9 points a pixel size of 180.
    painter().drawText(QPointF(x, y + metrics_.ascent()), text);
}

// The last argument is device pixels per twip: a dot comes to 15 × 1/15 = 1 pen width, a gap to 2.
QPen PageImageSurface::pen() const { return surfacePen(lineWidth_, lineStyle_, 1 / ScreenTwipsPerPixel); }

void PageImageSurface::setLineWidth(int pixels)
{
    lineWidth_ = pixels;
    if (painter_)
        painter_->setPen(pen());
}

void PageImageSurface::setLineStyle(LineStyle style)
{
    lineStyle_ = style;
    if (painter_)
        painter_->setPen(pen());
}

void PageImageSurface::drawLine(double x1, double y1, double x2, double y2)
{
    painter().drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PageImageSurface::drawBox(double x1, double y1, double x2, double y2)
{
    painter().drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void PageImageSurface::clear()
{
    endPainting();
    image_.fill(Qt::white);
}

} // namespace platform::printer
