// The preview window's arithmetic: the page at each zoom, the scroll bars and their reach,
// where a dragged page settles, the page keys and the status bar.
#include <QObject>
#include <QTest>

#include "print/preview_layout.h"

using namespace tillora::preview;

// QFETCH carries Rect through QVariant, which needs the type registered. The macro has to stand at
// global scope and before the first addColumn<Rect>.
Q_DECLARE_METATYPE(tillora::preview::Rect)

namespace {

// A viewport wider than a portrait A4 page at 100 % and lower than it.
constexpr double ViewWidth = 15000, ViewHeight = 9000;
// Lengths are in twips, 1440 to the inch, so 11907 is the 210 mm side of A4.
constexpr qint32 A4Width = 11907, A4Height = 16840;

} // namespace

class PreviewLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zoom_data();
    void zoom();
    void barsLeaveTheCornerToCo();
    void scrollReachFollowsTheWholePage();
    void droppedPage_data();
    void droppedPage();
    void zoomChoices();
    void navigation_data();
    void navigation();
    void statusTexts();
};

void PreviewLayoutTest::zoom_data()
{
    // The old position is an input because zooming keeps it where it can. The other columns are
    // the page and the bars expected afterwards.
    QTest::addColumn<Rect>("before");  // where the page lay
    QTest::addColumn<double>("zoom");
    QTest::addColumn<Rect>("page");
    QTest::addColumn<bool>("hs");
    QTest::addColumn<bool>("vs");
    QTest::addColumn<int>("hsMax");
    QTest::addColumn<int>("vsMax");

    // 25 % of 11907 × 16840 is 2976.75 × 4210, centred.
    const Rect centredSmall{6011.625, 2395, 2976.75, 4210};
    // 495 is the 120 before the page plus the 375 after it. The horizontal reach is 23814 + 495 −
    // 15000 = 9309 and the vertical one 33680 + 495 − 9000 = 25175.
    QTest::newRow("200 % of a centred page") << centredSmall << 2.0 << Rect{120, 120, 23814, 33680} << true << true
                                             << 23814 + 495 - 15000 << 33680 + 495 - 9000;
    // Each direction is settled by itself. The width fits and is centred at (15000 − 11907) / 2 =
    // 1546.5, with nothing taken off for the vertical bar; the height does not fit and starts at
    // 120.
    QTest::newRow("100 %: taller only") << centredSmall << 1.0 << Rect{1546.5, 120, 11907, 16840} << false << true
                                        << 0 << 16840 + 495 - 9000;
    // Once the page fits, its old place no longer counts: left is (15000 − 2976.75) / 2 = 6011.625
    // and top (9000 − 4210) / 2 = 2395.
    QTest::newRow("25 %: centred, no bars") << Rect{120, 120, 23814, 33680} << 0.25 << centredSmall << false << false
                                            << 0 << 0;
    // A page scrolled part way keeps its place; one beyond the new reach comes back to it.
    QTest::newRow("200 % keeps the scrolled place") << Rect{-3000, -5000, 23814, 33680} << 2.0
                                                    << Rect{-3000, -5000, 23814, 33680} << true << true << 9309 << 25175;
    // 17860.5 wide: the reach is 3355.5, a whole position more.
    QTest::newRow("150 % pulls a far page back") << Rect{-20000, -30000, 23814, 33680} << 1.5
                                                 << Rect{120 - 3356, 9000 - 375 - 25260, 17860.5, 25260} << true << true
                                                 << 3356 << 16755;
}

