// Printing as it reaches paper: the print dialog's choice read back from the CUPS queue or the
// PDF file it named, paper sizes to the twip, and a printed page laid over its preview.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/printer/page_image_surface.h"
#include "platform/printer/qprinter_surface.h"
#include "print/grid_print.h"
#include "common/program_folder.h"
#include "print/preview_window.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/write_limit.h"

using platform::ui::PrintDialogRequest;
using testsupport::CupsQueue;
using tillora::Features;
using tillora::PagrVisual;
using tillora::PrintJob;

namespace {

// A preview page that keeps where each text went.
class PlacingPageSurface : public platform::printer::PageImageSurface {
public:
    struct Placed {
        QString text;
        QPointF at;
    };
    // In drawing order, positions in twips. The overlay test walks this list and also compares its
    // order.
    QList<Placed> placed;
    // Notes the text and then passes it on, so the page image is still drawn as in a real preview.
    void drawText(double x, double y, const QString &text) override
    {
        placed.append({text, {x, y}});
        PageImageSurface::drawText(x, y, text);
    }
};

// A small price list under its title, with the page number right-aligned in the bottom band.
struct PriceList {
    // The folder's page set lines must exist before the pages are counted, and the headline must
    // be in the job by then, so prepare comes after both. Two rows make one page.
    PriceList()
        : folder({QStringLiteral("PageTop.Text=第&Page页共&PageCount页"), QStringLiteral("PageTop.Align=0"),
                  QStringLiteral("PageBottom.Text=第&Page页"), QStringLiteral("PageBottom.Align=1")}),
          grid(printtest::makeGrid({{QStringLiteral("商品名称"), 2000}, {QStringLiteral("单价"), 1000, 1}},
                                   {{QStringLiteral("矿泉水"), QStringLiteral("1.50")},
                                    {QStringLiteral("GreenTea"), QStringLiteral("3.00")}}))
    {
        job.PrintHeadline = QStringLiteral("商品资料明细表");
        printtest::prepare(job, *grid);
        // Set by hand because the overlay test draws and prints this job without opening a
        // PagrVisual.
        job.CurrentPreviewPage = 1;
        job.PrintCreationDate = QDate::currentDate();
    }
    // The texts in the order they are drawn: top band, title, captions, rows, bottom band. &Page
    // and &PageCount appear already filled in, so 第&Page页共&PageCount页 reads 第1页共1页.
    static QStringList texts()
    {
        return {QStringLiteral("第1页共1页"), QStringLiteral("商品资料明细表"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                QStringLiteral("矿泉水"), QStringLiteral("1.50"), QStringLiteral("GreenTea"), QStringLiteral("3.00"),
                QStringLiteral("第1页")};
    }
    printtest::ProgramFolder folder;
    std::unique_ptr<platform::ui::ListView> grid;
    PrintJob job{Features::program()};
};

// Stops at the first text that is missing. A failing QVERIFY2 returns from this helper and not
// from its caller, which runs on with the failure recorded.
void verifyTexts(const QString &printed)
{
    for (const QString &expected : PriceList::texts())
        QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + printed));
}

// Not a real PDF, merely bytes that are easy to recognise: a file that still holds exactly these
// has not been written to.
const QByteArray kOldPdf("printed before");

// Directs printer to the tests' CUPS queue; the job's file arrives under title.
void toQueue(QPrinter &printer, const QString &title)
{
    // A negative index means that there is no test queue to print to.
    QVERIFY(CupsQueue::index() >= 0);
    QVERIFY(platform::printer::selectPrinter(printer, CupsQueue::index()));
    // The document name is what waitForJob later looks for, so it has to be set before printing
    // starts.
    printer.setDocName(title);
}

QString pdfIn(const QString &folder) { return QDir(folder).filePath(QStringLiteral("商品清单.pdf")); }

