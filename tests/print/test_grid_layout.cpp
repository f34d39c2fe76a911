// Pagination and the layout of printed and previewed pages, on the recording surface
// (9 points: a letter 90 twips wide, a Chinese character 180, every text 180 high).
#include <QObject>
#include <QTest>

#include "platform/printer/page_image_surface.h"
#include "print/grid_layout.h"
#include "print/grid_print.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"

using platform::printer::RecordingSurface;
using platform::ui::ListView;
using printtest::drawn;
using tillora::Features;
using tillora::PrintJob;

namespace {

// Columns A (1000, left), H (hidden), B (2000, right), and one row.
std::unique_ptr<ListView> twoColumnGrid()
{
    // A width of 0 is what hides column H. Its caption and cell text are unlike the others, so a
    // test can search the recorded texts for them. A column given no alignment is left-aligned.
    return printtest::makeGrid({{QStringLiteral("A"), 1000}, {QStringLiteral("H"), 0},
                                {QStringLiteral("B"), 2000, ListView::lvwColumnRight}},
                               {{QStringLiteral("a1"), QStringLiteral("hidden"), QStringLiteral("b1")}});
}

// Prints every page of grid with the page set lines on a recording printer.
void printAll(const QStringList &lines, ListView &grid, RecordingSurface &paper, PrintJob &job)
{
    // prepare() reads the page set from this folder's view.cfg, so the folder has to exist before
    // that call. It goes away on return, while job and paper belong to the caller and can be
    // examined afterwards. What the caller put into job beforehand, such as PrintCopies or
    // PrintHeadline, still takes effect.
    printtest::ProgramFolder folder(lines);
    printtest::prepare(job, grid);
    // First page 1 and last page 0 print through to the end of the list. A failing QVERIFY returns
    // from this helper only: the test is marked as failed, but the calling method carries on with
    // its own comparisons.
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. A new table therefore needs both names,
// spelt alike. Nearly all expected positions are in twips and follow from the recording surface's
// fixed letter sizes and the default page set, so a changed default margin or band height shifts
// them throughout.
class GridLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countPages_data();
    void countPages();
    void bandsLeavingNoRowAreNotCounted();
    void printerSetUpFollowsThePageSet();
    void columnsScaleAndCentre_data();
    void columnsScaleAndCentre();
    void cellTextsFitTheirBoxes_data();
    void cellTextsFitTheirBoxes();
    void bandsOnFirstAndLaterPages();
    void bandAlignment_data();
    void bandAlignment();
    void longListsPrintWhole();
    void placeholders_data();
    void placeholders();
    void scaleTwips_data();
    void scaleTwips();
    void previewAtHalfZoom();
    void previewAtFullZoomMatchesPaper();
    void previewImageShowsTheBoxes();
};

// Landscape is 16840 by 11907 with margins of 567. From the top margin come the page top, headline
// and caption bands, 255 each, so rows start at 567 + 3 × 255 = 1332. The bottom band takes 11085
// to 11340. That leaves 9753 for rows, and 9753 / 255 = 38.2 gives 38 whole rows. Portrait leaves
// 14686, which gives 57.
void GridLayoutTest::countPages_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("pages");

