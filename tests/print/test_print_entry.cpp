// The print entry of the list windows: refusals, the preview hand-over, printing at once on a
// real PDF printer, and failures that must not leave a document behind.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ui/list_view.h"
#include "print/grid_print.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"

using platform::ui::ListView;
using tillora::Features;
using tillora::GridPrintClass;
using tillora::PrintJob;

namespace {

// Changes the job's own printer, and the setting lasts: later runs of the same job go to this path
// until it is set again. Tests that print twice therefore call it before each run.
void printToPdf(PrintJob &job, const QString &path)
{
    job.CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    job.CurrentPrinter().setOutputFileName(path);
}

} // namespace

// MessageRecorder takes the messages that a run reports, so the tests can count them and compare
// their wording. Its count goes on over several runs within one test.
class PrintEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void otherControlsAreRefused_data();
    void otherControlsAreRefused();
    void previewGetsTheJobAndTheGridIsLetGo();
    void previewWithoutWindowShowsNothing();
    void refusedPageSetsAndGrids_data();
    void refusedPageSetsAndGrids();
    void printsAtOnceToPdf();
    void failedRunLeavesNoDocumentBehind();
    void deviceFailureAbortsTheRun();
    void noPrinterLeavesThePrinterUsable();
    void eachBuildHasItsJob();
    void listViewWidthsInTwips();
};

void PrintEntryTest::otherControlsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("text box") << "QLineEdit" << "TextBox";
    QTest::newRow("label") << "QLabel" << "Label";
    QTest::newRow("tree") << "QTreeWidget" << "TreeView";
    // An empty kind matches no branch in the test, so control stays null and PrintPage gets a null
    // pointer.
    QTest::newRow("nothing") << "" << "Nothing";
}

// A good grid is printed first and the refused control second, on the same job. The refusal must
// not bring up the preview of the grid from the earlier call.
void PrintEntryTest::otherControlsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, typeName);
    printtest::ProgramFolder folder;
    std::unique_ptr<QWidget> control;
    if (kind == QLatin1String("QLineEdit"))
        control = std::make_unique<QLineEdit>();
    else if (kind == QLatin1String("QLabel"))
        control = std::make_unique<QLabel>();
    else if (kind == QLatin1String("QTreeWidget"))
        control = std::make_unique<QTreeWidget>();
    QCOMPARE(platform::ui::controlTypeName(control.get()), typeName);

    PrintJob job(Features::program());
    int previews = 0;
    job.PreviewLauncher = [&previews](PrintJob &) { ++previews; };
    auto grid = printtest::numberedGrid(3);
    testsupport::MessageRecorder messages;
    QVERIFY(GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView")));  // an earlier call
    QVERIFY(!GridPrintClass(job).PrintPage(control.get(), true, QStringLiteral("ListView")));
    // Still 1, from the accepted call: the refused one never reached the launcher.
    QCOMPARE(previews, 1);
    QCOMPARE(messages.count(), 1);
    // The message carries the name that controlTypeName gives, not the Qt class: a QLineEdit is
    // refused as TextBox, a null pointer as Nothing.
    QCOMPARE(messages.last().text, QStringLiteral("不支持 ") + typeName + QStringLiteral(" 类型的控件！"));
    QCOMPARE(messages.last().style, 16);
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
}

// The launcher runs inside PrintPage, and the job is complete only then. What it sees is noted as
// text while it runs, because the grid is let go by the time PrintPage returns.
void PrintEntryTest::previewGetsTheJobAndTheGridIsLetGo()
{
    printtest::ProgramFolder folder({QStringLiteral("Orientation=1")});
    auto grid = printtest::numberedGrid(58);
    PrintJob job(Features::program());
    // A leftover from an earlier print; the launcher must see 1 again.
    job.PrintCopies = 4;
    QStringList seen;
    job.PreviewLauncher = [&](PrintJob &shown) {
        seen << QString::number(&shown == &job) << QString::number(shown.GridControl == grid.get())
             << QString::number(shown.RowsPerPage) << QString::number(shown.PageCount)
             << QString::number(shown.PrintCopies) << shown.PrintUserData;
    };
    QVERIFY(GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView"), QStringLiteral("u")));
    // With 57 rows to a page, 58 rows need 2 pages, the smallest grid that does. Should the
    // launcher not be called, the list stays empty and the comparison fails; called twice, it
    // would hold 12 entries.
    QCOMPARE(seen, (QStringList{"1", "1", "57", "2", "1", "u"}));
    // The job outlives the call, so it must not hold on to a grid whose window may close at any
    // time.
    QVERIFY(job.GridControl.isNull());
    QCOMPARE(job.PrintControlKind, qint16(1));
}

// No PreviewLauncher is set. PrintPage then returns false without a message, and still lets the
// grid go.
void PrintEntryTest::previewWithoutWindowShowsNothing()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(3);
    PrintJob job(Features::program());
    testsupport::MessageRecorder messages;
    QVERIFY(!GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView")));
    QCOMPARE(messages.count(), 0);
    QVERIFY(job.GridControl.isNull());
}

void PrintEntryTest::refusedPageSetsAndGrids_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("width");  // of both columns
    QTest::addColumn<QString>("message");

    // The message names the file, the section, the key and the value it could not read. The
    // section is the name that PrintPage is called with.
    QTest::newRow("unreadable page set") << QStringList{QStringLiteral("Width=abc")} << 1000.0
                                         << QStringLiteral("页面设置 view.cfg [ListView] 的 Width 值“abc”类型不匹配。");
    // Shared by two rows: bands that use up the page and rows of height 0 both leave no usable
    // number of rows per page, so they are refused alike.
    const QString noRow = QStringLiteral("页面设置的页边距和各栏高度超出了纸张，一页放不下一行表格。");
    QTest::newRow("bands taller than the page") << QStringList{QStringLiteral("PageTop.Height=12000")} << 1000.0 << noRow;
    QTest::newRow("rows 0 high") << QStringList{QStringLiteral("PageGrid.Height=0")} << 1000.0 << noRow;
    // The page set is fine here; both columns have width 0, which leaves nothing to draw.
    QTest::newRow("no column to draw") << QStringList{} << 0.0 << QStringLiteral("列表没有可以打印的列。");
}

