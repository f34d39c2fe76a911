// The page-sum and grand-total rows and the amount texts they show.
#include <QObject>
#include <QTest>

#include "print/amount_format.h"
#include "print/grid_print.h"
#include "tests/print/print_fixture.h"
#include "tests/support/message_recorder.h"

using platform::printer::RecordingSurface;
using platform::ui::ListView;
using printtest::drawn;
using tillora::Features;
using tillora::PrintJob;

namespace {

// 名称, 数量 and 金额 (4352 twips wide unscaled); row i holds i and i × 100.5.
std::unique_ptr<ListView> amountGrid(int rows)
{
    QList<QStringList> cells;
    // QString::number keeps six significant digits, which is exact for the few rows used here.
    // From row 997 on (100198.5) the cell text would be rounded, and sums of i × 100.5 would no
    // longer match.
    for (int i = 1; i <= rows; ++i)
        cells << QStringList{QStringLiteral("p%1").arg(i), QString::number(i), QString::number(i * 100.5)};
    return printtest::makeGrid({{QStringLiteral("名称"), 1000},
                                {QStringLiteral("数量"), 1000, ListView::lvwColumnRight},
                                {QStringLiteral("金额"), 1500, ListView::lvwColumnRight}},
                               cells);
}

// Four rows a page (9753 − 255 for the page-sum band, over 2000), both sum rows on.
const QStringList SumLines{QStringLiteral("AllAmount.AutoColWidth=0"), QStringLiteral("PageGrid.Height=2000"),
                           QStringLiteral("PageAmount.AmountSwitch=1"), QStringLiteral("PageAmount.AmountCol=数量|金额^0.00"),
                           QStringLiteral("AllAmount.AmountSwitch=1"),
                           QStringLiteral("AllAmount.AmountCol=数量^0|金额^#,##0.00|无此列")};

// Picks out the sum rows by their text: amounts carry "[", labels carry 合计 or 总计, and no header or
// cell of these grids holds either. Drawing order is kept, so with both rows on a page index 0 is
// the page-sum label, 1 its amounts, 2 the grand-total label and 3 its amounts. Pages count from 0
// on the surface, not in the job; −1 takes the whole recording.
QStringList sumTexts(const RecordingSurface &paper, int page)
{
    QStringList out;
    for (const QString &line : drawn(paper, QStringLiteral("text"), page))
        if (line.contains(QLatin1Char('[')) || line.contains(QStringLiteral("合计")) || line.contains(QStringLiteral("总计")))
            out << line;
    return out;
}

} // namespace

// Qt Test pairs a slot with its table by name: X_data runs first, then X once for every row.
// Renaming one without the other leaves QFETCH with no data.
class SumRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatAmount_data();
    void formatAmount();
    void parseAmount_data();
    void parseAmount();
    void pageSumsAndGrandTotalOverAPageRange();
    void noSumRowsUnlessTheFlagIsOne();
    void cellsThatAreNoNumbers();
    void hiddenSummedColumns();
    void grandTotalOnAFullLastPage_data();
    void grandTotalOnAFullLastPage();
};

