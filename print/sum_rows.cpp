/*
 * Turns the AmountCol lists of the page settings into column sums and the texts of the two sum
 * rows. The constructor parses both lists and marks the page's columns; then startPage zeroes the
 * page sums, addRow adds one row and pageSumText formats what has gathered. grandTotalText leaves
 * those sums alone and reads the whole grid itself. A cell that ParseAmount rejects, or a sum past
 * qint64, ends the work with a PrintFailure.
 */
#include "print/sum_rows.h"

#include "print/amount_format.h"
#include "print/print_failure.h"

namespace tillora {

QList<AmountItem> AmountItems(const QString &amountCol)
{
    // "数量||金额^0.00" gives {数量, ""} and {金额, "0.00"}: the empty piece is dropped, so an empty list
    // gives no items.
    QList<AmountItem> items;
    for (const QString &item : amountCol.split(QLatin1Char('|'))) {
        const QStringList parts = item.split(QLatin1Char('^'));
        if (!parts[0].isEmpty())
            items.append({parts[0], parts.size() > 1 ? parts[1] : QString()});
    }
    return items;
}

namespace {

qint64 cellAmount(const platform::ui::ListView &grid, int row, int column, const QString &caption)
{
    const QString text = grid.cellText(row, column);
    bool overflow = false;
    const std::optional<qint64> amount = ParseAmount(text, &overflow);
    // Caption and text go in with one arg call, so a "%3" inside a caption is not taken for a
    // place marker.
    if (!amount)
        throw PrintFailure{overflow ? QStringLiteral("第 %1 行“%2”列的“%3”超出了合计的范围。").arg(row + 1).arg(caption, text)
                                    : QStringLiteral("第 %1 行“%2”列的“%3”不是数字，无法合计。").arg(row + 1).arg(caption, text)};
    return *amount;
}

void addAmount(qint64 &sum, qint64 amount, const QString &caption)
{
    // The builtin stores the wrapped result even on overflow, so after the throw sum no longer
    // holds a usable figure.
    if (__builtin_add_overflow(sum, amount, &sum))
        throw PrintFailure{QStringLiteral("“%1”列的合计超出了范围。").arg(caption)};
}

// The columns whose caption an item names.
QList<bool> namedColumns(const QList<AmountItem> &items, const GridColumns &columns)
{
    // Flags rather than a list of indexes: a caption named twice still adds its column once.
    QList<bool> named(columns.count(), false);
    for (const AmountItem &item : items)
        for (int c = 0; c < columns.count(); ++c)
            if (columns.captions[c] == item.caption)
                named[c] = true;
    return named;
}

// Follows the order of the items, not of the columns; an item that matches no column leaves no
// text.
QString sumText(const QList<AmountItem> &items, const GridColumns &columns, const auto &figure)
{
    QString text;
    for (const AmountItem &item : items)
        for (int c = 0; c < columns.count(); ++c)
            if (columns.captions[c] == item.caption)
                text += item.caption + QLatin1Char('[') + FormatAmount(figure(c), item.format) + QStringLiteral("] ");
    return text;
}

} // namespace

// marked_ is built from pageItems_, so pageItems_ must stay declared before it. columns is kept by
// reference and must outlive this object.
SumRows::SumRows(const PageSettings &settings, const GridColumns &columns)
    : columns_(columns), pageItems_(AmountItems(settings.PageAmount.AmountCol)),
      allItems_(AmountItems(settings.AllAmount.AmountCol)), marked_(namedColumns(pageItems_, columns)),
      pageSums_(columns.count(), 0)
{
}

void SumRows::startPage() { pageSums_.fill(0); }

void SumRows::addRow(const platform::ui::ListView &grid, int row)
{
    for (int c = 0; c < columns_.count(); ++c)
        if (marked_[c] && (c > 0 || columns_.widths[0] != 0))  // a hidden first column adds nothing
            addAmount(pageSums_[c], cellAmount(grid, row, c, columns_.captions[c]), columns_.captions[c]);
}

QString SumRows::pageSumText() const
{
    return sumText(pageItems_, columns_, [this](int c) { return pageSums_[c]; });
}

QString SumRows::grandTotalText(const platform::ui::ListView &grid) const
{
    QList<qint64> totals(columns_.count(), 0);
    const QList<bool> wanted = namedColumns(allItems_, columns_);
    for (int row = 0; row < grid.listItemCount(); ++row)
        for (int c = 0; c < columns_.count(); ++c)
            if (wanted[c])
                addAmount(totals[c], cellAmount(grid, row, c, columns_.captions[c]), columns_.captions[c]);
    return sumText(allItems_, columns_, [&totals](int c) { return totals[c]; });
}

} // namespace tillora
