// The front-desk library's build of the engine: its own job state, without sum rows.
#include <QObject>
#include <QTest>

#include "print/grid_print.h"
#include "tests/print/print_fixture.h"

// Checks that the grid print in this build draws neither sum row, even when the settings ask for
// both. The feature switches are read first; then both amount switches and the job's flag are
// turned on and three rows go to a recording surface. The drawn texts are searched for the two sum
// labels.
class PrintFrontDeskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hasNoSumRows();
};

void PrintFrontDeskTest::hasNoSumRows()
{
    tillora::PrintJob &job = tillora::printJob();
    QVERIFY(!job.features.pageSums && !job.features.grandTotals && !job.features.voucher);

    printtest::ProgramFolder folder({QStringLiteral("PageAmount.AmountSwitch=1"), QStringLiteral("PageAmount.AmountCol=序号"),
                                     QStringLiteral("AllAmount.AmountSwitch=1"), QStringLiteral("AllAmount.AmountCol=序号")});
    auto grid = printtest::numberedGrid(3);
    job.PrintTotalsFlag = 1;
    printtest::prepare(job, *grid);
    QCOMPARE(job.RowsPerPage, 37);  // pagination still keeps the band's room
    platform::printer::RecordingSurface paper;
    QVERIFY(tillora::PrintGridPages(job, paper, 1, 0));
    const QString texts = printtest::drawn(paper, QStringLiteral("text")).join(QLatin1Char('|'));
    // Finding a row's text comes first, since the search for absent labels would also pass on an
    // empty page.
    QVERIFY(texts.contains(QStringLiteral(" 3")));
    QVERIFY(!texts.contains(QStringLiteral("合计")) && !texts.contains(QStringLiteral("总计")));
}

QTEST_MAIN(PrintFrontDeskTest)
#include "test_print_front_desk.moc"