    // A grid without rows still counts as one page, not zero.
    QTest::newRow("landscape, empty grid") << QStringList{} << 0 << 38 << 1;
    QTest::newRow("landscape, 39 rows") << QStringList{} << 39 << 38 << 2;
    QTest::newRow("landscape, 40 rows") << QStringList{} << 40 << 38 << 2;
    // The count is a ceiling: rows that fill their pages exactly get no blank page after them.
    QTest::newRow("landscape, 76 rows fill 2 pages") << QStringList{} << 76 << 38 << 2;
    QTest::newRow("landscape, 77 rows") << QStringList{} << 77 << 38 << 3;
    QTest::newRow("portrait") << QStringList{QStringLiteral("Orientation=1")} << 57 << 57 << 1;
    // The page sums take the height of one more row: 9753 − 255 = 9498 holds 37 rows, so the 38th
    // moves to a second page.
    QTest::newRow("landscape with page sums")
        << QStringList{QStringLiteral("PageAmount.AmountSwitch=1")} << 38 << 37 << 2;
    // The switch counts as on for -1 as well as for 1, taking portrait from 57 rows to 56.
    QTest::newRow("portrait with page sums")
        << QStringList{QStringLiteral("Orientation=1"), QStringLiteral("PageAmount.AmountSwitch=-1")} << 0 << 56 << 1;
    // Only the rows get the new height, the caption band keeps its 255: 9753 / 487 = 20.03, so 20
    // fit. If the caption grew too, only 19 would.
    QTest::newRow("40 rows at 20 a page") << QStringList{QStringLiteral("PageGrid.Height=487")} << 40 << 20 << 2;
}

void GridLayoutTest::countPages()
{
    QFETCH(QStringList, lines);
    QFETCH(int, rows);
    QFETCH(int, rowsPerPage);
    QFETCH(int, pages);
    printtest::ProgramFolder folder(lines);
    auto grid = printtest::numberedGrid(rows);
    PrintJob job(Features::program());
    printtest::prepare(job, *grid);
    QCOMPARE(job.RowsPerPage, rowsPerPage);
    QCOMPARE(job.PageCount, pages);

    // Printed, the last page holds the last row.
    RecordingSurface paper;
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
    QCOMPARE(paper.pageCount(), pages);
    // The last text recorded is the last row's number, because the empty cells and the empty
    // bottom band record no text. The space before the number makes the whole number match: 8
    // would not pass for 38. Without rows there is no such number, hence the condition.
    if (rows > 0)
        QVERIFY(drawn(paper, QStringLiteral("text"), pages - 1).last().endsWith(QStringLiteral(" %1").arg(rows)));
}

// The row area is 9753 high, so a row of 9754 is one twip too tall to fit even once. A height of 0
// gives no row count at all, and a top margin of 20000 lies below the 11907 of the page.
// CountPages must then return false and leave RowsPerPage as it was; the 7 is a marker that would
// show an overwrite.
void GridLayoutTest::bandsLeavingNoRowAreNotCounted()
{
    for (const QString &line : {QStringLiteral("PageGrid.Height=9754"), QStringLiteral("PageGrid.Height=0"),
                                QStringLiteral("Top=20000")}) {
        printtest::ProgramFolder folder({line});
        PrintJob job(Features::program());
        job.RowsPerPage = 7;
        // The page set is loaded directly and CountPages called by the test itself, because here
        // its failure is the expected result.
        tillora::LoadPageSet(job.PageSettings, QStringLiteral("ListView"));
        QVERIFY2(!tillora::CountPages(job, 1), qPrintable(line));
        QCOMPARE(job.RowsPerPage, 7);
    }
}

void GridLayoutTest::printerSetUpFollowsThePageSet()
{
    auto grid = twoColumnGrid();
    PrintJob job(Features::program());
    job.PrintCopies = 3;
    RecordingSurface paper;
    // The bins have to be offered before printing, since bin 4 is selected only if the printer has
    // it.
    paper.offerPaperBins({1, 4});
    printAll({QStringLiteral("PaperSize=9"), QStringLiteral("PaperBin=4")}, *grid, paper, job);
    // The whole log is compared, so the order of the set-up calls is fixed here as well as their
    // values. Landscape is orientation 2, and the paper size is given already turned, with the
    // longer side as its width.
    QCOMPARE(paper.setupLog(), (QStringList{QStringLiteral("orientation 2"), QStringLiteral("copies 3"),
                                            QStringLiteral("paper 16840 11907"), QStringLiteral("paper code 9"),
                                            QStringLiteral("bin 4")}));

    // A source the printer does not offer, and 255, leave the printer's own.
    RecordingSurface other;
    printAll({QStringLiteral("PaperBin=3"), QStringLiteral("Orientation=1")}, *grid, other, job);
    // The job is the one used above, so the copies stay at 3, but the paper code of the first page
    // set must not carry over. This surface was offered no bins, so no bin line appears.
    QCOMPARE(other.setupLog(), (QStringList{QStringLiteral("orientation 1"), QStringLiteral("copies 3"),
                                            QStringLiteral("paper 11907 16840")}));
    QCOMPARE(other.endedDocuments(), 1);
    QCOMPARE(other.pageCount(), 1);
}

