#pragma once
// The preview window's arithmetic, in twips: where the page sits in its viewport at a zoom,
// when the scroll bars show and how far they reach, where a dragged page settles, which
// navigation keys are open and what the status bar says. The window only applies the result.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tillora::preview {

constexpr double ScrollBarThickness = 255;  // HS, VS and the corner button Co
constexpr double PageInset = 120;           // page edge from the viewport edge at scroll position 0
constexpr double FarInset = 375;            // far edge at the far end: 120 clear of the other bar

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

// Scroll positions run from 0 to maximum; position v puts the page's edge at 120 − v.
struct ScrollBar {
    bool visible = false;
    int maximum = 0;
    int pageStep = 0;
    int value = 0;
    Rect geometry;
};

struct Layout {
    Rect page;
    ScrollBar horizontal;  // HS
    ScrollBar vertical;    // VS
    bool cornerVisible = false;
    Rect corner;           // Co
    bool moveCursor = false;  // the four-way pointer over the page
};

// The page's edge for a scroll position.
double EdgeAt(int position);

// The layout for a viewport (P1's inner size) and the page where it lies: on an axis where
// the page is longer than the viewport its bar shows, reaching from the page 120 twips in to
// its far edge 375 twips short of the viewport's, and the page keeps its place (within that
// reach); on the other axes the page is centred.
Layout LayOutPreview(double viewportWidth, double viewportHeight, Rect page);

// The page at a new zoom: PageWidth × zoom by PageHeight × zoom, with an edge lying more than
// 120 twips in pulled to 120 where the page is now longer than the viewport.
Rect ZoomedPage(const Rect &page, qint32 pageWidth, qint32 pageHeight, double zoom, double viewportWidth,
                double viewportHeight);

// The layout after the page was dragged to `page` and let go: where its bar shows, the near
// edge comes back to 120 and the far edge out to the viewport's edge less 375 (120 when the
// other bar is hidden); on an axis without a bar the page is centred again.
Layout DroppedPage(double viewportWidth, double viewportHeight, Rect page);

// The zoom list: its texts and the factor of one ("75%" is 0.75).
QStringList ZoomChoices();
constexpr int DefaultZoomIndex = 2;  // "100%"
double ZoomFactor(const QString &choice);

struct Navigation {
    bool First = false, previous = false, Next = false, Last = false;
    friend bool operator==(const Navigation &, const Navigation &) = default;
};
// First and previous from page 2 on, Next and Last before the last page.
Navigation NavigationFor(qint32 page, qint32 pageCount);
// The page a navigation key leads to; other keys keep the page.
qint32 NavigatedPage(const QString &key, qint32 page, qint32 pageCount);

// The status bar's panels: "第 2 页" and "共 3 页 打印内容创建时间[2024年03月05日 09:07:02]".
QString PagePanelText(qint32 page);
QString CountPanelText(qint32 pageCount, const QDate &date, const QTime &time);

} // namespace tillora::preview
