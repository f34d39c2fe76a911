/*
 * Answers every measuring call by fixed arithmetic on font_ and keeps each set-up call as a line
 * in setup_, so results repeat exactly without a device. Orientation and paper calls also change
 * width_ and height_, so their order matters. Drawn operations lie in list_, which lines() turns
 * into text.
 */
#include "platform/printer/recording_surface.h"

#include <QPageSize>
#include <QSizeF>
#include <utility>

namespace platform::printer {

RecordingSurface::RecordingSurface() = default;

double RecordingSurface::textWidth(const QString &text)
{
    double units = 0;
    for (const QChar c : text)
        units += c.unicode() <= 0xFF ? 1 : 2;
    return units * font_.size * 10;
}

double RecordingSurface::textHeight(const QString &) { return font_.size * 20; }

void RecordingSurface::beforeDrawing()
{
    // Counted before the comparison: failAt_ 3 throws at the third drawing and lets the fourth
    // pass. The default 0 leaves failure off, and clear() does not restart the count.
    if (++drawings_ == failAt_)
        throw SurfaceError{QStringLiteral("打印机出错（第 %1 次绘制）。").arg(failAt_)};
}

void RecordingSurface::clear() { list_.clearPage(); }
void RecordingSurface::endDocument() { ++ended_; }
void RecordingSurface::abortDocument() { ++aborted_; }

void RecordingSurface::setOrientation(int orientation)
{
    setup_ << QStringLiteral("orientation %1").arg(orientation);
    const int normalised = orientation == 1 ? 1 : 2;
    // Swapping only on a change keeps a repeated call harmless: 11907 × 16840 turns once into
    // 16840 × 11907.
    if (normalised != orientation_)
        std::swap(width_, height_);
    orientation_ = normalised;
}

void RecordingSurface::setCopies(int copies) { setup_ << QStringLiteral("copies %1").arg(copies); }

void RecordingSurface::setPaperSize(double width, double height)
{
    setup_ << QStringLiteral("paper %1 %2").arg(width).arg(height);
    width_ = width;
    height_ = height;
}

void RecordingSurface::setPaperSizeCode(int code)
{
    setup_ << QStringLiteral("paper code %1").arg(code);
    const QSizeF points = QPageSize(QPageSize::id(code)).size(QPageSize::Point);
    // A code without a known size leaves the page as it was, though the log keeps the call.
    if (points.isEmpty())
        return;
    // Points become twips: A4's 595 × 842 points give 11900 × 16840.
    width_ = (orientation_ == 1 ? points.width() : points.height()) * 20;
    height_ = (orientation_ == 1 ? points.height() : points.width()) * 20;
}

void RecordingSurface::setPaperBin(int code) { setup_ << QStringLiteral("bin %1").arg(code); }

QStringList RecordingSurface::lines() const
{
    QStringList out;
    for (const DrawOp &op : list_.ops())
        out << op.toString();
    return out;
}

QStringList RecordingSurface::lines(int page) const
{
    QStringList out;
    for (const DrawOp &op : list_.ops())
        if (op.page == page)
            out << op.toString();
    return out;
}

} // namespace platform::printer
