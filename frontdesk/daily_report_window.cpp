#include "frontdesk/daily_report_window.h"

#include "common/number_text.h"
#include "platform/db/recordset.h"
#include "platform/ui/list_view.h"

namespace tilvex {

namespace {

const QString kAmounts[5] = {QStringLiteral("合计"), QStringLiteral("应收"), QStringLiteral("实收"),
                             QStringLiteral("找零"), QStringLiteral("折扣")};

ReportDesign design()
{
    ReportDesign d;
    d.name = QStringLiteral("Form6");
    d.caption = QStringLiteral("营业日报表");
    d.table = QStringLiteral("yyrbb");
    d.dateCaption = QStringLiteral("营业日期：");
    d.numberCaption = QStringLiteral("单号：");
    d.numberColumn = QStringLiteral("单号");
    d.headline = QStringLiteral("营业日报表");
    d.toolbarKeys = {QStringLiteral("打印"), QStringLiteral("退出")};
    d.columns = {
        {QStringLiteral("序号"), 22, {}, CellFormat::Text},
        {QStringLiteral("日期"), 10, QStringLiteral("日期"), CellFormat::Date},
        {QStringLiteral("单号"), 7, QStringLiteral("单号"), CellFormat::Text},
        {QStringLiteral("合计"), 12, kAmounts[0], CellFormat::Amount},
        {QStringLiteral("应收"), 7, kAmounts[1], CellFormat::Amount},
        {QStringLiteral("实收"), 10, kAmounts[2], CellFormat::Amount},
        {QStringLiteral("找零"), 10, kAmounts[3], CellFormat::Amount},
        {QStringLiteral("折扣"), 10, kAmounts[4], CellFormat::Amount},
        {QStringLiteral("操作员"), 10, QStringLiteral("操作员"), CellFormat::Text},
    };
    return d;
}

} // namespace

void ReceiptTotals::add(const platform::db::Recordset &rows)
{
    for (int i = 0; i < 5; ++i)
        sums[i] += storedNumber(rows.value(kAmounts[i]));
}

QStringList ReceiptTotals::cells(const QString &caption) const
{
    QStringList cells{caption, QString()};
    for (double sum : sums)
        cells.append(common::moneyText(sum));
    cells.append(QString());
    return cells;
}

Form6::Form6(LibraryState &state, QWidget *parent) : ReportWindow(state, design(), parent)
{
    load();
}

void Form6::listRows(platform::db::Recordset &rows, Listing listing)
{
    // Each listing sums its own rows only.
    ReceiptTotals totals;
    QList<QStringList> lines;
    lines.reserve(rows.recordCount() + 1);
    for (int number = 1; !rows.eof(); rows.moveNext(), ++number) {
        lines.append(rowLine(number, rows));
        totals.add(rows);
    }
    lines.append(QStringList{QString()}
                 + totals.cells(listing == Listing::Load ? QStringLiteral("本日合计") : QStringLiteral("合计")));
    ListView1_->addListItems(lines);
}

} // namespace tilvex