void PreviewLayoutTest::zoom()
{
    QFETCH(Rect, before);
    QFETCH(double, zoom);
    QFETCH(Rect, page);
    QFETCH(bool, hs);
    QFETCH(bool, vs);
    QFETCH(int, hsMax);
    QFETCH(int, vsMax);

    // Two steps in a fixed order: ZoomedPage gives the page its new size, then LayOutPreview takes
    // that rectangle and settles its final place and the bars.
    const Layout layout = LayOutPreview(ViewWidth, ViewHeight, ZoomedPage(before, A4Width, A4Height, zoom, ViewWidth, ViewHeight));
    QCOMPARE(layout.page.left, page.left);
    QCOMPARE(layout.page.top, page.top);
    QCOMPARE(layout.page.width, page.width);
    QCOMPARE(layout.page.height, page.height);
    QCOMPARE(layout.horizontal.visible, hs);
    QCOMPARE(layout.vertical.visible, vs);
    QCOMPARE(layout.horizontal.maximum, hsMax);
    QCOMPARE(layout.vertical.maximum, vsMax);
    QCOMPARE(layout.cornerVisible, hs && vs);
    QCOMPARE(layout.moveCursor, hs || vs);
    // The bars stand where the page is.
    if (hs)
        QCOMPARE(EdgeAt(layout.horizontal.value), layout.page.left);
    if (vs) {
        // A bar's value and the page's edge are two forms of one number, edge = 120 − value. A
        // page at −5000 has its bar at 5120.
        QCOMPARE(EdgeAt(layout.vertical.value), layout.page.top);
        QCOMPARE(layout.vertical.pageStep, int(ViewHeight));
    }
}

void PreviewLayoutTest::barsLeaveTheCornerToCo()
{
    const Layout both = LayOutPreview(ViewWidth, ViewHeight, {120, 120, 23814, 33680});
    // With both bars each one stops 255 short, at 14745 and 8745, and the corner fills the square
    // left over. The extra parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(both.vertical.geometry, (Rect{14745, 0, 255, 8745}));
    QCOMPARE(both.horizontal.geometry, (Rect{0, 8745, 14745, 255}));
    QCOMPARE(both.corner, (Rect{14745, 8745, 255, 255}));

    // A bar alone takes the whole side.
    const Layout vertical = LayOutPreview(ViewWidth, ViewHeight, {120, 120, 11907, 16840});
    QCOMPARE(vertical.vertical.geometry, (Rect{14745, 0, 255, 9000}));
    QVERIFY(!vertical.cornerVisible);
    // 4000 is lower than the viewport, so only the width overflows and the bar runs the full
    // 15000.
    const Layout horizontal = LayOutPreview(ViewWidth, ViewHeight, {120, 120, 23814, 4000});
    QCOMPARE(horizontal.horizontal.geometry, (Rect{0, 8745, 15000, 255}));
}

void PreviewLayoutTest::scrollReachFollowsTheWholePage()
{
    // 60000 twips high at 200 %: far beyond a 16-bit scroll range.
    const Layout layout = LayOutPreview(4000, 3000, {120, 120, 40000, 60000});
    QCOMPARE(layout.vertical.maximum, 60000 + 495 - 3000);
    QCOMPARE(layout.horizontal.maximum, 40000 + 495 - 4000);
    // Position 0 puts the page 120 in; the far end its bottom 375 short of the viewport's.
    QCOMPARE(EdgeAt(0), 120.0);
    // Worked through: the maximum is 57495, EdgeAt gives 120 − 57495 = −57375, and adding the
    // height of 60000 puts the bottom at 2625, which is 3000 − 375.
    QCOMPARE(EdgeAt(layout.vertical.maximum) + 60000, 3000.0 - 375);
    QCOMPARE(EdgeAt(layout.horizontal.maximum) + 40000, 4000.0 - 375);
}

void PreviewLayoutTest::droppedPage_data()
{
    QTest::addColumn<Rect>("dragged");
    QTest::addColumn<Rect>("settled");
    QTest::addColumn<int>("hsValue");
    QTest::addColumn<int>("vsValue");

    // The page settles at −9189 and −25055, so the bars read 120 + 9189 = 9309 and 120 + 25055 =
    // 25175, the same figures as the full reach.
    QTest::newRow("far left and up, both bars")
        << Rect{-20000, -40000, 23814, 33680} << Rect{15000 - 375 - 23814, 9000 - 375 - 33680, 23814, 33680}
        << 9309 << 25175;
    // Right of 120 or below it is out of reach too, so both edges return to 120 and both bars to
    // 0.
    QTest::newRow("right and down, both bars") << Rect{500, 900, 23814, 33680} << Rect{120, 120, 23814, 33680} << 0 << 0;
    QTest::newRow("in between stays") << Rect{-3000, -4000, 23814, 33680} << Rect{-3000, -4000, 23814, 33680} << 3120
                                      << 4120;
    // Without the vertical bar the far edge comes 120 short; the other way it is centred again.
    QTest::newRow("far left, horizontal bar alone")
        << Rect{-20000, -700, 23814, 4000} << Rect{15000 - 120 - 23814, 2500, 23814, 4000} << 9054 << 0;
    // With no bar there is nothing to scroll, so the dragged place is dropped altogether.
    QTest::newRow("no bars: centred") << Rect{-500, 4000, 2976.75, 4210} << Rect{6011.625, 2395, 2976.75, 4210} << 0
                                      << 0;
}