// The price list printed to a PDF file of the folder on a disk that fills after 2000 bytes:
// Qt's writer would go on as if every byte had been written.
testsupport::Scenarios scenarios()
{
    // Run by name in a child process, because the size limit would otherwise hold for the tests
    // that follow as well.
    return {{QStringLiteral("PDF on a full disk"), [] {
                 // Taken first, since PriceList brings a ProgramFolder of its own.
                 const QString file = pdfIn(common::programFolder());
                 PriceList list;
                 printtest::PrintDialogAnswer dialog([&](PrintDialogRequest r) -> std::optional<PrintDialogRequest> {
                     r.destination = PrintDialogRequest::PdfFile;
                     r.fileName = file;
                     return r;
                 });
                 PagrVisual w(list.job);
                 // Set as the last step before printing, so that the files written while list and
                 // window are set up are not cut off by it.
                 testsupport::limitFileSize(2000);
                 w.findChild<QAction *>(QStringLiteral("PrintSetup"))->trigger();
             }}};
}

} // namespace

class PrintDestinationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogChoiceGoesWhereChosen_data();
    void dialogChoiceGoesWhereChosen();
    void realDialogOpensOnTheLastChoice_data();
    void realDialogOpensOnTheLastChoice();
    void exactPaperSizes_data();
    void exactPaperSizes();
    void printedPageLiesOverThePreview_data();
    void printedPageLiesOverThePreview();
    void pdfOnAFullDiskLeavesTheOldFile();
};

// Prints over an existing file on a disk that fills up. The new PDF has to be given up as a whole:
// the old bytes stay, no partial file is left beside them, and the user sees one box naming the
// file.
void PrintDestinationsTest::pdfOnAFullDiskLeavesTheOldFile()
{
    QTemporaryDir folder;
    const QString file = pdfIn(folder.path());
    {
        // The inner block closes the file, so its bytes are on disk before the child starts.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kOldPdf) == kOldPdf.size());
    }
    // The name has to equal the one in scenarios(), and the folder is where the child looks for
    // the PDF.
    const testsupport::ChildReport report = testsupport::runChild(QStringLiteral("PDF on a full disk"), folder.path());
    QVERIFY2(report.exitCode == 0, qPrintable(report.errors));
    QCOMPARE(testsupport::fileBytes(file), kOldPdf);
    // The one entry must be the old file, which rules out a leftover temporary file as well.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    QCOMPARE(report.boxes.size(), 1);
    QCOMPARE(report.boxes[0].text, QStringLiteral("无法写入文件 %1，磁盘可能已满；原有的文件没有改动。").arg(file));
    QCOMPARE(report.boxes[0].style, 16);
}

// Each row is a run of dialogs on one window, because the choices influence one another: a printer
// that was set to a file has to come back to the queue, and a cancelled dialog may not change
// where the next one starts.
void PrintDestinationsTest::dialogChoiceGoesWhereChosen_data()
{
    QTest::addColumn<QStringList>("choices");  // one print dialog each, in turn
    QTest::newRow("printer") << QStringList{"printer"};
    QTest::newRow("PDF file") << QStringList{"file"};
    QTest::newRow("cancelled") << QStringList{"cancelled"};
    QTest::newRow("file, then printer") << QStringList{"file", "printer"};
    QTest::newRow("printer, file, printer") << QStringList{"printer", "file", "printer"};
    QTest::newRow("file, printer, cancelled, file") << QStringList{"file", "printer", "cancelled", "file"};
}