// Each row must be refused before the launcher is called, with exactly one message, and the grid
// let go as after a successful run.
void PrintEntryTest::refusedPageSetsAndGrids()
{
    QFETCH(QStringList, lines);
    QFETCH(double, width);
    QFETCH(QString, message);
    printtest::ProgramFolder folder(lines);
    auto grid = printtest::makeGrid({{QStringLiteral("a"), width}, {QStringLiteral("b"), width}}, {{"1", "2"}});
    PrintJob job(Features::program());
    int previews = 0;
    job.PreviewLauncher = [&previews](PrintJob &) { ++previews; };
    testsupport::MessageRecorder messages;
    QVERIFY(!GridPrintClass(job).PrintPage(grid.get(), true, QStringLiteral("ListView")));
    QCOMPARE(previews, 0);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, message);
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
    QVERIFY(job.GridControl.isNull());
}

// With false as second argument PrintPage prints without a preview, to whatever the job's printer
// is set to, so printToPdf has to come first. The last argument replaces &UserData: [&UserData] in
// the bottom band becomes [张三].
void PrintEntryTest::printsAtOnceToPdf()
{
    printtest::ProgramFolder folder({QStringLiteral("PageTop.Text=第&Page页 共&PageCount页"),
                                     QStringLiteral("PageBottom.Text=[&UserData]")});
    auto grid = printtest::makeGrid({{QStringLiteral("商品名称"), 2000}, {QStringLiteral("单价"), 1000, 1}},
                                    {{QStringLiteral("矿泉水"), QStringLiteral("1.50")},
                                     {QStringLiteral("Green tea"), QStringLiteral("3.00")}});
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    PrintJob job(Features::program());
    printToPdf(job, pdf);
    job.PrintHeadline = QStringLiteral("商品资料明细表");
    testsupport::MessageRecorder messages;
    QVERIFY(GridPrintClass(job).PrintPage(grid.get(), false, QStringLiteral("ListView"), QStringLiteral("张三")));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(job.CurrentPreviewPage, 1);
    QCOMPARE(job.PrintCreationDate, QDate::currentDate());

    const QString text = testsupport::pdfText(pdf);
    for (const QString &expected : {QStringLiteral("第1页 共1页"), QStringLiteral("商品资料明细表"), QStringLiteral("商品名称"),
                                    QStringLiteral("单价"), QStringLiteral("矿泉水"), QStringLiteral("1.50"),
                                    QStringLiteral("Green tea"), QStringLiteral("3.00"), QStringLiteral("[张三]")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
    // contains() says nothing about order, so the first row is checked to come before the second.
    QVERIFY(text.indexOf(QStringLiteral("矿泉水")) < text.indexOf(QStringLiteral("Green tea")));
}

// The same job and printer run twice, first into a folder that does not exist, then to a good
// path. The first run must fail at its start, with the path in the message, and leave nothing
// active that would spoil the second.
void PrintEntryTest::failedRunLeavesNoDocumentBehind()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(3);
    PrintJob job(Features::program());
    testsupport::MessageRecorder messages;

    printToPdf(job, QStringLiteral("/nonexistent-folder/list.pdf"));
    QVERIFY(!GridPrintClass(job).PrintPage(grid.get(), false, QStringLiteral("ListView")));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("无法开始打印：/nonexistent-folder/list.pdf"));
    QCOMPARE(messages.last().title, QStringLiteral("错误"));

    // The next print on the same printer is whole.
    QTemporaryDir out;
    printToPdf(job, out.filePath(QStringLiteral("next.pdf")));
    QVERIFY(GridPrintClass(job).PrintPage(grid.get(), false, QStringLiteral("ListView")));
    // Still the one message of the failed run: the second added none.
    QCOMPARE(messages.count(), 1);
    QVERIFY(testsupport::pdfText(out.filePath(QStringLiteral("next.pdf"))).contains(QStringLiteral("序号")));
}

