/*
 * Shows rows through a table model that stores only a row count and a function making the text of
 * a cell. setRows swaps that function in the model and keeps the old one in spent_, because
 * destroying it may free a large result. A paint of the viewport marks the new rows as shown and
 * posts the release of the old ones. The column headers live in the list, and the model reads them
 * by reference, so each change to them must be followed by columnsChanged.
 */
#include "platform/ui/hit_list.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QEvent>

namespace platform::ui {

class HitList::Rows : public QAbstractTableModel {
public:
    // Only binds the reference: rows_ is declared before columns_ in HitList, so the column list
    // is not yet constructed when this runs.
    Rows(const QList<ColumnHeader> &columns, QObject *parent) : QAbstractTableModel(parent), columns_(columns) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count_; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        // cell_ is called unchecked; setRows keeps the count at 0 whenever the function is empty,
        // so no valid index reaches an empty one.
        case Qt::DisplayRole: return cell_(index.row(), index.column());
        case Qt::TextAlignmentRole: return int(columnAlignment(columns_.value(index.column()).alignment));
        case Qt::ForegroundRole:
            return index.row() == picked_ ? QVariant(QBrush(colour_)) : QVariant();
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
            return {};
        if (role == Qt::DisplayRole)
            return columns_[section].text;
        if (role == Qt::TextAlignmentRole)
            return int(columnAlignment(columns_[section].alignment));
        return {};
    }

    // Returns the cells it held.
    Cell reset(int count, Cell cell)
    {
        beginResetModel();
        count_ = count;
        // The old function leaves through the return value, so the caller decides when its data is
        // destroyed, outside the model reset.
        std::swap(cell_, cell);
        picked_ = -1;
        endResetModel();
        return cell;
    }
    void columnsChanged()
    {
        beginResetModel();
        endResetModel();
    }
    void pick(int row, const QColor &colour)
    {
        picked_ = row;
        colour_ = colour;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
    }
    QString cell(int row, int column) const { return cell_(row, column); }
    int picked() const { return picked_; }
    QColor colour() const { return colour_; }

private:
    const QList<ColumnHeader> &columns_;
    int count_ = 0;
    Cell cell_;
    int picked_ = -1;
    QColor colour_;
};

HitList::HitList(QWidget *parent) : QTreeView(parent), rows_(new Rows(columns_, this))
{
    setReportLook(this);
    setModel(rows_);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { Q_EMIT rowDoubleClicked(index.row()); });
}

int HitList::addColumnHeader(const QString &text, double widthTwips, int alignment)
{
    columns_.append({text, widthTwips, alignment});
    rows_->columnsChanged();
    const int column = int(columns_.size()) - 1;
    // The reset rebuilds the header's sections, so all columns get their widths again, not just
    // the new one. A width the user dragged goes back to the one asked for.
    for (int c = 0; c <= column; ++c)
        setColumnWidth(c, columnPixels(columns_[c].width));
    return column;
}

void HitList::clearColumnHeaders()
{
    columns_.clear();
    rows_->columnsChanged();
}

void HitList::setRows(int count, Cell cell)
{
    const int rows = cell ? count : 0;
    Cell old = rows_->reset(rows, std::move(cell));
    unpainted_ = true;
    // Giving back tens of thousands of rows waits until the new ones are on screen; rows older
    // than the last are given back at once.
    if (old) {
        spent_ = std::move(old);
        releaseLater();
    }
}

void HitList::releaseLater()
{
    // Queued: it runs on a later turn of the event loop than the one that posts it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // While the list is visible and unpainted the old rows are kept, and the coming paint
            // posts this again. A hidden list may not be painted for long, so it releases them
            // now.
            if (!(isVisible() && unpainted_))
                spent_ = {};
        },
        Qt::QueuedConnection);
}

bool HitList::viewportEvent(QEvent *event)
{
    // The base class draws first; the flag may only fall once the new rows are painted.
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Paint) {
        unpainted_ = false;
        if (spent_)
            releaseLater();
    }
    return handled;
}

int HitList::rowCount() const { return rows_->rowCount(); }

QString HitList::cellText(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columns_.size() ? rows_->cell(row, column) : QString();
}

void HitList::pickRow(int row, const QColor &colour)
{
    if (row < 0 || row >= rowCount())
        return;
    rows_->pick(row, colour);
    selectionModel()->setCurrentIndex(rows_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// After a reset picked_ is -1 but the old colour remains, so without the row >= 0 test row -1
// would match and return it.
QColor HitList::rowColour(int row) const { return row == rows_->picked() && row >= 0 ? rows_->colour() : QColor(); }

} // namespace platform::ui
