// The preview window as the user meets it: its controls, the page at each zoom, dragging, the
// page keys, printing with and without the print dialog, the modal list preview and the
// voucher preview with its print-once rule.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "platform/ui/file_dialogs.h"
#include "print/preview_window.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/tab_focus.h"

using platform::printer::RecordingSurface;
using platform::ui::PrintDialogRequest;
using printtest::PrintDialogAnswer;
using tillora::Features;
using tillora::PagrVisual;
using tillora::PrintJob;
using tillora::StockInVoucher;

namespace {

// A list of `rows` numbered rows, loaded and counted with the default page set (landscape A4,
// 38 rows a page) unless lines say otherwise.
struct GridJob {
    // The members are built in the order they are declared: the folder with its page set lines,
    // then the grid, then the job, and the body counts pages when all three stand. They go in
    // reverse, so the job is gone before the grid it was prepared with.
    explicit GridJob(int rows, const QStringList &lines = {}) : folder(lines), grid(printtest::numberedGrid(rows))
    {
        printtest::prepare(job, *grid);
    }
    printtest::ProgramFolder folder;
    std::unique_ptr<platform::ui::ListView> grid;
    PrintJob job{Features::program()};
};

// Finds an action by its object name, spelled exactly as the window has it ("previous" is lower
// case). The callers use the result without a check, so a name that does not exist stops the test
// program instead of failing a comparison.
QAction *key(PagrVisual &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

QString panel(PagrVisual &w, int n)
{
    return w.findChild<QLabel *>(QStringLiteral("Panel%1").arg(n))->text();
}

// Enabled states in the order First, previous, Next, Last. On page 1 of 3 this gives {false,
// false, true, true}, on page 2 all true, on page 3 {true, true, false, false}.
QList<bool> navigation(PagrVisual &w)
{
    return {key(w, "First")->isEnabled(), key(w, "previous")->isEnabled(), key(w, "Next")->isEnabled(),
            key(w, "Last")->isEnabled()};
}

// The text has to match an entry of the list: findText gives -1 for an unknown one, and
// setCurrentIndex(-1) would leave the box with nothing chosen. Choosing the entry that is already
// current changes no index and so draws nothing again.
void selectZoom(PagrVisual &w, const QString &text)
{
    auto *cb = w.findChild<QComboBox *>(QStringLiteral("CB"));
    cb->setCurrentIndex(cb->findText(text));
}

// Delivers one mouse event straight to the widget, and sendEvent returns after it was handled, so
// the next line can compare positions. pos counts from the target's own corner, which moves along
// with a dragged page. A move names no button of its own; what is down goes in held, and a release
// has nothing held any more.
void mouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Handed to openVoucherPreview as a function, not as a value, because the window asks for the note
// again when it prints. Each call builds an equal note with quantity 24.
StockInVoucher sampleNote()
{
    StockInVoucher v;
    v.businessName = QStringLiteral("青山便利商店");
    v.productName.text = QStringLiteral("矿泉水");
    v.quantity.text = QStringLiteral("24");
    return v;
}

// The text operations of every page in drawing order, written as "text x y content". Checks that
// end in " 100" rely on the blank before the content: without it a text such as 1100 would pass
// too.
QStringList texts(const RecordingSurface &paper) { return printtest::drawn(paper, QStringLiteral("text")); }

} // namespace

// QtTest runs these slots in the order they are declared, feeds rangeAfterOrientationChange from
// the slot of the same name ending in _data, and calls cleanup after each test, once per data row.
class PreviewWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void opensOnPageOne();
    void pageKeys();
    void toolbarAndZoomByKeys();
    void onePageGridWhoseDrawingFails();
    void zoomMovesThePageAndBars();
    void draggingThePage();
    void printsAllPages();
    void printDialogRange();
    void printDialogCancelled();
    void orientationChangeCountsAgain();
    void rangeAfterOrientationChange_data();
    void rangeAfterOrientationChange();
    void paperChosenInTheDialog();
    void modalFromPrintPage();
    void deliverableJobPreviewsInTheWindow();
    void voucherPreviewPrintsOnce();
    void voucherPrintsTheFieldsAsTheyAreThen();
    void voucherPrinterErrorIsShown();
    void voucherModeEndsWithTheWindow();
    void listPreviewReplacesAnOpenVoucherPreview();
    void frontDeskBuildHasNoVoucher();
};