// Every step checks both places: the chosen one received the whole list, and the other one
// received nothing.
void PrintDestinationsTest::dialogChoiceGoesWhereChosen()
{
    QFETCH(QStringList, choices);
    // Rows without a printer step still run on a machine that has no CUPS queue.
    if (choices.contains(QStringLiteral("printer")))
        SKIP_WITHOUT_CUPS();
    PriceList list;
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("商品清单.pdf"));
    QString choice;
    // One answer serves all steps, reading choice as it stands when the dialog opens. The return
    // type is written out because the function returns either nullopt or a request, which cannot
    // be deduced to one type.
    printtest::PrintDialogAnswer dialog([&](PrintDialogRequest r) -> std::optional<PrintDialogRequest> {
        if (choice == QLatin1String("cancelled"))
            return std::nullopt;
        if (choice == QLatin1String("printer")) {
            r.destination = PrintDialogRequest::Printer;
            r.printerIndex = CupsQueue::index();
        } else {
            r.destination = PrintDialogRequest::PdfFile;
            r.fileName = file;
        }
        return r;
    });
    testsupport::MessageRecorder messages;
    PagrVisual w(list.job);
    QString lastChosen;
    for (int step = 0; step < choices.size(); ++step) {
        choice = choices[step];
        // A new title for each step keeps a job of an earlier step from being taken for this one.
        const QString title = CupsQueue::uniqueTitle(QStringLiteral("dialog_") + choice);
        list.job.CurrentPrinter().setDocName(title);
        const bool fileBefore = QFile::exists(file);
        w.findChild<QAction *>(QStringLiteral("PrintSetup"))->trigger();
        QCOMPARE(messages.count(), 0);
        // The dialog offers what was chosen last, and the file once one was chosen.
        const PrintDialogRequest offered = dialog.requests.at(step);
        // Nothing was chosen before the first step, so there is nothing to compare. In "file,
        // printer, cancelled, file" the last dialog must offer the printer, since the cancelled
        // step does not count.
        if (!lastChosen.isEmpty())
            QCOMPARE(offered.destination, lastChosen == QLatin1String("file") ? PrintDialogRequest::PdfFile
                                                                              : PrintDialogRequest::Printer);
        // The file name is remembered on its own: it is still offered after a later print went to
        // the printer.
        if (choices.mid(0, step).contains(QStringLiteral("file")))
            QCOMPARE(offered.fileName, file);

        if (choice == QLatin1String("file")) {
            verifyTexts(testsupport::pdfText(file));
            QVERIFY(!CupsQueue::arrived(title));
        } else {
            if (choice == QLatin1String("printer")) {
                const QString arrived = CupsQueue::waitForJob(title);
                QVERIFY2(!arrived.isEmpty(), qPrintable(title));
                verifyTexts(testsupport::pdfText(arrived));
            } else {
                QVERIFY(!CupsQueue::arrived(title));
            }
            // A print to the queue, or none at all, neither creates the file nor removes it.
            QCOMPARE(QFile::exists(file), fileBefore);
            if (fileBefore)
                QCOMPARE(testsupport::fileBytes(file), kOldPdf);
        }
        // What a file holds once its print is over: a later print that is not to it leaves it so.
        if (QFile::exists(file)) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kOldPdf) == kOldPdf.size());
        }
        // A cancelled dialog leaves lastChosen alone, as it leaves the window's destination alone.
        if (choice != QLatin1String("cancelled"))
            lastChosen = choice;
    }
}

void PrintDestinationsTest::realDialogOpensOnTheLastChoice_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("a file") << true;
    QTest::newRow("the printer") << false;
}

