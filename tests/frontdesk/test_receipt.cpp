// The receipt and the cash-drawer ticket as drawn on the receipt printer: exact drawing lists on
// the recording surface, and one real PDF.
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "frontdesk/library_state.h"
#include "frontdesk/receipt.h"
#include "platform/printer/page_image_surface.h"
#include "platform/printer/qprinter_surface.h"
#include "platform/printer/recording_surface.h"
#include "tests/support/printed_pdf.h"

using namespace tilvex;
using platform::printer::RecordingSurface;
using platform::printer::SurfaceError;

namespace {

Receipt cashReceipt()
{
    Receipt r;
    r.businessName = QStringLiteral("东街便利小店");
    r.number = QStringLiteral("2014351234");
    r.date = QStringLiteral("2014-3-5");
    r.operatorName = QStringLiteral("张三");
    r.lines = {{QStringLiteral("可乐"), QStringLiteral("3.2"), QStringLiteral("1.5")},
               {QStringLiteral("雪碧"), QStringLiteral("0.5"), QStringLiteral("1.5")}};
    r.listTotal = QStringLiteral("5.55");
    r.discount = QStringLiteral("0.55");
    r.due = QStringLiteral("5.00");
    r.tendered = QStringLiteral("10");
    r.change = QStringLiteral("5.00");
    r.paymentMethod = QStringLiteral("现金");
    r.greeting = QStringLiteral("欢迎光临，谢谢惠顾！");
    return r;
}

// Prints through printSlip onto one recording surface.
struct Printer {
    LibraryState state;
    RecordingSurface paper;
    Printer()
    {
        // Index 0 yields the recording surface and any other index yields null, which stands for a
        // printer that does not exist. The lambda holds this object's address, so a Printer must
        // stay where it was built; a copy would still draw on the first one's paper.
        state.ReceiptSurface = [this](int index) { return index == 0 ? &paper : nullptr; };
    }
    // The index is text, as it comes from the settings, so tests can also pass one that is no
    // number.
    void print(const Receipt &receipt, const QString &index = QStringLiteral("0"))
    {
        printSlip(state, index, [&](ReceiptPen &pen) { drawReceipt(pen, receipt); });
    }
};

// The dark runs along the darkest pixel row within two pixels of y: one for a solid line, one a
// dot for a dotted one.
int darkRuns(const QImage &image, int y)
{
    int best = -1;
    int bestDark = 0;
    // Looks two rows to either side because rounding twips to pixels can put the line a row off.
    // The range is cut to the image: y = 1 scans rows 0 to 3, and a y well below the image scans
    // nothing and ends in 0.
    for (int row = std::max(0, y - 2); row <= std::min(image.height() - 1, y + 2); ++row) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, row)) < 128;
        // Strictly greater, so the first of equally dark rows wins and best stays -1 when no row
        // has a dark pixel.
        if (dark > bestDark) {
            best = row;
            bestDark = dark;
        }
    }
    // A blank band counts as no line at all, which callers can tell from the 1 that a solid line
    // gives.
    if (best < 0)
        return 0;
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, best)) < 128;
        // Adds one at the step from light to dark and nothing within a run: dark, dark, light,
        // dark counts 2.
        runs += dark && !inRun;
        inRun = dark;
    }
    return runs;
}

} // namespace

