/*
 * Describes a report over the table yyrbb to the shared report window and adds up five amounts per
 * listing. The sums are right only when startListing runs before a listing's first lineListed and
 * linesAfterRows after its last. Column order ties design, lineListed and the totals row together,
 * so they must change together.
 */
#include "frontdesk/daily_report_window.h"

#include "common/number_text.h"
#include "platform/ui/list_view.h"

namespace tilvex {

namespace {

// Where the amounts begin in a listed line: its number, 日期 and 单号 come first.
constexpr int kFirstAmount = 3;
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

Form6::Form6(LibraryState &state, QWidget *parent) : ReportWindow(state, design(), parent)
{
    // Called here, not in the base constructor, because virtual calls reach Form6's overrides only
    // once the base is built.
    load();
}

void Form6::startListing()
{
    for (double &sum : sums_)
        sum = 0;
}

void Form6::lineListed(const QVariantList &line)
{
    // Cells 3 to 7 feed sums_[0] to sums_[4], so 找零 in cell 6 goes to sums_[3].
    for (int i = 0; i < 5; ++i)
        sums_[i] += storedNumber(line.value(kFirstAmount + i));
}

QList<QStringList> Form6::linesAfterRows(Listing listing)
{
    // Three leading cells, five sums and a blank under 操作员 make nine, matching the columns.
    QStringList cells{QString(), listing == Listing::Load ? QStringLiteral("本日合计") : QStringLiteral("合计"), QString()};
    for (double sum : sums_)
        cells.append(common::moneyText(sum));
    cells.append(QString());
    return {cells};
}

} // namespace tilvex