// Qt's own dialog, taken as it opens: a plain 打印 sends the pages where they went last.
void PrintDestinationsTest::realDialogOpensOnTheLastChoice()
{
    QFETCH(bool, toFile);
    // Both rows need the queue, because the request names its index also when a file is chosen.
    SKIP_WITHOUT_CUPS();
    QTemporaryDir out;
    PrintDialogRequest request;
    // Index and file name are filled in for both rows, so the destination alone decides what the
    // dialog shows.
    request.destination = toFile ? PrintDialogRequest::PdfFile : PrintDialogRequest::Printer;
    request.printerIndex = CupsQueue::index();
    request.fileName = out.filePath(QStringLiteral("库存.pdf"));
    QString shown, fileShown;
    // Queued from the dialog's first event, so after what the dialog queues as it opens.
    QTimer::singleShot(0, this, [&] {
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Looked up by the object names inside Qt's dialog. A missing widget gives an empty
            // string, so the comparison below fails instead of the program.
            auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            shown = list ? list->currentText() : QString();
            fileShown = file ? file->text() : QString();
            // Accepting without touching anything is the plain 打印 of a user, and it lets
            // printDialog return.
            dialog->accept();
        });
    });
    const std::optional<PrintDialogRequest> chosen = platform::ui::printDialog(request);
    QVERIFY(chosen);
    // The expected entry goes through QPrintDialog's own translation, so the check holds in
    // whatever language is loaded.
    QCOMPARE(shown, toFile ? QPrintDialog::tr("Print to File (PDF)") : CupsQueue::name());
    QCOMPARE(chosen->destination, request.destination);
    if (toFile) {
        QCOMPARE(fileShown, request.fileName);
        QCOMPARE(chosen->fileName, request.fileName);
    } else {
        QCOMPARE(chosen->printerIndex, CupsQueue::index());
    }
}

void PrintDestinationsTest::exactPaperSizes_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("width");   // the page set's paper, upright
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("code");       // PaperSize
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("pageHeight");
    QTest::addColumn<QSizeF>("points");  // the PDF keeps whole points
    QTest::newRow("A4 landscape") << 2 << 11907.0 << 16840.0 << 255 << 16840.0 << 11907.0 << QSizeF(842, 595);
    QTest::newRow("A4 portrait") << 1 << 11907.0 << 16840.0 << 255 << 11907.0 << 16840.0 << QSizeF(595, 842);
    // The code must lead to the same page as the explicit A4 size, turned to landscape as well.
    QTest::newRow("A4 by its code") << 2 << 11907.0 << 16840.0 << 9 << 16840.0 << 11907.0 << QSizeF(842, 595);
    QTest::newRow("B5 by its size") << 1 << 9978.0 << 14173.0 << 255 << 9978.0 << 14173.0 << QSizeF(499, 709);
    // The code names B5 of 182 × 257 mm, whatever the page set's size.
    QTest::newRow("B5 by its code") << 1 << 11907.0 << 16840.0 << 13 << 10318.11 << 14570.08 << QSizeF(516, 729);
    QTest::newRow("receipt") << 1 << 3231.0 << 5000.0 << 255 << 3231.0 << 5000.0 << QSizeF(162, 250);
}

void PrintDestinationsTest::exactPaperSizes()
{
    QFETCH(int, orientation);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, code);
    QFETCH(double, pageWidth);
    QFETCH(double, pageHeight);
    QFETCH(QSizeF, points);
    QTemporaryDir out;
    const QString title = CupsQueue::uniqueTitle(QStringLiteral("paper"));
    // The file comes first and needs no queue. Without one the loop ends here instead of skipping
    // the test, so the file half still counts.
    for (const bool queue : {false, true}) {
        if (queue && !CupsQueue::named())
            break;
        QPrinter printer(QPrinter::HighResolution);
        const QString file = out.filePath(QStringLiteral("paper.pdf"));
        if (queue)
            toQueue(printer, title);
        else
            QVERIFY(platform::printer::selectPdfFile(printer, file));
        platform::printer::QPrinterSurface paper(printer);
        paper.setOrientation(orientation);
        // setPaperSize takes the sides as the page lies, so landscape hands over the upright
        // height as the width.
        if (orientation == 1)
            paper.setPaperSize(width, height);
        else
            paper.setPaperSize(height, width);
        // Set after the explicit size, which it must override: "B5 by its code" starts from A4
        // measures and has to end at 10318.11 × 14570.08.
        if (code != 255)
            paper.setPaperSizeCode(code);
        QCOMPARE(paper.pageWidth(), pageWidth);
        QCOMPARE(paper.pageHeight(), pageHeight);

        // A text 1000 twips in from the right edge and 600 up from the bottom edge.
        paper.setFont({});
        paper.drawText(pageWidth - 1000, pageHeight - 600, QStringLiteral("右下角"));
        // Ends the document so that the file is complete, or the job is sent, before it is read
        // back.
        paper.endDocument();
        const QString printed = queue ? CupsQueue::waitForJob(title) : file;
        QVERIFY2(!printed.isEmpty(), qPrintable(title));
        const QSizeF size = testsupport::pdfPageSize(printed);
        // The file must have the exact whole points; a page that went through the queue may be one
        // point off.
        QVERIFY2(qAbs(size.width() - points.width()) <= (queue ? 1 : 0) && qAbs(size.height() - points.height()) <= (queue ? 1 : 0),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QList<testsupport::PdfWord> words = testsupport::pdfWords(printed);
        QCOMPARE(words.size(), 1);
        QCOMPARE(words.first().text, QStringLiteral("右下角"));
        // PDF positions are in points, so they are multiplied by 20 to compare in twips. The 10
        // allowed is half a point.
        QVERIFY2(qAbs(words.first().box.left() * 20 - (pageWidth - 1000)) <= 10,
                 qPrintable(QString::number(words.first().box.left() * 20)));
    }
}