void PreviewLayoutTest::droppedPage()
{
    QFETCH(Rect, dragged);
    QFETCH(Rect, settled);
    QFETCH(int, hsValue);
    QFETCH(int, vsValue);
    // The rectangle goes in exactly as the mouse left it. The layout that comes back holds both
    // the settled page and matching bar values, so neither needs correcting after the other.
    const Layout layout = DroppedPage(ViewWidth, ViewHeight, dragged);
    QCOMPARE(layout.page, settled);
    QCOMPARE(layout.horizontal.value, hsValue);
    QCOMPARE(layout.vertical.value, vsValue);
    // A Qt scroll bar clamps a value beyond its maximum, which would part the bar from the page it
    // stands for.
    QVERIFY(layout.horizontal.value <= layout.horizontal.maximum);
    QVERIFY(layout.vertical.value <= layout.vertical.maximum);
}

void PreviewLayoutTest::zoomChoices()
{
    const QStringList choices = ZoomChoices();
    QCOMPARE(choices, (QStringList{"200%", "150%", "100%", "75%", "50%", "25%"}));
    // The default is an index into the list, so inserting or reordering choices means changing
    // DefaultZoomIndex as well.
    QCOMPARE(choices[DefaultZoomIndex], QStringLiteral("100%"));
    QList<double> factors;
    for (const QString &c : choices)
        factors << ZoomFactor(c);
    QCOMPARE(factors, (QList<double>{2, 1.5, 1, 0.75, 0.5, 0.25}));
}

void PreviewLayoutTest::navigation_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("back");     // First and previous
    QTest::addColumn<bool>("forward");  // Next and Last

    QTest::newRow("1 of 1") << 1 << 1 << false << false;
    QTest::newRow("1 of 2") << 1 << 2 << false << true;
    QTest::newRow("2 of 2") << 2 << 2 << true << false;
    QTest::newRow("1 of 5") << 1 << 5 << false << true;
    QTest::newRow("3 of 5") << 3 << 5 << true << true;
    QTest::newRow("5 of 5") << 5 << 5 << true << false;
}

void PreviewLayoutTest::navigation()
{
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    // The fields run First, previous, Next, Last, which is why each flag is given twice.
    QCOMPARE(NavigationFor(page, pages), (Navigation{back, back, forward, forward}));
    QCOMPARE(NavigatedPage(QStringLiteral("First"), page, pages), 1);
    QCOMPARE(NavigatedPage(QStringLiteral("Last"), page, pages), pages);
    // The arithmetic has no limits of its own: from page 1 it gives 0, and Next from the last page
    // gives one too many. The disabled keys keep such a step from being asked for.
    QCOMPARE(NavigatedPage(QStringLiteral("previous"), page, pages), page - 1);
    QCOMPARE(NavigatedPage(QStringLiteral("Next"), page, pages), page + 1);
    // A key that does not turn pages gives back the current page.
    QCOMPARE(NavigatedPage(QStringLiteral("Print"), page, pages), page);
}

void PreviewLayoutTest::statusTexts()
{
    QCOMPARE(PagePanelText(12), QStringLiteral("第 12 页"));
    // Month, day, hour, minute and second are padded to two digits, so 9:07:02 reads 09:07:02.
    QCOMPARE(CountPanelText(3, QDate(2024, 3, 5), QTime(9, 7, 2)),
             QStringLiteral("共 3 页 打印内容创建时间[2024年03月05日 09:07:02]"));
    QCOMPARE(CountPanelText(1, QDate(2023, 12, 31), QTime(23, 59, 59)),
             QStringLiteral("共 1 页 打印内容创建时间[2023年12月31日 23:59:59]"));
}

QTEST_MAIN(PreviewLayoutTest)
#include "test_preview_layout.moc"