// Each column is its own width plus 284, and the captions sit 60 inside their boxes. Scaled, the
// factor is 15706 / 3568: 1284 becomes 5652 and 2284 becomes 10054, so the edges are 567, 6219 and
// 16273. The right-aligned B, 90 wide, then starts at 16273 − 60 − 90 = 16123.
void GridLayoutTest::columnsScaleAndCentre_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("boxes");  // the caption row's
    QTest::addColumn<QStringList>("texts");  // its captions

    // Widths 1284 and 2284 (total 3568); scaled to the printable width 15706 they end at
    // 567 + 15706, each edge on a whole twip.
    QTest::newRow("scaled to the printable width")
        << QStringList{}
        << QStringList{"box 567 1077 6219 1332", "box 6219 1077 16273 1332"}
        << QStringList{"text 627 1114.5 A", "text 16123 1114.5 B"};
    QTest::newRow("unscaled") << QStringList{"AllAmount.AutoColWidth=0"}
                              << QStringList{"box 567 1077 1851 1332", "box 1851 1077 4135 1332"}
                              << QStringList{"text 627 1114.5 A", "text 3985 1114.5 B"};
    // The free width is shared equally: (15706 − 3568) / 2 = 6069, and 567 + 6069 = 6636.
    QTest::newRow("centred") << QStringList{"AllAmount.AutoColWidth=0", "AllAmount.AutoGridCenter=1"}
                             << QStringList{"box 6636 1077 7920 1332", "box 7920 1077 10204 1332"}
                             << QStringList{"text 6696 1114.5 A", "text 10054 1114.5 B"};
    // Left=568 leaves 15705 to print on. Half of 15705 − 3568 is 6068.5, which puts the left edge
    // at 6636.5, and that goes to the even 6636 rather than up to 6637.
    QTest::newRow("centred, half a twip to even")
        << QStringList{"AllAmount.AutoColWidth=0", "AllAmount.AutoGridCenter=1", "Left=568"}
        << QStringList{"box 6636 1077 7920 1332", "box 7920 1077 10204 1332"}
        << QStringList{"text 6696 1114.5 A", "text 10054 1114.5 B"};
    QTest::newRow("centred by the unscaled total while scaled")
        << QStringList{"AllAmount.AutoGridCenter=1"}
        << QStringList{"box 6636 1077 12288 1332", "box 12288 1077 22342 1332"}
        << QStringList{"text 6696 1114.5 A", "text 22192 1114.5 B"};
    // Left=12706 leaves 3567, one twip less than the table's 3568. The table then starts at the
    // left margin instead of being moved left of it.
    QTest::newRow("no room to centre") << QStringList{"AllAmount.AutoColWidth=0", "AllAmount.AutoGridCenter=1",
                                                      "Left=12706"}
                                       << QStringList{"box 12706 1077 13990 1332", "box 13990 1077 16274 1332"}
                                       << QStringList{"text 12766 1114.5 A", "text 16124 1114.5 B"};
}