// Previews from openVoucherPreview are not on a test's stack and may still be open when it ends,
// so they are closed here. They are deleted by a posted event, which is sent by hand because no
// event loop runs between two tests; otherwise a window would still be around in the next test.
void PreviewWindowTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<PagrVisual *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PreviewWindowTest::opensOnPageOne()
{
    GridJob g(100);
    // 100 rows at 38 a page fill two pages and leave 24 rows for the third.
    QCOMPARE(g.job.PageCount, 3);
    PagrVisual w(g.job);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    // Most of the screen rather than the design's 527 × 277 pixels.
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(w.width() >= screen.width() * 3 / 4 && w.height() >= screen.height() * 3 / 4);

    // Separators are noted as "|", and an action without an object name as an empty string. That
    // one, the fifth, has its place checked but not its tip, so nine entries stand against seven
    // tips.
    QStringList keys, tips;
    for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("Tbar"))->actions()) {
        keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        if (!a->isSeparator() && !a->objectName().isEmpty())
            tips << a->toolTip();
    }
    QCOMPARE(keys, (QStringList{"First", "previous", "Next", "Last", "", "PrintSetup", "Print", "|", "Exit"}));
    QCOMPARE(tips, (QStringList{"转到第一页", "上一页", "下一页", "转到最后一页", "打印机设置", "打印预览内容", "关闭打印预览"}));

    auto *cb = w.findChild<QComboBox *>(QStringLiteral("CB"));
    QCOMPARE(cb->count(), 6);
    QCOMPARE(cb->currentText(), QStringLiteral("100%"));
    QCOMPARE(navigation(w), (QList<bool>{false, false, true, true}));
    QCOMPARE(g.job.CurrentPreviewPage, 1);
    QCOMPARE(panel(w, 1), QStringLiteral("第 1 页"));
    // The expected text is built from the job's own date and time, not from the clock, so it does
    // not matter how long the window took to open.
    QCOMPARE(panel(w, 2), tillora::preview::CountPanelText(3, g.job.PrintCreationDate, g.job.PrintCreationTime));
    QCOMPARE(g.job.PrintCreationDate, QDate::currentDate());

    // Page 1 at 100 %: landscape A4 on the page surface, its caption row drawn.
    QCOMPARE(w.previewPage().PageWidth, 16840);
    QCOMPARE(w.pageImage().size(), QSize(1123, 794));
    QCOMPARE(w.findChild<QWidget *>(QStringLiteral("PicPage"))->size(), QSize(1123, 794));
    // The line may fall on either of two neighbouring pixels after rounding, so one dark pixel of
    // the two is enough.
    QVERIFY(qGray(w.pageImage().pixel(37, 80)) < 128 || qGray(w.pageImage().pixel(38, 80)) < 128);
}

void PreviewWindowTest::pageKeys()
{
    GridJob g(100);
    testsupport::MessageRecorder messages;
    PagrVisual w(g.job);
    w.show();
    // A copy of page 1 as first drawn. It has to differ from page 3 and be equal, pixel for pixel,
    // when First comes back to it, so the drawing of a page may not depend on the pages shown
    // before.
    const QImage first = w.pageImage();
    key(w, "Last")->trigger();
    QCOMPARE(g.job.CurrentPreviewPage, 3);
    QCOMPARE(navigation(w), (QList<bool>{true, true, false, false}));
    QCOMPARE(panel(w, 1), QStringLiteral("第 3 页"));
    QVERIFY(w.pageImage() != first);
    key(w, "previous")->trigger();
    QCOMPARE(g.job.CurrentPreviewPage, 2);
    QCOMPARE(navigation(w), (QList<bool>{true, true, true, true}));
    // Next goes from page 2 to 3, so First then has to jump over a page and not merely step back
    // by one.
    key(w, "Next")->trigger();
    key(w, "First")->trigger();
    QCOMPARE(g.job.CurrentPreviewPage, 1);
    QCOMPARE(navigation(w), (QList<bool>{false, false, true, true}));
    QCOMPARE(w.pageImage(), first);
    QCOMPARE(panel(w, 1), QStringLiteral("第 1 页"));
    QCOMPARE(messages.count(), 0);
}