// Compares what the receipt and ticket drawing put on a surface with lists worked out by hand. The
// exact tests go through printSlip onto a RecordingSurface, which logs drawing, paper setup and
// the end or abort of a document separately, so each can be checked alone. The dotted-line and PDF
// tests use real surfaces, because a recorded "style dotted" does not show how the line comes out.
// Positions are in twips, 1440 to the inch, and the paper is 3231 wide.
class TestReceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cashReceiptLayout()
    {
        Printer printer;
        printer.print(cashReceipt());
        // The rows follow from fixed steps. The four columns are 746 apart (0, 746, 1492, 2238). A
        // basket line takes 500: the name at 2100, its figures at 2300, the next name at 2600, so
        // two lines put the separator at 3100. The rows below it are 300 apart. An amount shows
        // two blanks before it in the log, one from the log's own format and one that
        // printedNumber keeps for the sign.
        const QStringList expected = {
            QStringLiteral("font  11"), QStringLiteral("text 835 300 东街便利小店"),
            QStringLiteral("width 1"), QStringLiteral("style dotted"),
            QStringLiteral("line 0 800 3231 800"), QStringLiteral("line 0 900 3231 900"),
            QStringLiteral("font  10"),
            QStringLiteral("text 10 1000 流水单号："), QStringLiteral("text 1120 1000 2014351234"),
            QStringLiteral("text 10 1250 营业日期："), QStringLiteral("text 1120 1250 2014-3-5"),
            QStringLiteral("text 10 1500 操作员："), QStringLiteral("text 900 1500 张三"),
            QStringLiteral("text 0 1750 品名"), QStringLiteral("text 746 1750 单价"),
            QStringLiteral("text 1492 1750 数量"), QStringLiteral("text 2238 1750 金额"),
            QStringLiteral("line 0 2000 3231 2000"),
            // Each basket line: the name on a line of its own, then price, quantity and the
            // amount before the discount, printed as a number.
            QStringLiteral("font  10"), QStringLiteral("text 0 2100 可乐"), QStringLiteral("text 746 2300 3.2"),
            QStringLiteral("text 1492 2300 1.5"), QStringLiteral("text 2238 2300  4.8 "),
            QStringLiteral("font  10"), QStringLiteral("text 0 2600 雪碧"), QStringLiteral("text 746 2800 0.5"),
            QStringLiteral("text 1492 2800 1.5"), QStringLiteral("text 2238 2800  0.75 "),
            QStringLiteral("line 0 3100 3231 3100"),
            QStringLiteral("text 0 3200 合计："), QStringLiteral("text 550 3200 3 件"), QStringLiteral("text 1700 3200 5.55 元"),
            QStringLiteral("text 0 3500 打折："), QStringLiteral("text 540 3500 0.55元"),
            QStringLiteral("text 1350 3500 应收："), QStringLiteral("text 1850 3500 5.00元"),
            QStringLiteral("text 0 3800 实收："), QStringLiteral("text 540 3800 10元"),
            QStringLiteral("text 1350 3800 找零："), QStringLiteral("text 1850 3800 5.00元"),
            QStringLiteral("text 0 4100 支付方式："), QStringLiteral("text 1000 4100 现金"),
            QStringLiteral("line 0 4400 3231 4400"),
            // No member block: the greeting 100 twips below the line under the payment row.
            QStringLiteral("font  10"), QStringLiteral("text 315 4500 欢迎光临，谢谢惠顾！"),
        };
        QCOMPARE(printer.paper.lines(), expected);
        // The height follows the content: 500 below the greeting at 4500. With the member block
        // the greeting moves to 6500 and the paper to 7000.
        QCOMPARE(printer.paper.setupLog(), QStringList({QStringLiteral("paper 3231 5000")}));
        QCOMPARE(printer.paper.endedDocuments(), 1);
    }

    void memberBlock()
    {
        Receipt receipt = cashReceipt();
        receipt.paymentMethod = QStringLiteral("会员卡");
        // These texts are drawn unchanged, so the amounts bring their own 元 while the two points
        // figures have no unit.
        receipt.member = ReceiptMember{QStringLiteral("0002014123112345"), QStringLiteral("5"), QStringLiteral("17"),
                                       QStringLiteral("5.00元"), QStringLiteral("0元"), QStringLiteral("15元")};
        Printer printer;
        printer.print(receipt);
        const QStringList lines = printer.paper.lines();
        // Starts after the separator under the payment row, since everything above it is covered
        // by the cash layout. Were that separator missing, indexOf would give -1 and the
        // comparison would start at the top of the list and fail, not pass by accident.
        const qsizetype from = lines.indexOf(QStringLiteral("line 0 4400 3231 4400")) + 1;
        // Six rows of label and value, 300 apart from 4500 to 6000, then a double line and the
        // greeting 100 below it. The font is set again before each text here, unlike in the totals
        // rows, and the exact list pins that too.
        QCOMPARE(lines.mid(from), QStringList({
            QStringLiteral("font  10"), QStringLiteral("text 0 4500 会员卡号："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 4500 0002014123112345"),
            QStringLiteral("font  10"), QStringLiteral("text 0 4800 本次积分："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 4800 5"),
            QStringLiteral("font  10"), QStringLiteral("text 0 5100 可用积分："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 5100 17"),
            QStringLiteral("font  10"), QStringLiteral("text 0 5400 卡消费："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 5400 5.00元"),
            QStringLiteral("font  10"), QStringLiteral("text 0 5700 现金消费："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 5700 0元"),
            QStringLiteral("font  10"), QStringLiteral("text 0 6000 卡余额："),
            QStringLiteral("font  10"), QStringLiteral("text 1500 6000 15元"),
            QStringLiteral("line 0 6300 3231 6300"), QStringLiteral("line 0 6400 3231 6400"),
            QStringLiteral("font  10"), QStringLiteral("text 315 6500 欢迎光临，谢谢惠顾！"),
        }));
        QCOMPARE(printer.paper.setupLog(), QStringList({QStringLiteral("paper 3231 7000")}));
    }

    void centredTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        // The expected positions fit 1615 - 130 x length: 6 characters give 1615 - 780 = 835, 2
        // give 1355 and none gives 1615. Latin letters count as wide as Chinese characters.
        QTest::newRow("6 characters") << QStringLiteral("东街便利小店") << 835.0;
        QTest::newRow("13 characters start left of the paper") << QStringLiteral("一二三四五六七八九十一二三") << -75.0;
        QTest::newRow("odd count: a half twip") << QStringLiteral("ab") << 1355.0;
        QTest::newRow("empty") << QString() << 1615.0;
    }
    void centredTexts()
    {
        QFETCH(QString, text);
        // QTEST compares with the column named "x" of the current row, so x needs no fetch of its
        // own.
        QTEST(ReceiptPen::centred(text), "x");
    }

    void numbersAndUnits()
    {
        // A number is followed by a blank and has a place in front for its sign: a blank for 4.8,
        // the minus itself for -2.
        QCOMPARE(printedNumber(4.8), QStringLiteral(" 4.8 "));
        QCOMPARE(printedNumber(-2), QStringLiteral("-2 "));
        // The sum is slightly above 0.3 in binary, and the printed form must not show that tail.
        QCOMPARE(printedNumber(0.1 + 0.2), QStringLiteral(" 0.3 "));
        // A text that already ends in the unit stays as it is; a bare figure gets a blank and the
        // unit.
        QCOMPARE(amountWithUnit(QStringLiteral("30.50元")), QStringLiteral("30.50元"));
        QCOMPARE(amountWithUnit(QStringLiteral("12")), QStringLiteral("12 元"));
        QCOMPARE(receiptPrinterIndex(QStringLiteral(" 2 ")), std::optional<int>(2));
        QCOMPARE(receiptPrinterIndex(QStringLiteral("1.5")), std::optional<int>(2));  // halves to even
        // An empty setting gives no index at all, so it cannot be taken for printer 0. A number as
        // large as 40000 is refused in the same way.
        QCOMPARE(receiptPrinterIndex(QString()), std::nullopt);
        QCOMPARE(receiptPrinterIndex(QStringLiteral("40000")), std::nullopt);
    }

    void cashDrawerTicket()
    {
        Printer printer;
        printSlip(printer.state, QStringLiteral("0"),
                  [](ReceiptPen &pen) { drawCashDrawerTicket(pen, QDateTime(QDate(2014, 1, 5), QTime(8, 7, 9))); });
        // The date has no leading zeros (2014-1-5) while the time is padded to two digits
        // (08:07:09). The sample has one-digit parts throughout so that both forms show.
        QCOMPARE(printer.paper.lines(), QStringList({QStringLiteral("width 1"), QStringLiteral("style dotted"),
                                                     QStringLiteral("line 0 100 3231 100"),
                                                     QStringLiteral("font  10"),
                                                     QStringLiteral("text 10 200 2014-1-5 08:07:09 开钱箱 "),
                                                     QStringLiteral("line 0 500 3231 500")}));
        QCOMPARE(printer.paper.setupLog(), QStringList({QStringLiteral("paper 3231 800")}));
    }

    // The drawer ticket's lines at 100 and 500 twips come out dotted on paper and on screen, with
    // a dot every 45 twips (one screen pixel on, two off).
    void separatorLinesAreDotted_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("PDF at 192 dpi") << true;
        QTest::newRow("page image") << false;
    }
    void separatorLinesAreDotted()
    {
        QFETCH(bool, pdf);
        // One drawing function serves both branches, so a difference in the result can come only
        // from the surface.
        const auto ticket = [](ReceiptPen &pen) { drawCashDrawerTicket(pen, QDateTime(QDate(2014, 1, 5), QTime(8, 7, 9))); };
        QImage image;
        // Starts with the screen scale for the page image; the PDF branch replaces it with that of
        // its own resolution.
        double twipsPerPixel = platform::printer::ScreenTwipsPerPixel;
        if (pdf) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("ticket.pdf"));
            QPrinter printer(QPrinter::HighResolution);
            QVERIFY(platform::printer::selectPdfFile(printer, file));
            platform::printer::QPrinterSurface surface(printer);
            LibraryState state;
            state.ReceiptSurface = [&](int) { return &surface; };
            printSlip(state, QStringLiteral("0"), ticket);
            // Must be read inside this block: the temporary directory and the PDF in it are
            // deleted when dir goes out of scope, while the image stays in memory.
            image = testsupport::pdfPageImage(file, 192);
            // 1440 twips over 192 pixels to the inch is 7.5 twips a pixel, so the line at 100
            // twips is looked for at row 13 and the one at 500 at row 67.
            twipsPerPixel = 1440 / 192.0;
        } else {
            platform::printer::PageImageSurface page;
            // There is no printSlip in this branch to set the paper, so the page gets its size by
            // hand. 800 is the height that the recorded drawer ticket asks for.
            page.resize(kReceiptWidth, 800);
            ReceiptPen pen(page);
            ticket(pen);
            image = page.image();
        }
        QVERIFY(!image.isNull());
        for (const double y : {100.0, 500.0}) {
            const int runs = darkRuns(image, qRound(y / twipsPerPixel));
            // A dot every 45 twips over 3231 twips makes about 72. The margin allows for dots that
            // merge or fade at the edges, while a solid line, which counts 1, stays far outside
            // it.
            QVERIFY2(runs >= 65 && runs <= 75, qPrintable(QStringLiteral("%1 dots at %2").arg(runs).arg(y)));
        }
    }

    void failuresLeaveNoJob()
    {
        Printer printer;
        // No printer at the index: nothing drawn anywhere.
        for (const QString &index : {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("打印机")})
            QVERIFY_THROWS_EXCEPTION(SurfaceError, printer.print(cashReceipt(), index));
        // Checked before the forced failure below, because the same surface is used again and
        // would then hold drawing.
        QCOMPARE(printer.paper.lines(), QStringList());
        // The printer fails half way: the job is dropped, not ended.
        printer.paper.failAtDrawing(5);
        // The error has to reach the caller after the clean-up, so that the missing receipt can be
        // reported.
        QVERIFY_THROWS_EXCEPTION(SurfaceError, printer.print(cashReceipt()));
        // Both counters are checked: an aborted document that was also ended would still come out
        // as half a receipt.
        QCOMPARE(printer.paper.abortedDocuments(), 1);
        QCOMPARE(printer.paper.endedDocuments(), 0);
    }

    void printsToPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(file);
        platform::printer::QPrinterSurface surface(pdf);
        LibraryState state;
        state.ReceiptSurface = [&](int) { return &surface; };
        // The pen is used only while printSlip runs. The document is finished when it returns, so
        // the file can be examined straight after.
        printSlip(state, QStringLiteral("0"), [](ReceiptPen &pen) { drawReceipt(pen, cashReceipt()); });
        QVERIFY(QFile::exists(file));

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        // False also when pdfinfo cannot be started, so a machine without the tool fails this test
        // and does not skip it.
        QVERIFY(info.waitForFinished());
        const QString details = QString::fromUtf8(info.readAllStandardOutput());
        // Folds the padding between label and value to one blank, so the searches below do not
        // depend on how pdfinfo lines up its columns.
        const QString compact = details.simplified();
        // The blank after the 1 matters: without it "Pages: 10" would match too.
        QVERIFY2(compact.contains(QStringLiteral("Pages: 1 ")), qPrintable(details));
        // 3231 twips wide (161.55 points, which the PDF keeps in whole points); as high as the
        // drawing went in this printer's font.
        QVERIFY2(compact.contains(QStringLiteral("Page size: 162 x ")), qPrintable(details));
        QProcess text;
        // The dash sends the text to standard output in place of a file.
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // Finding the Chinese texts again shows that they went into the PDF as characters that can
        // be extracted, not just as shapes.
        for (const QString &expected : {QStringLiteral("东街便利小店"), QStringLiteral("2014351234"), QStringLiteral("可乐"),
                                        QStringLiteral("欢迎光临")})
            QVERIFY2(printed.contains(expected), qPrintable(printed));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// below, after the class.
QTEST_MAIN(TestReceipt)
#include "test_receipt.moc"
