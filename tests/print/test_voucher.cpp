// The stock-in voucher: its drawing list in the preview and on paper, what a printer left set
// up by a grid print, failures, and a real PDF.
#include <QObject>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "platform/printer/qprinter_surface.h"
#include "print/voucher.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"

using platform::printer::RecordingSurface;
using tillora::StockInVoucher;

namespace {

// Fills the texts that body() expects to see drawn, so a value changed here has to change there
// too. Only the business name varies, as the tests need headings of different length.
StockInVoucher note(const QString &businessName)
{
    StockInVoucher v;
    v.businessName = businessName;
    v.supplier.text = QStringLiteral("绿源批发");
    v.date = QDate(2024, 3, 5);
    v.noteNo.text = QStringLiteral("20240305091502");
    v.category.text = QStringLiteral("饮料");
    v.productName.text = QStringLiteral("农夫山泉天然矿泉水550ml");  // runs over the next columns
    v.packSize.text = QStringLiteral("550ml");
    v.brand.text = QStringLiteral("农夫");
    v.unit.text = QStringLiteral("瓶");
    v.unitPrice.text = QStringLiteral("1.50");
    v.quantity.text = QStringLiteral("24");
    v.amount.text = QStringLiteral("36.00");
    v.handler.text = QStringLiteral("张三");
    return v;
}

// Everything below the business name.
const QStringList &body()
{
    // Positions are twips on a page 11907 wide. The title starts at 11907 / 2 − 750 = 5203.5,
    // which fits five characters, spaces included, of 300 twips (15 points) each. The order of the
    // entries matters, because the tests compare whole lists.
    static const QStringList lines{
        "text 5203.5 900 入 库 单",
        "font  10.5",
        "text 400 1600 供应商:",
        "text 1200 1600 绿源批发",
        "text 4500 1600 日 期:",
        "text 5200 1600 2024-3-5",
        "text 8000 1600 单 号:",
        "text 8800 1600 20240305091502",
        "box 300 2000 11000 3500",
        "line 300 2500 11000 2500",
        "line 1800 2000 1800 3500",
        "line 3650 2000 3650 3500",
        "line 4700 2000 4700 3500",
        "line 5750 2000 5750 3500",
        "line 6800 2000 6800 3500",
        "line 7850 2000 7850 3500",
        "line 8900 2000 8900 3500",
        "line 9950 2000 9950 3500",
        "text 850 2150 类 别",
        "text 2250 2150 商品名称",
        "text 3900 2150 规 格",
        "text 4950 2150 品 牌",
        "text 6000 2150 单 位",
        "text 7050 2150 单 价",
        "text 8100 2150 数量",
        "text 9150 2150 金 额",
        "text 10300 2150 备注",
        "text 400 2800 饮料",
        "text 1900 2800 农夫山泉天然矿泉水550ml",
        "text 3850 2800 550ml",
        "text 4800 2800 农夫",
        "text 6000 2800 瓶",
        "text 6950 2800 1.50",
        "text 8000 2800 24",
        "text 9000 2800 36.00",
        "text 400 3800 审核人",
        "text 8500 3800 经办人:",
        "text 9400 3800 张三",
    };
    return lines;
}

} // namespace

// The preview and the print are held to the same expected drawing, so a change made to one of them
// alone fails here. The tests build a note, pass it to ShowPreviewVoucher or PrintVoucher with a
// recording surface, and compare the recorded lines; the last one goes through a real QPrinter.
class VoucherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previewDrawing_data();
    void previewDrawing();
    void emptyNote();
    void previewZoomScalesTheVoucher();
    void printIgnoresAnEarlierGridSetUp();
    void landscapeCentresTheHeadingOnly();
    void printerFailureIsShown();
    void printsToPdf();
};

void VoucherTest::previewDrawing_data()
{
    QTest::addColumn<QString>("businessName");
    QTest::addColumn<QStringList>("heading");

    // Six characters of 300 twips are 1800 wide, so the name starts at 5953.5 − 900 = 5053.5.
    // Eight characters start at 5953.5 − 1200 = 4753.5.
    QTest::newRow("six characters") << QStringLiteral("青山便利商店")
                                    << QStringList{"text 5053.5 500 青山便利商店"};
    QTest::newRow("eight characters") << QStringLiteral("青山湖畔便利商店")
                                      << QStringList{"text 4753.5 500 青山湖畔便利商店"};
    // Without a name its line is left out, but the title below stays at 900 and does not move up.
    QTest::newRow("empty: nothing at 500") << QString() << QStringList{};
}

void VoucherTest::previewDrawing()
{
    QFETCH(QString, businessName);
    QFETCH(QStringList, heading);
    RecordingSurface page;
    tillora::PreviewPage window;
    QVERIFY(tillora::ShowPreviewVoucher(note(businessName), page, window));
    QCOMPARE(window.PageWidth, 11907);
    QCOMPARE(window.PageHeight, 7938);
    // Comparing the full list also catches an extra, missing or reordered drawing, which a search
    // for single lines would let through.
    QCOMPARE(page.lines(), (QStringList{"width 1", "font  15"} + heading + body()));
}

void VoucherTest::emptyNote()
{
    // The print command with no note picked: labels, table and fixed texts only.
    RecordingSurface page;
    tillora::PreviewPage window;
    QVERIFY(tillora::ShowPreviewVoucher(StockInVoucher{}, page, window));
    // Empty fields and the unset date add no text at all, so exactly the fifteen fixed texts
    // remain.
    QCOMPARE(printtest::drawn(page, QStringLiteral("text")),
             (QStringList{"text 5203.5 900 入 库 单", "text 400 1600 供应商:", "text 4500 1600 日 期:",
                          "text 8000 1600 单 号:", "text 850 2150 类 别", "text 2250 2150 商品名称",
                          "text 3900 2150 规 格", "text 4950 2150 品 牌", "text 6000 2150 单 位",
                          "text 7050 2150 单 价", "text 8100 2150 数量", "text 9150 2150 金 额",
                          "text 10300 2150 备注", "text 400 3800 审核人", "text 8500 3800 经办人:"}));
    // One rule under the column headings and eight column dividers, drawn whether or not there are
    // values.
    QCOMPARE(printtest::drawn(page, QStringLiteral("line")).size(), 9);
}