void GridLayoutTest::columnsScaleAndCentre()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, texts);
    auto grid = twoColumnGrid();
    PrintJob job(Features::program());
    RecordingSurface paper;
    printAll(lines, *grid, paper, job);
    // The caption row is drawn before the rows, and the page bands draw no boxes, so the first two
    // boxes are its own. The first two texts are the captions only because these page sets give no
    // top text and the job has no headline.
    QCOMPARE(drawn(paper, QStringLiteral("box")).mid(0, 2), boxes);
    QCOMPARE(drawn(paper, QStringLiteral("text")).mid(0, 2), texts);
    // The hidden column leaves no gap, no box and no text.
    QCOMPARE(drawn(paper, QStringLiteral("box")).size(), 4);
    // The capital H occurs nowhere else in the recorded lines, so finding one can only mean the
    // hidden caption was drawn.
    QVERIFY(!drawn(paper, QStringLiteral("text")).join(QLatin1Char('|')).contains(QStringLiteral("H")));
    QVERIFY(!drawn(paper, QStringLiteral("text")).join(QLatin1Char('|')).contains(QStringLiteral("hidden")));
}

// A text as wide as the available width is kept whole, but a shortened one must be strictly
// narrower. At width 227 there are 451, and "AB..." at 5 × 90 = 450 fits; at 226 there are 450, so
// it drops to "A..." at 360. At width 100 there are 324, too few even for "A...", which leaves the
// first letter and a single dot.
void GridLayoutTest::cellTextsFitTheirBoxes_data()
{
    QTest::addColumn<double>("width");  // the column's; available = width + 284 − 60
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("drawnText");

    const QString eight = QStringLiteral("ABCDEFGH");  // 720 wide
    QTest::newRow("exactly as wide: whole") << 496.0 << 0 << eight << QStringList{} << "text 627 1369.5 ABCDEFGH";
    QTest::newRow("AB... at 451") << 227.0 << 0 << eight << QStringList{} << "text 627 1369.5 AB...";
    QTest::newRow("AB... is 450: strictly below takes A...")
        << 226.0 << 0 << eight << QStringList{} << "text 627 1369.5 A...";
    QTest::newRow("nothing fits: first letter") << 100.0 << 0 << eight << QStringList{} << "text 627 1369.5 A.";
    QTest::newRow("shortening off: whole over the edge")
        << 100.0 << 0 << eight << QStringList{"PageGrid.TextShorten=0"} << "text 627 1369.5 ABCDEFGH";
    // With 724 available, two characters and the dots take 360 + 270 = 630; a third would make it
    // 810.
    QTest::newRow("Chinese") << 500.0 << 0 << QStringLiteral("商品名称很长") << QStringList{}
                             << QStringLiteral("text 627 1369.5 商品...");
    // The box runs from 567 to 1851. Right-aligned, the 270 wide text starts at 1851 − 60 − 270 =
    // 1521; centred, at 567 + (1284 − 270) / 2 = 1074, without the inset.
    QTest::newRow("right-aligned") << 1000.0 << 1 << "abc" << QStringList{} << "text 1521 1369.5 abc";
    QTest::newRow("centred exactly") << 1000.0 << 2 << "abc" << QStringList{} << "text 1074 1369.5 abc";
    // Aligned right, "A..." would start at 567 + 510 − 60 − 360 = 657. Once shortened, a text
    // starts at the left inset, 627, whatever the column's alignment.
    QTest::newRow("shortened right-aligned starts at the inset")
        << 226.0 << 1 << eight << QStringList{} << "text 627 1369.5 A...";
}

void GridLayoutTest::cellTextsFitTheirBoxes()
{
    QFETCH(double, width);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, drawnText);
    auto grid = printtest::makeGrid({{QStringLiteral("C"), width, alignment}}, {{text}});
    PrintJob job(Features::program());
    RecordingSurface paper;
    // Scaling is switched off so that the box keeps the width the row gives; otherwise the single
    // column would fill the page and every text would fit.
    printAll(lines << QStringLiteral("AllAmount.AutoColWidth=0"), *grid, paper, job);
    // Text 0 is the caption, text 1 the cell. value() gives an empty string if the cell was not
    // drawn, so the comparison fails instead of reading past the end.
    QCOMPARE(drawn(paper, QStringLiteral("text")).value(1), drawnText);
}

