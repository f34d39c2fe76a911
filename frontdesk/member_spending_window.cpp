/*
 * Describes the spending report as data and leaves querying, listing and printing to ReportWindow.
 * The constructor hands the design to the base, which builds the widgets, and then starts the
 * first listing.
 */
#include "frontdesk/member_spending_window.h"

namespace tilvex {

namespace {

ReportDesign design()
{
    ReportDesign d;
    d.name = QStringLiteral("Form5");
    d.caption = QStringLiteral("会员消费明细");
    d.table = QStringLiteral("xfjr");
    d.dateCaption = QStringLiteral("充值日期");
    d.numberCaption = QStringLiteral("会员卡号");
    d.numberColumn = QStringLiteral("卡号");
    d.monthAtLoad = true;
    d.headline = QStringLiteral("会员消费明细");
    d.toolbarKeys = {QStringLiteral("打印"), QStringLiteral("退出")};
    // The second value divides the list's width: 10 takes a tenth of it. The column without a
    // field shows the row number and must stay first, because ReportWindow puts that number in
    // front of the fields it reads.
    d.columns = {
        {QStringLiteral("序号"), 22, {}, CellFormat::Text},
        {QStringLiteral("日期"), 10, QStringLiteral("日期"), CellFormat::Date},
        {QStringLiteral("卡号"), 7, QStringLiteral("卡号"), CellFormat::Text},
        {QStringLiteral("持卡人"), 12, QStringLiteral("姓名"), CellFormat::Text},
        {QStringLiteral("单号"), 7, QStringLiteral("单号"), CellFormat::Text},
        {QStringLiteral("卡消费"), 10, QStringLiteral("金额"), CellFormat::Text},
        {QStringLiteral("现金消费"), 10, QStringLiteral("现金"), CellFormat::Text},
        {QStringLiteral("卡余额"), 10, QStringLiteral("卡余额"), CellFormat::Text},
        {QStringLiteral("操作员"), 10, QStringLiteral("操作员"), CellFormat::Text},
    };
    return d;
}

} // namespace

Form5::Form5(LibraryState &state, QWidget *parent) : ReportWindow(state, design(), parent)
{
    // Needs the list and the date pickers, which exist once the base constructor has finished.
    load();
}

} // namespace tilvex