void SumRowsTest::formatAmount_data()
{
    // The column type is checked against the value at run time, hence the explicit qint64(...) in
    // every row; a bare int literal would not match.
    QTest::addColumn<qint64>("units");  // 1/10000
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // An empty format shows the decimals the amount has and no more: 34565000 / 10000 = 3456.5,
    // and 120000 gives 12 without a point.
    QTest::newRow("plain") << qint64(34565000) << "" << "3456.5";
    QTest::newRow("plain whole") << qint64(120000) << "" << "12";
    QTest::newRow("plain negative") << qint64(-2500) << "" << "-0.25";
    QTest::newRow("0.00") << qint64(34565000) << "0.00" << "3456.50";
    QTest::newRow("#,##0.00") << qint64(12345678900) << "#,##0.00" << "1,234,567.89";
    QTest::newRow("####0.00") << qint64(12345678900) << "####0.00" << "1234567.89";
    // 3456.5 lies exactly between two whole numbers; rounding halves to even would give 3456, so
    // this row pins the rule down.
    QTest::newRow("0 halves away from zero") << qint64(34565000) << "0" << "3457";
    QTest::newRow("0.00 rounds") << qint64(12345) << "0.00" << "1.23";
    QTest::newRow("0.00 rounds up at 5") << qint64(12350) << "0.00" << "1.24";
    QTest::newRow("negative 0.00") << qint64(-2500) << "0.00" << "-0.25";
    // −0.0001 rounds to zero at two decimals, and the sign must go with it: "-0.00" would be
    // wrong.
    QTest::newRow("tiny negative is zero") << qint64(-1) << "0.00" << "0.00";
    QTest::newRow("0.0# optional digit") << qint64(15000) << "0.0#" << "1.5";
    QTest::newRow("# without integer digit") << qint64(5000) << "#.00" << ".50";
    // The per cent sign multiplies by 100 before rounding: 1250 units are 0.125, shown as 12.5%.
    QTest::newRow("per cent") << qint64(1250) << "0.0%" << "12.5%";
    QTest::newRow("literals") << qint64(34565000) << "￥#,##0.00元" << "￥3,456.50元";
    // A second section after ";" takes over for negative amounts and brings its own marking, so
    // the parentheses replace the minus sign.
    QTest::newRow("negative section") << qint64(-34565000) << "0.00;(0.00)" << "(3456.50)";
    QTest::newRow("named Standard") << qint64(12345678900) << "Standard" << "1,234,567.89";
    // Text without a digit placeholder comes out as it stands; the format must never reach a
    // printf-style function.
    QTest::newRow("printf text is no format") << qint64(120000) << "%s%n" << "%s%n";
    // 9223372036854775807 units are 922337203685477.5807. Rounding up to .58 has to work without
    // first adding to the qint64, which would overflow.
    QTest::newRow("largest amount") << std::numeric_limits<qint64>::max() << "#,##0.00"
                                    << "922,337,203,685,477.58";
}

void SumRowsTest::formatAmount()
{
    QFETCH(qint64, units);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(tillora::FormatAmount(units, format), expected);
}

void SumRowsTest::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");

    QTest::newRow("empty is 0") << "" << true << qint64(0);
    QTest::newRow("blanks") << "  " << true << qint64(0);
    QTest::newRow("decimal") << " 12.50 " << true << qint64(125000);
    QTest::newRow("thousands") << "1,234.5" << true << qint64(12345000);
    QTest::newRow("negative") << "-0.25" << true << qint64(-2500);
    // 0.00005 is half a unit. Parsing rounds such halves to even, giving 0, unlike FormatAmount,
    // which rounds them away from zero.
    QTest::newRow("fifth decimal to even") << "0.00005" << true << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("number and letters") << "12kg" << false << qint64(0);
    // 1e15 would need 1e19 units, more than the roughly 9.22e18 a qint64 holds, so the text is
    // refused instead of wrapping round.
    QTest::newRow("beyond the range") << "1e15" << false << qint64(0);
}

void SumRowsTest::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    const std::optional<qint64> amount = tillora::ParseAmount(text);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced below only when
    // it holds a value. For refused texts the units column is a mere filler.
    QCOMPARE(amount.has_value(), ok);
    if (ok)
        QCOMPARE(*amount, units);
}

