#pragma once
// A list in report view over rows kept as a search returned them: it holds no item per row, and
// a cell's text is made when the cell is drawn or read, so a list of 32 767 hits costs about
// what its query costs. Column headers as ListView's; one row may be picked out, selected and
// drawn in a colour of its own.
#include <QColor>
#include <QTreeView>
#include <functional>

#include "platform/ui/list_view.h"

namespace platform::ui {

class HitList : public QTreeView {
    Q_OBJECT
public:
    // The text of a cell, row and column 0-based.
    using Cell = std::function<QString(int row, int column)>;

    explicit HitList(QWidget *parent = nullptr);

    int addColumnHeader(const QString &text, double widthTwips, int alignment = ListView::lvwColumnLeft);
    int columnHeaderCount() const { return int(columns_.size()); }
    QString columnHeaderText(int column) const { return columnHeaderTextOf(columns_, column); }
    void clearColumnHeaders();
    double widthTwips() const { return width() * TwipsPerPixel; }

    // `count` rows, their cells made by `cell` when shown or read; nothing picked out.
    void setRows(int count, Cell cell);
    void clearRows() { setRows(0, {}); }
    int rowCount() const;
    QString cellText(int row, int column) const;  // empty outside the rows

    // Selects the row, makes it current and draws its text in `colour`.
    void pickRow(int row, const QColor &colour);
    int currentRow() const { return currentIndex().row(); }  // -1 for none
    QColor rowColour(int row) const;                          // invalid for a row of the list's own colour

Q_SIGNALS:
    void rowDoubleClicked(int row);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void releaseLater();

    class Rows;
    Rows *rows_;
    QList<ColumnHeader> columns_;
    Cell spent_;  // the rows last replaced, until the new ones are drawn
    bool unpainted_ = false;
};

} // namespace platform::ui
