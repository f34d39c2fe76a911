#pragma once
// What the two list controls in report view share: their look and their column headers.
#include <QList>
#include <QString>
#include <Qt>

class QTreeView;

namespace platform::ui {

// A column header: its caption, its width in twips as the window gives it, its alignment
// (ListView::ColumnAlignment).
struct ColumnHeader {
    QString text;
    double width = 0;
    int alignment = 0;
};

int columnPixels(double twips);
Qt::Alignment columnAlignment(int alignment);
inline QString columnHeaderTextOf(const QList<ColumnHeader> &columns, int column)
{
    return column >= 0 && column < columns.size() ? columns[column].text : QString();
}

// Rows without a tree, one selected at a time, not editable; a cell with a text colour of its
// own keeps it when selected.
void setReportLook(QTreeView *view);

} // namespace platform::ui