void SumRowsTest::pageSumsAndGrandTotalOverAPageRange()
{
    printtest::ProgramFolder folder(SumLines);
    auto grid = amountGrid(20);
    PrintJob job(Features::program());
    job.PrintTotalsFlag = 1;
    printtest::prepare(job, *grid);
    // (9753 − 255) / 2000 = 4.7, so four whole rows fit, and 20 rows make five pages.
    QCOMPARE(job.RowsPerPage, 4);
    QCOMPARE(job.PageCount, 5);

    // Pages 2 and 3 of 5: page sums of their own rows, no grand total.
    RecordingSurface middle;
    // Page 2 holds rows 5 to 8: quantities 5 + 6 + 7 + 8 = 26, amounts 26 × 100.5 = 2613. The page
    // range is counted from 1, with both ends included.
    QVERIFY(tillora::PrintGridPages(job, middle, 2, 3));
    QCOMPARE(middle.pageCount(), 2);
    // Rows end at 1332 + 4 × 2000; the row's text right-aligned 60 inside the grid's 4919.
    QCOMPARE(sumTexts(middle, 0), (QStringList{QStringLiteral("text 627 9369.5 本页合计"),
                                              QStringLiteral("text 2789 9369.5 数量[26] 金额[2613.00] ")}));
    QCOMPARE(drawn(middle, QStringLiteral("box"), 0).last(), QStringLiteral("box 567 9332 4919 9587"));
    // Rows 9 to 12 add up to 42 and 4221; the sum starts afresh on every page.
    QCOMPARE(sumTexts(middle, 1).value(1), QStringLiteral("text 2789 9369.5 数量[42] 金额[4221.00] "));

    // Pages 4 and 5: the grand total of every row under the last page's sum.
    RecordingSurface last;
    QVERIFY(tillora::PrintGridPages(job, last, 4, 5));
    QCOMPARE(sumTexts(last, 0).size(), 2);
    // The last page's own rows 17 to 20 give 74, while the grand total covers rows 1 to 20 (210
    // and 21105) although pages 1 to 3 are not in this run. Its longer text starts further left,
    // at 2519, to keep the same right edge of 4859.
    QCOMPARE(sumTexts(last, 1), (QStringList{QStringLiteral("text 627 9369.5 本页合计"),
                                            QStringLiteral("text 2789 9369.5 数量[74] 金额[7437.00] "),
                                            QStringLiteral("text 627 9624.5 总计"),
                                            QStringLiteral("text 2519 9624.5 数量[210] 金额[21,105.00] ")}));
    const QStringList boxes = drawn(last, QStringLiteral("box"), 1);
    // The grand total's box starts at 9587, where the page sum's box ends, with no gap between
    // them.
    QCOMPARE(boxes.mid(boxes.size() - 2),
             (QStringList{QStringLiteral("box 567 9332 4919 9587"), QStringLiteral("box 567 9587 4919 9842")}));
}

void SumRowsTest::noSumRowsUnlessTheFlagIsOne()
{
    printtest::ProgramFolder folder(SumLines);
    auto grid = amountGrid(6);
    // The flag is compared with 1, not tested for non-zero: −1 and 2 leave the rows out just as 0
    // does.
    for (qint16 flag : {0, -1, 2}) {
        PrintJob job(Features::program());
        job.PrintTotalsFlag = flag;
        printtest::prepare(job, *grid);
        QCOMPARE(job.RowsPerPage, 4);  // the band's room is still kept
        RecordingSurface paper;
        QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
        QCOMPARE(sumTexts(paper, -1), QStringList());
    }
}

void SumRowsTest::cellsThatAreNoNumbers()
{
    printtest::ProgramFolder folder(SumLines);
    auto grid = amountGrid(6);
    grid->topLevelItem(0)->setText(1, QString());            // an empty cell counts 0
    grid->topLevelItem(4)->setText(2, QStringLiteral("面议"));  // on page 2
    PrintJob job(Features::program());
    job.PrintTotalsFlag = 1;
    printtest::prepare(job, *grid);

    RecordingSurface first;
    // Row 5 with its bad cell lies outside page 1, and the grand total belongs to the last page,
    // so this run succeeds. Quantities are 0 + 2 + 3 + 4 = 9, amounts still 10 × 100.5 = 1005.
    QVERIFY(tillora::PrintGridPages(job, first, 1, 1));
    QCOMPARE(sumTexts(first, 0).value(1), QStringLiteral("text 2879 9369.5 数量[9] 金额[1005.00] "));

    testsupport::MessageRecorder messages;
    RecordingSurface all;
    // A last page of 0 means up to the end, so this run reaches row 5 and fails as a whole, page 1
    // included.
    QVERIFY(!tillora::PrintGridPages(job, all, 1, 0));
    QCOMPARE(messages.count(), 1);
    // The row number counts from 1 through the whole list: item 4 is row 5, not row 1 of page 2.
    QCOMPARE(messages.last().text, QStringLiteral("第 5 行“金额”列的“面议”不是数字，无法合计。"));
    QCOMPARE(messages.last().title, QStringLiteral("错误"));
    QCOMPARE(messages.last().style, 16);
    // Nothing of the run is printed.
    QCOMPARE(all.abortedDocuments(), 1);
    QCOMPARE(all.endedDocuments(), 0);
    QVERIFY(job.DrawingFailed);
}