// Tab reaches the toolbar's buttons and the zoom list; Space or Enter presses a button.
void PreviewWindowTest::toolbarAndZoomByKeys()
{
    GridJob g(100);
    PagrVisual w(g.job);
    w.show();
    // Keyboard focus exists only in an active window. Without this wait
    // QApplication::focusWidget() could be null when the first key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("Tbar"));
    const auto tabTo = [](QWidget *target) { return testsupport::tabTo(target, 12); };
    QVERIFY(tabTo(bar->widgetForAction(key(w, "Next"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(g.job.CurrentPreviewPage, 2);
    QVERIFY(tabTo(bar->widgetForAction(key(w, "Last"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(g.job.CurrentPreviewPage, 3);
    auto *cb = w.findChild<QComboBox *>(QStringLiteral("CB"));
    QVERIFY(tabTo(cb));
    // Down on a closed combo box takes the neighbouring entry at once, so the zoom changes without
    // the list being opened.
    QTest::keyClick(cb, Qt::Key_Down);
    QVERIFY(cb->currentText() != QStringLiteral("100%"));
    QVERIFY(tabTo(bar->widgetForAction(key(w, "Exit"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The window lives on this test's stack, so it can still be asked whether it is visible after
    // Exit has closed it.
    QVERIFY(!w.isVisible());
}

void PreviewWindowTest::onePageGridWhoseDrawingFails()
{
    // A summed column holding a text that is no number: page 1 cannot be drawn.
    printtest::ProgramFolder folder({QStringLiteral("PageAmount.AmountSwitch=1"), QStringLiteral("PageAmount.AmountCol=名称")});
    auto grid = printtest::makeGrid({{QStringLiteral("序号"), 1000}, {QStringLiteral("名称"), 2000}},
                                    {{QStringLiteral("1"), QStringLiteral("矿泉水")}});
    // GridJob is no use here, because PrintTotalsFlag has to be set before the pages are counted.
    PrintJob job(Features::program());
    job.PrintTotalsFlag = 1;
    printtest::prepare(job, *grid);
    // Counting succeeds, since it does not run into the bad number; the error comes later, when
    // the page is drawn.
    QCOMPARE(job.PageCount, 1);
    testsupport::MessageRecorder messages;
    // The constructor draws page 1 itself, so the error box appears without show(). The recorder
    // has to be in place before this line, or a real message box would wait for a click.
    PagrVisual w(job);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
    // With a single page there is nowhere to go in either direction, and the failed drawing must
    // not enable a key.
    QCOMPARE(navigation(w), (QList<bool>{false, false, false, false}));
}

// Positions depend on the real size of the viewport, which is settled once the window is exposed,
// so the expected values are worked out from P1 and not written as fixed pixels. One pixel is 15
// twips throughout.
void PreviewWindowTest::zoomMovesThePageAndBars()
{
    GridJob g(100);
    PagrVisual w(g.job);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *p1 = w.findChild<QWidget *>(QStringLiteral("P1"));
    auto *page = w.findChild<QWidget *>(QStringLiteral("PicPage"));
    auto *hs = w.findChild<QScrollBar *>(QStringLiteral("HS"));
    auto *vs = w.findChild<QScrollBar *>(QStringLiteral("VS"));
    auto *co = w.findChild<QPushButton *>(QStringLiteral("Co"));
    const QSize view = p1->contentsRect().size();

    selectZoom(w, QStringLiteral("25%"));  // 4210 × 2976.75 twips: smaller than the viewport
    QCOMPARE(w.zoom(), 0.25);
    QVERIFY(hs->isHidden() && vs->isHidden() && co->isHidden());
    // A quarter of 16840 × 11907 twips is 4210 × 2976.75, which at 15 twips a pixel is 280.7 ×
    // 198.5 and rounds to 281 × 198.
    QCOMPARE(page->size(), QSize(281, 198));
    // The page is centred. An odd number of spare pixels cannot be halved evenly, hence the one
    // pixel of tolerance.
    QVERIFY(qAbs(page->x() - (view.width() - 281) / 2) <= 1);
    QVERIFY(qAbs(page->y() - (view.height() - 198) / 2) <= 1);
    QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.pageImage().size(), QSize(281, 198));

    selectZoom(w, QStringLiteral("200%"));
    QVERIFY(!hs->isHidden() && !vs->isHidden() && !co->isHidden());
    QCOMPARE(page->pos(), QPoint(8, 8));  // 120 twips in
    // Doubled, the page is 33680 × 23814 twips: 2245.3 × 1587.6 pixels, rounded to 2245 × 1588.
    QCOMPARE(page->size(), QSize(2245, 1588));
    // The range of a bar is what the page sticks out of the viewport, plus 495 twips: 120 before
    // the page and 375 after it. Those 375 are the bar's own 17 pixels (255 twips) and another 120
    // of margin.
    QCOMPARE(hs->maximum(), 33680 + 495 - view.width() * 15);
    QCOMPARE(vs->maximum(), 23814 + 495 - view.height() * 15);
    // The vertical bar stops 17 pixels above the bottom, and Co fills the square left where the
    // two bars would meet.
    QCOMPARE(vs->geometry(), QRect(view.width() - 17, 0, 17, view.height() - 17));
    QCOMPARE(co->geometry(), QRect(view.width() - 17, view.height() - 17, 17, 17));
    QCOMPARE(page->cursor().shape(), Qt::SizeAllCursor);
    // Laying out the same page in the same viewport again must change nothing, so the layout is
    // compared with a second pass over its own result. Both bars start at 0 after the zoom.
    const tillora::preview::Layout expected =
        tillora::preview::LayOutPreview(view.width() * 15, view.height() * 15, w.layout().page);
    QCOMPARE(w.layout().page, expected.page);
    QCOMPARE(w.layout().horizontal.value, 0);
    QCOMPARE(w.layout().vertical.value, 0);

    // Scrolling to the far end puts the page's right edge 375 twips (25 pixels) short.
    hs->setValue(hs->maximum());
    // At the maximum the page starts at 120 - (33680 + 495 - view) twips, so its right edge lies
    // at view - 375 whatever the window's width.
    QCOMPARE(page->x() + page->width(), view.width() - 25);
    vs->setValue(vs->maximum());
    QCOMPARE(page->y() + page->height(), view.height() - 25);
}

// Runs the press, move and release sequence at 200 %, where both bars are shown, and at the end at
// 25 %, where neither is. While the button is down the page follows the mouse without limits; the
// release brings it back into the range of the bars and sets the bars to match.
void PreviewWindowTest::draggingThePage()
{
    GridJob g(100);
    PagrVisual w(g.job);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    selectZoom(w, QStringLiteral("200%"));
    auto *p1 = w.findChild<QWidget *>(QStringLiteral("P1"));
    auto *page = w.findChild<QWidget *>(QStringLiteral("PicPage"));
    auto *hs = w.findChild<QScrollBar *>(QStringLiteral("HS"));
    auto *vs = w.findChild<QScrollBar *>(QStringLiteral("VS"));
    const QSize view = p1->contentsRect().size();

    // The right button does not move the page; letting go still leaves it where it belongs.
    mouse(page, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    mouse(page, QEvent::MouseMove, {40, 70}, Qt::NoButton, Qt::RightButton);
    mouse(page, QEvent::MouseButtonRelease, {40, 70}, Qt::RightButton, Qt::NoButton);
    QCOMPARE(page->pos(), QPoint(8, 8));

    // Dragged far to the left and up, the page moves freely, then snaps back on release.
    mouse(page, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    mouse(page, QEvent::MouseMove, {-4000, 60}, Qt::NoButton, Qt::LeftButton);
    // The page moves by the distance from the press point: -4000 - 100 = -4100 across and 60 - 100
    // = -40 down, starting from (8, 8).
    QCOMPARE(page->pos(), QPoint(8 - 4100, 8 - 40));
    // The release is given at the press point because positions count from the page's corner,
    // which has moved with the drag. It therefore adds no further distance.
    mouse(page, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(page->x() + page->width(), view.width() - 25);  // 375 twips with the vertical bar
    QCOMPARE(hs->value(), hs->maximum());
    // The two directions are treated apart: across the page had gone too far and was pulled back,
    // while 40 pixels up is within the range and stays. The vertical bar then stands at 40 × 15 =
    // 600 twips.
    QCOMPARE(page->y(), 8 - 40);
    QCOMPARE(vs->value(), 600);

    // Dragged right and down, it comes back to 120 twips in.
    mouse(page, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(page, QEvent::MouseMove, {5000, 900}, Qt::NoButton, Qt::LeftButton);
    mouse(page, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    // The drag of 4990 pixels right and 890 down overshoots the start in both directions, so both
    // bars fall to 0.
    QCOMPARE(page->pos(), QPoint(8, 8));
    QCOMPARE(hs->value(), 0);
    QCOMPARE(vs->value(), 0);

    // Without a bar the page does not move.
    selectZoom(w, QStringLiteral("25%"));
    // Taken after the zoom has centred the page. The release must keep this place as well and not
    // apply the 8 pixel inset used when there are bars.
    const QPoint centred = page->pos();
    mouse(page, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(page, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(page->pos(), centred);
    mouse(page, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(page->pos(), centred);
}

// Print takes every page whatever the preview shows: it is on page 2 when the key is pressed, all
// three pages come out as one document, and the preview is still on page 2 afterwards.
void PreviewWindowTest::printsAllPages()
{
    GridJob g(100);
    PagrVisual w(g.job);
    RecordingSurface paper;
    // From here on output goes to the recording surface instead of the job's real printer.
    w.setPrinter(&paper);
    key(w, "Next")->trigger();
    key(w, "Print")->trigger();
    QCOMPARE(paper.endedDocuments(), 1);
    QCOMPARE(paper.pageCount(), 3);
    // Only the first two setup entries are compared, since a list print may log its paper size
    // after them.
    QCOMPARE(paper.setupLog().mid(0, 2), (QStringList{"orientation 2", "copies 1"}));
    QVERIFY(texts(paper).last().endsWith(QStringLiteral(" 100")));
    QCOMPARE(g.job.CurrentPreviewPage, 2);
}

void PreviewWindowTest::printDialogRange()
{
    GridJob g(200);  // 6 pages
    PagrVisual w(g.job);
    RecordingSurface paper;
    w.setPrinter(&paper);
    // Stands in for the user: the function receives the request the window offers and returns it
    // with the choices made. The offered request is kept in dialog.requests, unchanged by the
    // answer.
    PrintDialogAnswer dialog([](PrintDialogRequest r) {
        r.allPages = false;
        r.fromPage = 2;
        r.toPage = 3;
        r.copies = 2;
        return r;
    });
    key(w, "PrintSetup")->trigger();
    QCOMPARE(dialog.requests.size(), 1);
    const PrintDialogRequest &shown = dialog.requests.first();
    // The dialog opens on the whole job: 200 rows at 38 a page give 6 pages, offered as 1 to 6
    // with one copy.
    QCOMPARE(shown.minPage, 1);
    QCOMPARE(shown.maxPage, 6);
    QCOMPARE(shown.fromPage, 1);
    QCOMPARE(shown.toPage, 6);
    QCOMPARE(shown.orientation, QPageLayout::Landscape);
    QCOMPARE(shown.copies, 1);

    // The choices are written back to the job, which is how the number of copies reaches a later
    // print.
    QCOMPARE(g.job.PrintFromPage, 2);
    QCOMPARE(g.job.PrintToPage, 3);
    QCOMPARE(g.job.PrintCopies, 2);
    QCOMPARE(paper.pageCount(), 2);
    QCOMPARE(paper.setupLog().mid(0, 2), (QStringList{"orientation 2", "copies 2"}));
    // The captions, then rows 39 to 76 and 77 to 114.
    QVERIFY(printtest::drawn(paper, QStringLiteral("text"), 0)[2].endsWith(QStringLiteral(" 39")));
    QVERIFY(texts(paper).last().endsWith(QStringLiteral(" 114")));

    // Print without the dialog afterwards: every page, with the copies chosen.
    RecordingSurface again;
    w.setPrinter(&again);
    key(w, "Print")->trigger();
    QCOMPARE(again.pageCount(), 6);
    QCOMPARE(again.setupLog().mid(0, 2), (QStringList{"orientation 2", "copies 2"}));
}

void PreviewWindowTest::printDialogCancelled()
{
    GridJob g(100);
    PagrVisual w(g.job);
    w.show();
    RecordingSurface paper;
    w.setPrinter(&paper);
    // An answer of nullopt stands for Cancel.
    PrintDialogAnswer dialog([](const PrintDialogRequest &) { return std::nullopt; });
    testsupport::MessageRecorder messages;
    key(w, "PrintSetup")->trigger();
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(paper.endedDocuments(), 0);
    // Nothing at all may reach the paper, not even an empty page, and cancelling is no error, so
    // no box appears either.
    QVERIFY(paper.ops().isEmpty());
    QCOMPARE(messages.count(), 0);
    QVERIFY(w.isVisible());
    QCOMPARE(g.job.PrintCopies, 1);
}

void PreviewWindowTest::orientationChangeCountsAgain()
{
    GridJob g(100);  // 3 landscape pages; 57 rows a portrait page make 2
    PagrVisual w(g.job);
    // The preview is put on page 3, which no longer exists once the portrait count gives two
    // pages.
    key(w, "Last")->trigger();
    RecordingSurface paper;
    w.setPrinter(&paper);
    PrintDialogAnswer dialog([](PrintDialogRequest r) {
        r.orientation = QPageLayout::Portrait;
        return r;
    });
    key(w, "PrintSetup")->trigger();
    QCOMPARE(g.job.PageSettings.Orientation, 1);
    // Portrait A4 leaves 16840 - 2 × 567 - 4 × 255 = 14686 twips for rows of 255, so 57 fit;
    // landscape leaves 9753, so 38 fit.
    QCOMPARE(g.job.RowsPerPage, 57);
    QCOMPARE(g.job.PageCount, 2);
    // The dialog was filled in while there were three pages. What is printed has to follow the new
    // count of two.
    QCOMPARE(paper.pageCount(), 2);
    QCOMPARE(paper.setupLog().first(), QStringLiteral("orientation 1"));
    QVERIFY(texts(paper).last().endsWith(QStringLiteral(" 100")));
    // No row runs off the page: the last row of page 1 is row 57.
    QVERIFY(printtest::drawn(paper, QStringLiteral("text"), 0).last().endsWith(QStringLiteral(" 57")));

    // The preview follows: the portrait page, the last page of two.
    QCOMPARE(w.previewPage().PageWidth, 11907);
    QCOMPARE(g.job.CurrentPreviewPage, 2);
    QCOMPARE(navigation(w), (QList<bool>{true, true, false, false}));
    // The date and time come after the page count in this panel, so its beginning alone is
    // compared.
    QVERIFY(panel(w, 2).startsWith(QStringLiteral("共 2 页 ")));
}

// The page range is chosen under the old count and applied under the new one, so the rows cover a
// range that still fits, one whose end is cut and one whose start is gone. printedFrom 0 can never
// be a real page and picks the error branch of the test.
void PreviewWindowTest::rangeAfterOrientationChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("printedFrom");  // 0: nothing printed
    QTest::addColumn<int>("printedTo");
    // 6 landscape pages of 38 rows become 4 portrait pages of 57.
    QTest::newRow("within the new count") << 2 << 3 << 2 << 3;
    QTest::newRow("end cut to the new count") << 3 << 6 << 3 << 4;
    QTest::newRow("start past the new count") << 5 << 6 << 0 << 0;
}

void PreviewWindowTest::rangeAfterOrientationChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, printedFrom);
    QFETCH(int, printedTo);
    GridJob g(200);
    PagrVisual w(g.job);
    RecordingSurface paper;
    w.setPrinter(&paper);
    PrintDialogAnswer dialog([&](PrintDialogRequest r) {
        r.orientation = QPageLayout::Portrait;
        r.allPages = false;
        r.fromPage = from;
        r.toPage = to;
        return r;
    });
    testsupport::MessageRecorder messages;
    key(w, "PrintSetup")->trigger();
    // The dialog offers the landscape count of 6, because the orientation is not known to change
    // until it is answered.
    QCOMPARE(dialog.requests.first().maxPage, 6);
    // The new count stays in the job in every row, also when nothing could be printed.
    QCOMPARE(g.job.PageCount, 4);
    // Pages 5 to 6 of 4: the user is told with one box and the printer is never touched. The
    // remaining checks speak of printed pages, hence the early return.
    if (printedFrom == 0) {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("重新分页后只有 4 页，没有第 5 页起的内容可以打印。"));
        QCOMPARE(messages.last().style, int(platform::ui::Exclamation));
        QVERIFY(paper.ops().isEmpty());
        QCOMPARE(paper.endedDocuments(), 0);
        return;
    }
    QCOMPARE(messages.count(), 0);
    QCOMPARE(g.job.PrintFromPage, printedFrom);
    QCOMPARE(g.job.PrintToPage, printedTo);
    QCOMPARE(paper.pageCount(), printedTo - printedFrom + 1);
    // The first row of the first page printed, counted 57 to a page.
    QVERIFY(printtest::drawn(paper, QStringLiteral("text"), 0)[2].endsWith(
        QStringLiteral(" %1").arg((printedFrom - 1) * 57 + 1)));
}

void PreviewWindowTest::paperChosenInTheDialog()
{
    GridJob g(100);  // landscape A4: 3 pages
    PagrVisual w(g.job);
    RecordingSurface paper;
    w.setPrinter(&paper);
    PrintDialogAnswer dialog([](PrintDialogRequest r) {
        r.paper = QPageSize(QPageSize::A3);
        return r;
    });
    key(w, "PrintSetup")->trigger();
    // The page set's paper was offered (A4); A3 (297 × 420 mm) was taken.
    QCOMPARE(dialog.requests.first().paper.id(), QPageSize::A4);
    // The page set keeps the paper upright whatever the orientation: 297 mm is 16838 twips and 420
    // mm is 23811. The surface gets the sides swapped, as the page lies landscape.
    QCOMPARE(g.job.PageSettings.Width, 16838);
    QCOMPARE(g.job.PageSettings.Height, 23811);
    QCOMPARE(paper.setupLog().mid(0, 3), (QStringList{"orientation 2", "copies 1", "paper 23811 16838"}));
    // 16838 − 2 × 567 − 4 × 255 = 14684 twips hold 57 rows: 2 pages, and the preview follows.
    QCOMPARE(g.job.RowsPerPage, 57);
    QCOMPARE(paper.pageCount(), 2);
    QCOMPARE(w.previewPage().PageWidth, 23811);
}

void PreviewWindowTest::modalFromPrintPage()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(100);
    PrintJob job(Features::program());
    // Connects this job with the preview window, so that PrintPage with preview opens a
    // PagrVisual.
    tillora::installPreviewWindow(job);
    QStringList seen;
    // PrintPage does not return until the modal window closes, so this call is queued beforehand
    // and runs inside the window's own event loop. It collects what it sees and triggers Exit; the
    // comparisons wait until PrintPage is back.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<PagrVisual *>(QApplication::activeModalWidget());
        if (!w) {
            seen << QStringLiteral("no modal preview");
            return;
        }
        seen << w->windowTitle() << QString::number(job.PageCount) << QString::number(w->isVoucherPreview())
             << QString::number(PagrVisual::find(job) == w);
        w->findChild<QAction *>(QStringLiteral("Exit"))->trigger();
    });
    testsupport::MessageRecorder messages;
    QVERIFY(tillora::GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView")));
    QCOMPARE(seen, (QStringList{"打印预览", "3", "0", "1"}));
    QCOMPARE(messages.count(), 0);
    // The job must let go of the grid when the preview is over, since the grid belongs to the
    // caller.
    QVERIFY(job.GridControl.isNull());
}

// The program's own job needs no installPreviewWindow call in the test: GridPrintClass without an
// argument works on printJob() and already previews in a PagrVisual. shown stays false if another
// window, or none, comes up.
void PreviewWindowTest::deliverableJobPreviewsInTheWindow()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(3);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<PagrVisual *>(QApplication::activeModalWidget())) {
            shown = &w->job() == &tillora::printJob();
            w->close();
        }
    });
    QVERIFY(tillora::GridPrintClass().PrintPage(grid.get(), true, QStringLiteral("ListView")));
    QVERIFY(shown);
}

// Follows one voucher from the open preview through its only print to the next voucher. The mode
// flag in the job and voucherPrinted in the window have to change together, and after a successful
// print a new window is needed for more paper.
void PreviewWindowTest::voucherPreviewPrintsOnce()
{
    GridJob g(100);  // an earlier list preview left its grid and pages in the job
    testsupport::MessageRecorder messages;
    PagrVisual *w = tillora::openVoucherPreview(g.job, sampleNote);
    QVERIFY(w);
    QVERIFY(g.job.VoucherPrintMode);
    QVERIFY(w->isVisible() && !w->isModal());
    // The voucher replaces the count of 3 left by the list, and with one page the four page keys
    // are off.
    QCOMPARE(g.job.PageCount, 1);
    QCOMPARE(navigation(*w), (QList<bool>{false, false, false, false}));
    QVERIFY(panel(*w, 2).startsWith(QStringLiteral("共 1 页 ")));
    QCOMPARE(w->previewPage().PageWidth, 11907);
    QCOMPARE(w->pageImage().size(), QSize(794, 529));
    // The edge at 300 twips falls on pixel 300 / 15 = 20. The pixel on each side is accepted too,
    // as a thin line may round either way.
    const auto dark = [w](int x) { return qGray(w->pageImage().pixel(x, 180)) < 128; };
    QVERIFY(dark(19) || dark(20) || dark(21));  // the table's left edge at 300 twips

    // Pressing 打印 again brings the same window forward.
    StockInVoucher other = sampleNote();
    other.quantity.text = QStringLiteral("99");
    const auto otherNote = [&other] { return other; };
    // The window that is already open keeps its own note function. That is why the print below
    // shows quantity 24, though this call offered 99.
    QCOMPARE(tillora::openVoucherPreview(g.job, otherNote), w);

    RecordingSurface paper;
    w->setPrinter(&paper);
    PrintDialogAnswer dialog([](PrintDialogRequest r) {
        r.copies = 2;
        return r;
    });
    key(*w, "PrintSetup")->trigger();
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(dialog.requests.first().maxPage, 1);
    QCOMPARE(dialog.requests.first().orientation, QPageLayout::Portrait);
    QCOMPARE(paper.endedDocuments(), 1);
    // The complete setup log: portrait although the earlier list was landscape, and no paper size
    // entry.
    QCOMPARE(paper.setupLog(), (QStringList{"orientation 1", "copies 2"}));
    const QStringList printed = texts(paper);
    QVERIFY(printed.contains(QStringLiteral("text 5053.5 500 青山便利商店")));
    QVERIFY(printed.contains(QStringLiteral("text 8000 2800 24")));
    QVERIFY(!printed.join('|').contains(QStringLiteral("序号")));  // never the earlier grid
    QVERIFY(!g.job.VoucherPrintMode);
    QVERIFY(w->voucherPrinted());

    // Printed once: the Print key and the dialog print nothing further.
    QVERIFY(!key(*w, "Print")->isEnabled() && !key(*w, "PrintSetup")->isEnabled());
    // Called directly, past the disabled key, so the method itself has to refuse. The dialog count
    // of 1 below proves that it did not even ask.
    w->PrintSetupDialog();
    key(*w, "Print")->trigger();
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(paper.endedDocuments(), 1);
    QCOMPARE(messages.count(), 0);

    // A later 打印 opens a fresh preview of the note it hands over.
    PagrVisual *next = tillora::openVoucherPreview(g.job, otherNote);
    QVERIFY(next && next != w);
    QVERIFY(g.job.VoucherPrintMode);
    RecordingSurface second;
    next->setPrinter(&second);
    key(*next, "Print")->trigger();
    QVERIFY(texts(second).contains(QStringLiteral("text 8000 2800 99")));
}

// The window uses the note twice: a copy taken at opening feeds the preview, and a new call of the
// function at printing feeds the paper.
void PreviewWindowTest::voucherPrintsTheFieldsAsTheyAreThen()
{
    PrintJob job(Features::program());
    StockInVoucher note = sampleNote();
    // The function captures note by reference, so each call returns the fields as they stand at
    // that moment.
    PagrVisual *w = tillora::openVoucherPreview(job, [&note] { return note; });
    const QImage shown = w->pageImage();
    note.quantity.text = QStringLiteral("30");  // the stock-in window's box changed afterwards
    // The preview keeps the note it opened with, also when it is drawn again.
    selectZoom(*w, QStringLiteral("50%"));
    selectZoom(*w, QStringLiteral("100%"));
    QCOMPARE(w->pageImage(), shown);
    RecordingSurface paper;
    w->setPrinter(&paper);
    key(*w, "Print")->trigger();
    QCOMPARE(paper.setupLog(), (QStringList{"orientation 1", "copies 1"}));
    QVERIFY(texts(paper).contains(QStringLiteral("text 8000 2800 30")));
    QVERIFY(!texts(paper).contains(QStringLiteral("text 8000 2800 24")));
    QVERIFY(!job.VoucherPrintMode);
    QVERIFY(w->isVisible());  // the window stays open after printing
}

void PreviewWindowTest::voucherPrinterErrorIsShown()
{
    PrintJob job(Features::program());
    PagrVisual *w = tillora::openVoucherPreview(job, sampleNote);
    testsupport::MessageRecorder messages;
    RecordingSurface broken;
    // The surface fails at its first drawing operation, so the print breaks off before anything is
    // on the page.
    broken.failAtDrawing(1);
    w->setPrinter(&broken);
    PrintDialogAnswer dialog([](PrintDialogRequest r) { return r; });
    key(*w, "PrintSetup")->trigger();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("打印机出错（第 1 次绘制）。"));
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
    // The print-once rule counts finished prints alone, so the second attempt, on a working
    // surface, goes through and ends the mode.
    QVERIFY(job.VoucherPrintMode);  // not printed: the voucher can be printed again
    QVERIFY(!w->voucherPrinted());

    RecordingSurface paper;
    w->setPrinter(&paper);
    key(*w, "Print")->trigger();
    QCOMPARE(paper.endedDocuments(), 1);
    QVERIFY(!job.VoucherPrintMode);
}

void PreviewWindowTest::voucherModeEndsWithTheWindow()
{
    PrintJob job(Features::program());
    // The window deletes itself after closing. The QPointer turns null then and can be asked
    // safely, where a plain pointer would be left dangling.
    QPointer<PagrVisual> w = tillora::openVoucherPreview(job, sampleNote);
    QVERIFY(job.VoucherPrintMode);
    key(*w, "Exit")->trigger();
    // The mode ends and the job forgets its window as soon as Exit is pressed, before the posted
    // deletion is delivered below.
    QVERIFY(!job.VoucherPrintMode);
    QVERIFY(!PagrVisual::find(job));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());

    // Closed by Escape as well.
    PagrVisual *again = tillora::openVoucherPreview(job, sampleNote);
    QVERIFY(job.VoucherPrintMode);
    // A QDialog calls reject() for Escape, so this takes the same path as the key.
    again->reject();
    QVERIFY(!job.VoucherPrintMode);
}

void PreviewWindowTest::listPreviewReplacesAnOpenVoucherPreview()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(10);
    PrintJob job(Features::program());
    tillora::installPreviewWindow(job);
    PagrVisual *voucher = tillora::openVoucherPreview(job, sampleNote);
    QVERIFY(voucher && job.VoucherPrintMode);

    QStringList seen;
    // Queued before PrintPage blocks, and run while the list preview is modal. It notes three
    // things: a list preview is in front, the voucher mode is already off, and the job's
    // registered window is this one.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<PagrVisual *>(QApplication::activeModalWidget());
        seen << QString::number(w && !w->isVoucherPreview()) << QString::number(job.VoucherPrintMode)
             << QString::number(PagrVisual::find(job) == w);
        if (w)
            w->close();
    });
    QVERIFY(tillora::GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView")));
    QCOMPARE(seen, (QStringList{"1", "0", "1"}));
    // Closing the list preview does not bring the voucher mode back.
    QVERIFY(!job.VoucherPrintMode);
}

// Without the voucher feature the call returns null and leaves no trace: no mode set in the job
// and no window registered for it.
void PreviewWindowTest::frontDeskBuildHasNoVoucher()
{
    PrintJob job(Features::frontDesk());
    QVERIFY(!tillora::openVoucherPreview(job, sampleNote));
    QVERIFY(!job.VoucherPrintMode);
    QVERIFY(!PagrVisual::find(job));
}

// Supplies main() with a QApplication. The moc file included after it is needed because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PreviewWindowTest)
#include "test_preview_window.moc"
