/*
 * Computes each result from the sizes and positions passed in and keeps no state between calls.
 * Both directions share the same helpers: layOutAxis settles bar, reach and edge, and dropAxis
 * limits a page that was dragged. DroppedPage finishes with LayOutPreview itself, while the
 * rectangle from ZoomedPage still has to go through it to be centred and get its bars.
 */
#include "print/preview_layout.h"

#include <algorithm>
#include <cmath>

namespace tillora::preview {

namespace {

// One direction of the viewport: the page's near edge and length along it, and its bar.
void layOutAxis(double viewport, double &edge, double length, ScrollBar &bar)
{
    // Tested against the full viewport, so one bar taking up room does not bring out the other.
    bar.visible = length > viewport;
    if (!bar.visible) {
        edge = (viewport - length) / 2;
        bar.maximum = bar.value = bar.pageStep = 0;
        return;
    }
    // The whole reach of the page, however long it is.
    bar.maximum = int(std::ceil(length + PageInset + FarInset - viewport));
    bar.pageStep = int(std::lround(viewport));
    // The inverse of EdgeAt: an edge at -380 is position 500. The edge is then taken back from the
    // clamped whole position, so page and bar cannot disagree.
    bar.value = std::clamp(int(std::lround(PageInset - edge)), 0, bar.maximum);
    edge = EdgeAt(bar.value);
}

void dropAxis(double viewport, double &edge, double length, bool otherBarShows)
{
    if (length <= viewport)
        return;  // centred by the layout
    // A page longer than the viewport still reaches past its far side from here, so this
    // correction and the next one never both apply.
    if (edge > PageInset)
        edge = PageInset;
    // The narrower gap survives LayOutPreview, whose reach allows 375 with or without the other
    // bar.
    const double far = otherBarShows ? FarInset : PageInset;
    if (edge + length < viewport - far)
        edge = viewport - far - length;
}

} // namespace

double EdgeAt(int position) { return PageInset - position; }

Layout LayOutPreview(double viewportWidth, double viewportHeight, Rect page)
{
    Layout layout;
    layOutAxis(viewportHeight, page.top, page.height, layout.vertical);
    layOutAxis(viewportWidth, page.left, page.width, layout.horizontal);
    layout.page = page;

    const bool both = layout.horizontal.visible && layout.vertical.visible;
    // A viewport thinner than a bar would give a negative position, so the bar starts at 0.
    const double barLeft = std::max(0.0, viewportWidth - ScrollBarThickness);
    const double barTop = std::max(0.0, viewportHeight - ScrollBarThickness);
    // Each bar ends where the other begins, leaving the corner free, and runs the full length when
    // it is alone.
    layout.vertical.geometry = {barLeft, 0, ScrollBarThickness, layout.horizontal.visible ? barTop : viewportHeight};
    layout.horizontal.geometry = {0, barTop, layout.vertical.visible ? barLeft : viewportWidth, ScrollBarThickness};
    layout.corner = {barLeft, barTop, ScrollBarThickness, ScrollBarThickness};
    layout.cornerVisible = both;
    layout.moveCursor = layout.horizontal.visible || layout.vertical.visible;
    return layout;
}

Rect ZoomedPage(const Rect &page, qint32 pageWidth, qint32 pageHeight, double zoom, double viewportWidth,
                double viewportHeight)
{
    Rect zoomed = page;
    zoomed.width = pageWidth * zoom;
    zoomed.height = pageHeight * zoom;
    // This catches a page that was centred while it was smaller. An edge already scrolled out of
    // view keeps its place.
    if (zoomed.width > viewportWidth && zoomed.left > PageInset)
        zoomed.left = PageInset;
    if (zoomed.height > viewportHeight && zoomed.top > PageInset)
        zoomed.top = PageInset;
    return zoomed;
}

Layout DroppedPage(double viewportWidth, double viewportHeight, Rect page)
{
    // The same test as in layOutAxis, so each gap matches the bars that the final layout shows.
    const bool horizontal = page.width > viewportWidth;
    const bool vertical = page.height > viewportHeight;
    dropAxis(viewportWidth, page.left, page.width, vertical);
    dropAxis(viewportHeight, page.top, page.height, horizontal);
    return LayOutPreview(viewportWidth, viewportHeight, page);
}

QStringList ZoomChoices()
{
    return {QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
            QStringLiteral("75%"),  QStringLiteral("50%"),  QStringLiteral("25%")};
}

double ZoomFactor(const QString &choice)
{
    // Reading stops at the first character that is not a digit, so the percent sign needs no
    // special case. A text without leading digits gives 0.
    qsizetype digits = 0;
    while (digits < choice.size() && choice[digits].isDigit())
        ++digits;
    return choice.left(digits).toInt() / 100.0;
}

Navigation NavigationFor(qint32 page, qint32 pageCount)
{
    const bool back = page >= 2;
    const bool forward = page < pageCount;
    return {back, back, forward, forward};
}

// Neither step checks a bound: previous on page 1 gives 0. A key should be followed only while
// NavigationFor has it open. Keys are compared case-sensitively, and previous is the one in lower
// case.
qint32 NavigatedPage(const QString &key, qint32 page, qint32 pageCount)
{
    if (key == QLatin1String("First"))
        return 1;
    if (key == QLatin1String("previous"))
        return page - 1;
    if (key == QLatin1String("Next"))
        return page + 1;
    if (key == QLatin1String("Last"))
        return pageCount;
    return page;
}

QString PagePanelText(qint32 page) { return QStringLiteral("第 %1 页").arg(page); }

QString CountPanelText(qint32 pageCount, const QDate &date, const QTime &time)
{
    // The first arg fills %1 with the count, and the second fills %2 and %3 together. An invalid
    // date or time comes out as an empty text.
    return QStringLiteral("共 %1 页 打印内容创建时间[%2 %3]")
        .arg(pageCount)
        .arg(date.toString(QStringLiteral("yyyy年MM月dd日")), time.toString(QStringLiteral("hh:mm:ss")));
}

} // namespace tillora::preview