void SumRowsTest::hiddenSummedColumns()
{
    printtest::ProgramFolder folder(SumLines);
    auto grid = printtest::makeGrid({{QStringLiteral("数量"), 0}, {QStringLiteral("名称"), 1000}, {QStringLiteral("金额"), 0}},
                                    {{QStringLiteral("5"), QStringLiteral("a"), QStringLiteral("1.5")},
                                     {QStringLiteral("7"), QStringLiteral("b"), QStringLiteral("2")}});
    PrintJob job(Features::program());
    job.PrintTotalsFlag = 1;
    printtest::prepare(job, *grid);
    RecordingSurface paper;
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
    // The page sum leaves out a hidden first column, not a hidden later one; the grand total
    // adds both.
    QCOMPARE(sumTexts(paper, 0).value(1).section(QLatin1Char(' '), 3), QStringLiteral("数量[0] 金额[3.50] "));
    QCOMPARE(sumTexts(paper, 0).value(3).section(QLatin1Char(' '), 3), QStringLiteral("数量[12] 金额[3.50] "));
}

void SumRowsTest::grandTotalOnAFullLastPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("total");  // AllAmount.AmountSwitch
    QTest::addColumn<qint16>("flag");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("totalBox");  // on the last page; empty for none
    // Four 2000-twip rows a page leave 1753 twips: a 2000-twip total fits under three rows only.
    QTest::newRow("full last page") << 8 << true << qint16(1) << 3 << QStringLiteral("box 567 1332 4919 3332");
    // Three rows end at 1332 + 3 × 2000 = 7332; the total fills 7332 to 9332 on the same page.
    QTest::newRow("room under the last row") << 7 << true << qint16(1) << 2 << QStringLiteral("box 567 7332 4919 9332");
    QTest::newRow("full, without a total") << 8 << false << qint16(1) << 2 << QString();
    // The extra page depends on the flag as well as the switch; otherwise an empty third page
    // would come out.
    QTest::newRow("full, rows not drawn") << 8 << true << qint16(0) << 2 << QString();
    QTest::newRow("empty list") << 0 << true << qint16(1) << 1 << QStringLiteral("box 567 1332 4919 3332");
}

void SumRowsTest::grandTotalOnAFullLastPage()
{
    QFETCH(int, rows);
    QFETCH(bool, total);
    QFETCH(qint16, flag);
    QFETCH(int, pages);
    QFETCH(QString, totalBox);
    // PageAmount stays unset, so no page-sum box follows the rows and the last box on the page is
    // the total's own.
    printtest::ProgramFolder folder({QStringLiteral("AllAmount.AutoColWidth=0"), QStringLiteral("PageGrid.Height=2000"),
                                     QStringLiteral("AllAmount.AmountSwitch=%1").arg(total ? 1 : 0),
                                     QStringLiteral("AllAmount.AmountCol=数量"), QStringLiteral("AllAmount.Height=2000")});
    auto grid = amountGrid(rows);
    PrintJob job(Features::program());
    job.PrintTotalsFlag = flag;
    printtest::prepare(job, *grid);
    QCOMPARE(job.RowsPerPage, 4);
    // The page count must already include the extra page after preparing, before anything is
    // drawn.
    QCOMPARE(job.PageCount, pages);

    RecordingSurface paper;
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
    QCOMPARE(paper.pageCount(), pages);
    const QStringList boxes = drawn(paper, QStringLiteral("box"), pages - 1);
    const QStringList totals = sumTexts(paper, pages - 1).filter(QStringLiteral("总计"));
    if (totalBox.isEmpty()) {
        QCOMPARE(totals, QStringList());
        return;
    }
    QCOMPARE(totals.size(), 1);
    QCOMPARE(boxes.last(), totalBox);
    // Clear of the bottom band, which starts at 11907 − 567 − 255.
    QVERIFY(totalBox.split(QLatin1Char(' ')).last().toDouble() <= 11085);
    // Looks through every page: a total moved to a page of its own must not also be drawn on the
    // page before.
    QCOMPARE(sumTexts(paper, -1).filter(QStringLiteral("总计")).size(), 1);
}

QTEST_MAIN(SumRowsTest)
#include "test_sum_rows.moc"
