#pragma once
// 营业日报表 (Form6): the receipt headers, today's at load, by date range or by receipt number,
// with a totals row under every listing.
#include "frontdesk/report_window.h"

namespace tilvex {

class Form6 : public ReportWindow {
    Q_OBJECT
public:
    // Loads the window; a failure is thrown and leaves no lease behind.
    explicit Form6(LibraryState &state, QWidget *parent = nullptr);

protected:
    void listRows(platform::db::Recordset &rows, Listing listing) override;
};

// The five sums of a listing (合计, 应收, 实收, 找零, 折扣), added from the stored amounts.
struct ReceiptTotals {
    double sums[5] = {};
    void add(const platform::db::Recordset &rows);
    // The totals row: the 日期 cell holds caption, the amounts "0.00".
    QStringList cells(const QString &caption) const;
};

} // namespace tilvex