void VoucherTest::previewZoomScalesTheVoucher()
{
    StockInVoucher v = note(QStringLiteral("青山便利商店"));
    // Only the heading is made bold, so the plain "font  5.25" expected below also shows that the
    // flag does not carry over to the body.
    v.headingFont.bold = true;
    RecordingSurface page;
    tillora::PreviewPage window;
    QVERIFY(tillora::ShowPreviewVoucher(v, page, window, 0.5));
    QCOMPARE(window.PageWidth, 11907);  // the page at 100 %
    const QStringList lines = page.lines();
    // Skips the pen width at index 0. Fonts shrink with the positions: 15 to 7.5 points, 10.5 to
    // 5.25, and 5053.5 to 2526.75.
    QCOMPARE(lines.mid(1, 4), (QStringList{"font  7.5 bold", "text 2526.75 250 青山便利商店",
                                           "text 2601.75 450 入 库 单", "font  5.25"}));
    QVERIFY(lines.contains(QStringLiteral("box 150 1000 5500 1750")));
    QVERIFY(lines.contains(QStringLiteral("text 4700 1900 张三")));
}

void VoucherTest::printIgnoresAnEarlierGridSetUp()
{
    RecordingSurface paper;
    paper.setOrientation(2);  // as a landscape grid print with three copies left it
    paper.setCopies(3);
    QVERIFY(tillora::PrintVoucher(note(QStringLiteral("青山便利商店")), paper));
    // The first two log entries come from the test's own calls above. The voucher has to set
    // orientation and copies itself, even for the defaults, or it would print three landscape
    // copies.
    QCOMPARE(paper.setupLog().mid(2), (QStringList{"orientation 1", "copies 1"}));
    QCOMPARE(paper.endedDocuments(), 1);
    QCOMPARE(paper.pageCount(), 1);
    // On paper the heading keeps the name's font flags, as the preview shows it.
    QCOMPARE(paper.lines(), (QStringList{"width 1", "font  15", "text 5053.5 500 青山便利商店"} + body()));
}

void VoucherTest::landscapeCentresTheHeadingOnly()
{
    RecordingSurface paper;
    // The last two arguments are orientation and copies, as the log shows.
    QVERIFY(tillora::PrintVoucher(note(QStringLiteral("青山便利商店")), paper, 2, 2));
    QCOMPARE(paper.setupLog(), (QStringList{"orientation 2", "copies 2"}));
    const QStringList texts = printtest::drawn(paper, QStringLiteral("text"));
    // Both headings are centred on 8420: 7520 + 900 for the name and 7670 + 750 for the title.
    QCOMPARE(texts.mid(0, 2), (QStringList{"text 7520 500 青山便利商店", "text 7670 900 入 库 单"}));
    // The table keeps its portrait place on the wider sheet, because its positions are fixed and
    // not taken from the page width.
    QVERIFY(paper.lines().contains(QStringLiteral("box 300 2000 11000 3500")));
    QVERIFY(texts.contains(QStringLiteral("text 400 1600 供应商:")));
}

void VoucherTest::printerFailureIsShown()
{
    RecordingSurface paper;
    // Makes the third drawing fail, when the document has already begun. It must then be aborted
    // and not ended, so that no half-drawn voucher counts as printed.
    paper.failAtDrawing(3);
    testsupport::MessageRecorder messages;
    QVERIFY(!tillora::PrintVoucher(note(QStringLiteral("青山便利商店")), paper));
    QCOMPARE(paper.abortedDocuments(), 1);
    QCOMPARE(paper.endedDocuments(), 0);
    QCOMPARE(messages.count(), 1);
    // The user sees the surface's own error text, with the number of the drawing that failed, in a
    // single message.
    QCOMPARE(messages.last().text, QStringLiteral("打印机出错（第 3 次绘制）。"));
    QCOMPARE(messages.last().style, 16);
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
}

void VoucherTest::printsToPdf()
{
    // The folder is removed with its contents when it goes out of scope. It is declared before the
    // printer, so the printer is destroyed first.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("voucher.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    platform::printer::QPrinterSurface paper(printer);
    testsupport::MessageRecorder messages;
    QVERIFY(tillora::PrintVoucher(note(QStringLiteral("青山便利商店")), paper));
    QCOMPARE(messages.count(), 0);
    // Read from the printer and not from the surface, to show that the orientation reached the
    // real device.
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

    // The text is taken from the file only after PrintVoucher has returned and the document is
    // finished.
    const QString text = testsupport::pdfText(pdf);
    // Each text is looked for by itself, so the test does not depend on the order in which the PDF
    // gives them back.
    for (const QString &expected : {QStringLiteral("青山便利商店"), QStringLiteral("供应商:"), QStringLiteral("绿源批发"),
                                    QStringLiteral("2024-3-5"), QStringLiteral("商品名称"), QStringLiteral("备注"),
                                    QStringLiteral("36.00"), QStringLiteral("审核人"), QStringLiteral("张三")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
}

// QPrinter draws text with Qt's fonts and needs the application object that QTEST_MAIN creates.
QTEST_MAIN(VoucherTest)
#include "test_voucher.moc"