// The headline is limited to the first page, which frees 255 on page 2: captions move from 1077 to
// 822 and rows from 1332 to 1077. The room gained is not used for another row. Page 1 still ends
// with row 38 and page 2 starts with 39, as one RowsPerPage serves the whole job. The bottom band
// stays where it is.
void GridLayoutTest::bandsOnFirstAndLaterPages()
{
    auto grid = printtest::numberedGrid(40);
    PrintJob job(Features::program());
    job.PrintHeadline = QStringLiteral("标题");
    RecordingSurface paper;
    printAll({QStringLiteral("PageHeadlineAllPage=0"), QStringLiteral("PageTop.Text=top"),
              QStringLiteral("PageTop.Align=0"), QStringLiteral("PageBottom.Text=&Page/&PageCount"),
              QStringLiteral("PageBottom.Align=1")},
             *grid, paper, job);
    QCOMPARE(paper.pageCount(), 2);

    const QStringList first = drawn(paper, QStringLiteral("text"), 0);
    QCOMPARE(first.mid(0, 4), (QStringList{"text 567 604.5 top", QStringLiteral("text 8240 859.5 标题"),
                                           QStringLiteral("text 627 1114.5 序号"), QStringLiteral("text 6279 1114.5 名称")}));
    QCOMPARE(first.value(4), QStringLiteral("text 627 1369.5 1"));
    QCOMPARE(first.last(), QStringLiteral("text 16003 11122.5 1/2"));
    QCOMPARE(drawn(paper, QStringLiteral("box"), 0).value(2), QStringLiteral("box 567 1332 6219 1587"));

    // Page 2: no title, the caption row and the rows move up by its height.
    const QStringList second = drawn(paper, QStringLiteral("text"), 1);
    QCOMPARE(second.mid(0, 4), (QStringList{"text 567 604.5 top", QStringLiteral("text 627 859.5 序号"),
                                            QStringLiteral("text 6279 859.5 名称"), "text 627 1114.5 39"}));
    QCOMPARE(second.value(4), QStringLiteral("text 627 1369.5 40"));
    QCOMPARE(second.last(), QStringLiteral("text 16003 11122.5 2/2"));
}

void GridLayoutTest::bandAlignment_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("topText");
    QTest::addColumn<QString>("bottomText");

    // "abc" is 270 wide; the page 16840 with 567 margins.
    QTest::newRow("left: the bottom band at 0") << 0 << "text 567 604.5 abc" << "text 0 11122.5 abc";
    QTest::newRow("right") << 1 << "text 16003 604.5 abc" << "text 16003 11122.5 abc";
    QTest::newRow("centre") << 2 << "text 8285 604.5 abc" << "text 8285 11122.5 abc";
}

void GridLayoutTest::bandAlignment()
{
    QFETCH(int, align);
    QFETCH(QString, topText);
    QFETCH(QString, bottomText);
    auto grid = twoColumnGrid();
    PrintJob job(Features::program());
    RecordingSurface paper;
    printAll({QStringLiteral("PageTop.Text=abc"), QStringLiteral("PageTop.Align=%1").arg(align),
              QStringLiteral("PageBottom.Text=abc"), QStringLiteral("PageBottom.Align=%1").arg(align)},
             *grid, paper, job);
    const QStringList texts = drawn(paper, QStringLiteral("text"));
    QCOMPARE(texts.first(), topText);
    QCOMPARE(texts.last(), bottomText);
}

void GridLayoutTest::longListsPrintWhole()
{
    // 33000 is more than a signed 16-bit number can hold (32767), so a row counter of that size
    // would never reach the end. The 868 full pages take 32984 rows and the last page the other
    // 16, whose last one has its top at 1332 + 15 × 255 = 5157 and its text 37.5 below.
    auto grid = printtest::numberedGrid(33000);
    PrintJob job(Features::program());
    RecordingSurface paper;
    printAll({}, *grid, paper, job);
    QCOMPARE(job.PageCount, 869);  // ⌈33000 / 38⌉
    QCOMPARE(paper.pageCount(), 869);
    QCOMPARE(drawn(paper, QStringLiteral("text"), 868).last(), QStringLiteral("text 627 5194.5 33000"));
}