// Calls PrintGridPages with a surface of its own instead of the job's printer, because a
// RecordingSurface can be told at which drawing to fail. PrintPage is not involved, so prepare()
// has to set the job up first.
void PrintEntryTest::deviceFailureAbortsTheRun()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(100);
    PrintJob job(Features::program());
    printtest::prepare(job, *grid);
    platform::printer::RecordingSurface paper;
    // Late enough that a page is already finished, so the abort has to drop the whole document and
    // not just the current page.
    paper.failAtDrawing(150);  // on page 2
    testsupport::MessageRecorder messages;
    QVERIFY(!tillora::PrintGridPages(job, paper, 1, 0));
    // Aborted once and never ended: ending the document would hand the finished pages to the
    // printer as if the run were complete.
    QCOMPARE(paper.abortedDocuments(), 1);
    QCOMPARE(paper.endedDocuments(), 0);
    QCOMPARE(messages.count(), 1);
    // The number is that of the failing drawing: the device's own error text reaches the user.
    QCOMPARE(messages.last().text, QStringLiteral("打印机出错（第 150 次绘制）。"));
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
}

// A run refused for want of a printer must not leave the QPrinter active, since Qt ignores set-up
// calls on an active printer and only warns. The second half sets the same printer up again and
// prints.
void PrintEntryTest::noPrinterLeavesThePrinterUsable()
{
    printtest::ProgramFolder folder;
    auto grid = printtest::numberedGrid(3);
    PrintJob job(Features::program());
    testsupport::MessageRecorder messages;
    // Qt's stand-in where there is no printer: a PDF printer without a file.
    job.CurrentPrinter().setOutputFileName(QString());
    // Must follow the clearing of the file name: QPrinter goes back to its native format when the
    // name is set empty, which would undo the PDF format.
    job.CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    // Turns Qt's warning into a test failure. It is set before the refused run, so it covers that
    // run and every set-up call after it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("while printer is active")));
    QVERIFY(!GridPrintClass(job).PrintPage(grid.get(), false, QStringLiteral("ListView")));
    QCOMPARE(messages.last().text, QStringLiteral("没有可用的打印机。"));

    // The printer takes its next set-up and prints.
    QTemporaryDir out;
    printToPdf(job, out.filePath(QStringLiteral("next.pdf")));
    // One of the setters that warn while the printer is active, so this line fails the test if the
    // refused run did not finish with the printer.
    job.CurrentPrinter().setCopyCount(2);
    QVERIFY(GridPrintClass(job).PrintPage(grid.get(), false, QStringLiteral("ListView")));
    QCOMPARE(messages.count(), 1);
    QVERIFY(testsupport::pdfText(out.filePath(QStringLiteral("next.pdf"))).contains(QStringLiteral("序号")));
}

// The job that tillora::printJob() hands out must have page sums, grand totals and voucher all
// switched on.
void PrintEntryTest::eachBuildHasItsJob()
{
    const Features program = tillora::printJob().features;
    QVERIFY(program.pageSums && program.grandTotals && program.voucher);
}

// A column's width exists twice, in twips as the program gave it and in pixels as Qt shows it, at
// 15 twips to the pixel. The twips must survive the rounding: 1234.5 / 15 = 82.3 shows as 82
// pixels, and reading that back would give only 1230.
void PrintEntryTest::listViewWidthsInTwips()
{
    ListView list;
    QCOMPARE(list.addColumnHeader(QStringLiteral("序号"), 1234.5), 0);
    QCOMPARE(list.addColumnHeader(QStringLiteral("金额"), 0, ListView::lvwColumnRight), 1);
    QCOMPARE(list.columnHeaderWidth(0), 1234.5);  // kept as given
    QCOMPARE(list.columnWidth(0), 82);            // 1234.5 / 15 pixels
    // A width of 0 is a real value, a column not to be drawn, and must not be replaced by a
    // default.
    QCOMPARE(list.columnHeaderWidth(1), 0.0);
    list.setColumnWidth(0, 100);                  // the user drags the column
    // After a drag the pixels count: 100 × 15 = 1500 replaces the 1234.5 kept until then.
    QCOMPARE(list.columnHeaderWidth(0), 1500.0);

    // The first text goes into column 0 and the list fills the columns from 1 on, so 9.50 is found
    // at (0, 1).
    list.addListItem(QStringLiteral("1"), {QStringLiteral("9.50")});
    QCOMPARE(list.listItemCount(), 1);
    QCOMPARE(list.cellText(0, 1), QStringLiteral("9.50"));
    // There is no row 5; asking for it gives an empty text.
    QCOMPARE(list.cellText(5, 1), QString());
    // The item takes its alignment from the column header, though addListItem was not told of any.
    QVERIFY(list.topLevelItem(0)->textAlignment(1) & Qt::AlignRight);
    QCOMPARE(platform::ui::controlTypeName(&list), QStringLiteral("ListView"));
}

QTEST_MAIN(PrintEntryTest)
#include "test_print_entry.moc"
