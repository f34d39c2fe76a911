#pragma once
// The list control of the list windows in report view: column headers with a caption, a width
// in twips and an alignment, and list items whose first cell is the item's text and whose
// other cells are its sub-items. The print engine prints it as the windows fill it.
#include <QStringList>
#include <QTreeWidget>
#include <memory>

#include "platform/ui/list_look.h"

namespace platform::ui {

// Twips per screen pixel at 96 dots per inch.
constexpr double TwipsPerPixel = 15;

// How a stored value shows as the text of its cell.
using CellText = QString (*)(const QVariant &value);

// One row of a ListView: its cells held as text, aligned as their column unless a cell is
// given an alignment of its own. Colours and other roles are kept per cell as on any item.
class ListItem : public QTreeWidgetItem {
public:
    explicit ListItem(QStringList cells) : QTreeWidgetItem(UserType), cells_(std::move(cells)) {}
    // A row held as its values: a cell becomes text by its column's function when it is first
    // read, so a long list formats only what is shown or printed.
    ListItem(QVariantList values, std::shared_ptr<const QList<CellText>> texts)
        : QTreeWidgetItem(UserType), values_(std::move(values)), texts_(std::move(texts))
    {
    }
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    int cellCount() const { return int(texts_ ? values_.size() : cells_.size()); }
    QString cell(int column) const;

    mutable QStringList cells_;
    QVariantList values_;  // of a row held as values
    std::shared_ptr<const QList<CellText>> texts_;
    mutable quint64 made_ = 0;  // the cells of a row held as values that are text already
};

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    enum ColumnAlignment { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };

    explicit ListView(QWidget *parent = nullptr);

    // ColumnHeaders: 0-based here; widths in twips as the window gives them (fractions kept).
    int addColumnHeader(const QString &text, double widthTwips, int alignment = lvwColumnLeft);
    int columnHeaderCount() const { return int(columns_.size()); }
    QString columnHeaderText(int column) const;
    // The width set, or the width the user dragged the column to.
    double columnHeaderWidth(int column) const;
    void setColumnHeaderWidth(int column, double widthTwips);
    int columnHeaderAlignment(int column) const;
    void clearColumnHeaders();

    // ListItems: row and column 0-based; column 0 is the item's text, column c its sub-item c.
    QTreeWidgetItem *addListItem(const QString &text, const QStringList &subItems = {});
    // Rows appended at once, each as its cells (the item's text first): a long list fills at
    // about the speed of its query.
    void addListItems(const QList<QStringList> &rows);
    int listItemCount() const { return topLevelItemCount(); }
    QString cellText(int row, int column) const;
    void clearListItems() { clear(); }

    // The control's width in twips (windows size their columns from it).
    double widthTwips() const { return width() * TwipsPerPixel; }

private:
    QList<ColumnHeader> columns_;
};

// The type name by which the system's messages name a control: "ListView", "TextBox",
// "Label", "CommandButton", …; "Nothing" for no control.
QString controlTypeName(const QObject *control);

} // namespace platform::ui