// The longer name has to win over the shorter one it begins with: were &Page replaced first,
// &PageCount would come out as the page number followed by "Count".
void GridLayoutTest::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");

    QTest::newRow("page of pages, any case") << "第&PAGE页 共&pagecount页 &Page/&PageCount" << 3
                                             << QStringLiteral("第3页 共5页 3/5");
    QTest::newRow("date parts without leading zeros") << "&yyyy-&mm-&dd" << 3 << "2024-3-5";
    // Unlike &mm and &dd, the combined forms pad month, day and time with zeros.
    QTest::newRow("date and time") << "&Date &Time|&Now" << 3
                                   << QStringLiteral("2024年03月05日 09:04:05|2024年03月05日 09:04:05");
    // Page 0 stands for no printed page, and the number then comes from CurrentPreviewPage, set to
    // 2 in the test.
    QTest::newRow("the preview's page") << "&Page" << 0 << "2";
    // The inserted text itself holds a placeholder, a percent sign and an argument mark. It must
    // not be searched again after it is put in, or &Page would turn into 3.
    QTest::newRow("user text kept literally") << "[&UserData]" << 3 << "[&Page 100% %1 &&dd]";
    QTest::newRow("no placeholder") << "a & b" << 3 << "a & b";
}

void GridLayoutTest::placeholders()
{
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(QString, expected);
    PrintJob job(Features::program());
    // The date and time come from the job and not from the clock, so the expected strings hold on
    // any day.
    job.PrintCreationDate = QDate(2024, 3, 5);
    job.PrintCreationTime = QTime(9, 4, 5);
    job.PageCount = 5;
    job.CurrentPreviewPage = 2;
    job.PrintUserData = QStringLiteral("&Page 100% %1 &&dd");
    QCOMPARE(tillora::ExpandPlaceholders(job, text, page), expected);
}

// The value is multiplied by zoom and factor, then rounded once, with halves going to the even
// neighbour. Rounding halves up would give 383 for 382.5 and 3 for 2.5. The factor row is the
// first column of the scaled two-column grid: 1284 × 15706 / 3568 = 5652.05.
void GridLayoutTest::scaleTwips_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("expected");

    QTest::newRow("127.5 to even 128") << 255 << 0.5 << 1.0 << 128;
    QTest::newRow("4.5 to even 4") << 9 << 0.5 << 1.0 << 4;
    QTest::newRow("382.5 to even 382") << 255 << 1.5 << 1.0 << 382;
    QTest::newRow("2.5 to 2") << 5 << 0.5 << 1.0 << 2;
    QTest::newRow("3.5 to 4") << 7 << 0.5 << 1.0 << 4;
    QTest::newRow("with a factor") << 1284 << 1.0 << 15706.0 / 3568 << 5652;
    QTest::newRow("negative halves to even") << -5 << 0.5 << 1.0 << -2;
}

void GridLayoutTest::scaleTwips()
{
    QFETCH(int, value);
    QFETCH(double, zoom);
    QFETCH(double, factor);
    QFETCH(int, expected);
    QCOMPARE(tillora::ScaleTwips(value, zoom, factor), expected);
}