void PrintDestinationsTest::printedPageLiesOverThePreview_data()
{
    QTest::addColumn<bool>("queue");
    QTest::newRow("PDF file") << false;
    QTest::newRow("CUPS queue") << true;
}

void PrintDestinationsTest::printedPageLiesOverThePreview()
{
    QFETCH(bool, queue);
    if (queue)
        SKIP_WITHOUT_CUPS();
    PriceList list;
    PlacingPageSurface preview;
    tillora::PreviewPage window;
    // The surface gets the page's size in twips, as it lies, before anything is drawn on it.
    preview.resize(list.job.PageSettings.pageWidth(), list.job.PageSettings.pageHeight());
    QVERIFY(tillora::ShowPreviewPage(list.job, preview, window, 1, 1));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("page.pdf"));
    const QString title = CupsQueue::uniqueTitle(QStringLiteral("overlay"));
    if (queue)
        toQueue(list.job.CurrentPrinter(), title);
    else
        QVERIFY(platform::printer::selectPdfFile(list.job.CurrentPrinter(), file));
    QVERIFY(tillora::PrintGridPages(list.job, 1, 1));
    const QString printed = queue ? CupsQueue::waitForJob(title) : file;
    QVERIFY2(!printed.isEmpty(), qPrintable(title));

    // Every text of the preview stands on paper where the preview shows it, to a point across
    // (the bottom band right-aligned on the exact page width included) and within the
    // difference of the two fonts' ascents up and down.
    QList<testsupport::PdfWord> words = testsupport::pdfWords(printed);
    QStringList placedTexts;
    for (const PlacingPageSurface::Placed &p : preview.placed) {
        placedTexts << p.text;
        const auto word = std::find_if(words.begin(), words.end(),
                                       [&](const testsupport::PdfWord &w) { return w.text == p.text; });
        QVERIFY2(word != words.end(), qPrintable(p.text));
        const QPointF onPaper = word->box.topLeft() * 20;
        // Both sides are in twips here, so 20 is one point across and 40 two points up or down.
        QVERIFY2(qAbs(onPaper.x() - p.at.x()) <= 20 && qAbs(onPaper.y() - p.at.y()) <= 40,
                 qPrintable(QStringLiteral("%1: preview %2, %3; paper %4, %5")
                                .arg(p.text)
                                .arg(p.at.x())
                                .arg(p.at.y())
                                .arg(onPaper.x())
                                .arg(onPaper.y())));
        words.erase(word);
    }
    // Guards the loop above, which would pass with nothing recorded: all nine texts must have been
    // placed, in drawing order.
    QCOMPARE(placedTexts, PriceList::texts());
}

// Takes the scenarios along with the test class, so that runChild can have one of them carried out
// by its name.
TILLORA_TEST_MAIN_WITH_CHILDREN(PrintDestinationsTest, scenarios)
#include "test_print_destinations.moc"
