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
    void startListing() override;
    void lineListed(const QVariantList &line) override;
    QList<QStringList> linesAfterRows(Listing listing) override;

private:
    // Each listing sums its own rows only: 合计, 应收, 实收, 找零, 折扣 from the stored amounts.
    double sums_[5] = {};
};

} // namespace tilvex