// Positions are zoomed as sums, not band by band: the caption top is 1077 / 2 = 538.5, so 538,
// while adding up rounded bands would give 284 + 128 + 128 = 540. The page number starts at 284 +
// (7853 − 40) / 2 = 4190.5, where 7853 is half the printable width, and at 284 + (128 − 80) / 2 =
// 308 from the top.
void GridLayoutTest::previewAtHalfZoom()
{
    printtest::ProgramFolder folder({QStringLiteral("AllAmount.AutoColWidth=0"), QStringLiteral("PageTop.Text=&Page")});
    auto grid = twoColumnGrid();
    PrintJob job(Features::program());
    printtest::prepare(job, *grid);
    job.CurrentPreviewPage = 1;
    RecordingSurface page;
    tillora::PreviewPage window;
    QVERIFY(tillora::ShowPreviewPage(job, page, window, 1, 0.5));

    // The window is told the page size at full scale; only the drawing is zoomed.
    QCOMPARE(window.PageWidth, 16840);
    QCOMPARE(window.PageHeight, 11907);
    QVERIFY(!window.NextLastEnabled);
    // 9 points at half size is 4.5, to even 4, in the page's own face.
    QCOMPARE(drawn(page, QStringLiteral("font")).first(), QStringLiteral("font  4"));
    // Caption row at 1077 → 538 (538.5 to even), 255 high → 128; left edge 567 → 284.
    QCOMPARE(drawn(page, QStringLiteral("box")),
             (QStringList{"box 284 538 926 666", "box 926 538 2068 666", "box 284 666 926 794",
                          "box 926 666 2068 794"}));
    // "1" is 40 wide and 80 high at 4 points, centred between the zoomed margins 284 and 7853.
    QCOMPARE(drawn(page, QStringLiteral("text")).first(), QStringLiteral("text 4190.5 308 1"));
}

// Page by page, the preview at zoom 1 must record the same texts and boxes as the printout of the
// same job. The 50 rows make two pages, so a full and a partly filled page are both compared.
void GridLayoutTest::previewAtFullZoomMatchesPaper()
{
    printtest::ProgramFolder folder({QStringLiteral("AllAmount.AutoColWidth=0"), QStringLiteral("PageTop.Text=&Page"),
                                     QStringLiteral("PageBottom.Text=&PageCount")});
    auto grid = printtest::numberedGrid(50);
    PrintJob job(Features::program());
    job.PrintHeadline = QStringLiteral("标题");
    printtest::prepare(job, *grid);
    RecordingSurface paper;
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));

    for (int p = 1; p <= 2; ++p) {
        // The job's preview page is kept in step with the page asked for, because &Page in the top
        // band can be taken from it. The printout counts pages from 0, hence p − 1 below.
        job.CurrentPreviewPage = p;
        RecordingSurface page;
        tillora::PreviewPage window;
        QVERIFY(tillora::ShowPreviewPage(job, page, window, p, 1));
        QCOMPARE(drawn(page, QStringLiteral("text")), drawn(paper, QStringLiteral("text"), p - 1));
        QCOMPARE(drawn(page, QStringLiteral("box")), drawn(paper, QStringLiteral("box"), p - 1));
        // Going forward is possible on page 1 of 2 and no longer on page 2.
        QCOMPARE(window.NextLastEnabled, p == 1);
    }
}

void GridLayoutTest::previewImageShowsTheBoxes()
{
    printtest::ProgramFolder folder;
    auto grid = twoColumnGrid();
    PrintJob job(Features::program());
    printtest::prepare(job, *grid);
    job.CurrentPreviewPage = 1;
    platform::printer::PageImageSurface page;
    // The size is given in twips and the image has one pixel for 15 of them: 16840 / 15 = 1122.7
    // and 11907 / 15 = 793.8, rounded to 1123 by 794.
    page.resize(16840, 11907);
    tillora::PreviewPage window;
    QVERIFY(tillora::ShowPreviewPage(job, page, window, 1, 1));
    const QImage &image = page.image();
    QCOMPARE(image.size(), QSize(1123, 794));
    // The caption row's left edge at 567 twips, between its top 1077 and bottom 1332.
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // 567 / 15 = 37.8, so the line may fall on pixel 37 or 38, and either will do. Row 80 is at
    // 1200 twips, inside the caption row.
    QVERIFY(dark(37, 80) || dark(38, 80));
    // Pixel 30 is at 450 twips, in the left margin, and has to stay light; an image that was dark
    // all over would pass the check above but not this one.
    QVERIFY(!dark(30, 80));
}

// This supplies main() with the application object that images and fonts need. The moc include has
// to follow the class, since a Q_OBJECT class declared in a .cpp file gets its generated code that
// way.
QTEST_MAIN(GridLayoutTest)
#include "test_grid_layout.moc"
