#pragma once
// The sums of the page-sum row (本页合计) and the grand-total row (总计): which columns they
// add, the sums, and the texts the rows show ("数量[12] 金额[3456.50] ").
#include <QList>
#include <QString>

#include "platform/ui/list_view.h"
#include "print/grid_layout.h"
#include "print/page_settings.h"

namespace tillora {

struct AmountItem {
    QString caption;  // equals a column caption exactly
    QString format;   // number format after "^"; empty for the plain figure
};
// The items of an AmountCol list ("数量|金额^0.00"); text after a second "^" is ignored.
QList<AmountItem> AmountItems(const QString &amountCol);

class SumRows {
public:
    SumRows(const PageSettings &settings, const GridColumns &columns);

    void startPage();
    // Adds the row's cells (0-based row) of the summed columns, drawn or hidden, except a
    // hidden first column.
    void addRow(const platform::ui::ListView &grid, int row);
    QString pageSumText() const;
    // The totals of every row of the grid, whatever pages are printed.
    QString grandTotalText(const platform::ui::ListView &grid) const;

private:
    const GridColumns &columns_;
    QList<AmountItem> pageItems_;
    QList<AmountItem> allItems_;
    QList<bool> marked_;
    QList<qint64> pageSums_;
};

} // namespace tillora
