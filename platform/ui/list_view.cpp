/*
 * Gives the report views their common look and implements a tree widget whose items make their
 * cell texts on demand. A ListItem holds either plain texts or raw values with one text function
 * per column; cell() converts and caches, and data() feeds the result to the view. The first real
 * edit turns a row of values into plain text for good. Column widths are kept in twips beside the
 * pixel widths of the header, so that a width comes back as it was given.
 */
#include "platform/ui/list_view.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <cmath>

namespace platform::ui {

namespace {

// A cell with a text colour of its own (the last search hit's blue) keeps it when selected,
// on a light shade of the highlight, so the selection does not hide it.
class OwnColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        // Cells without their own colour, and cells not selected, keep the normal drawing.
        if (!colour.isValid() || !(option->state & QStyle::State_Selected))
            return;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // Mixes one part highlight with three parts background: a highlight red of 40 on a
            // base of 255 gives (40 + 765) / 4 = 201. Both groups are changed so the colour
            // survives when the window loses focus.
            const QColor highlight = option->palette.color(group, QPalette::Highlight);
            const QColor base = option->palette.color(group, QPalette::Base);
            option->palette.setColor(group, QPalette::Highlight,
                                     QColor((highlight.red() + 3 * base.red()) / 4, (highlight.green() + 3 * base.green()) / 4,
                                            (highlight.blue() + 3 * base.blue()) / 4));
            option->palette.setBrush(group, QPalette::HighlightedText, qvariant_cast<QBrush>(colour));
        }
    }
};

} // namespace

// Rounds to the nearest pixel; a negative width becomes 0, which hides the column.
int columnPixels(double twips) { return std::max(0, int(std::lround(twips / TwipsPerPixel))); }

Qt::Alignment columnAlignment(int alignment)
{
    switch (alignment) {
    case ListView::lvwColumnRight: return Qt::AlignRight | Qt::AlignVCenter;
    case ListView::lvwColumnCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void setReportLook(QTreeView *view)
{
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Lets the view measure one row instead of each, which matters for long lists; all rows must
    // then be equally high.
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    // Without this the style's minimum would widen narrow columns, and a width of 0 could not be
    // shown.
    view->header()->setMinimumSectionSize(0);
    // The view does not own a delegate set on it, so the view is made its parent to have it
    // deleted.
    view->setItemDelegate(new OwnColourDelegate(view));
}

ListView::ListView(QWidget *parent) : QTreeWidget(parent)
{
    setReportLook(this);
    // A tree widget starts with one column; dropping it makes the first added header column 0.
    setColumnCount(0);
}

int ListView::addColumnHeader(const QString &text, double widthTwips, int alignment)
{
    columns_.append({text, widthTwips, alignment});
    const int column = int(columns_.size()) - 1;
    setColumnCount(int(columns_.size()));
    headerItem()->setText(column, text);
    headerItem()->setTextAlignment(column, columnAlignment(alignment));
    setColumnWidth(column, columnPixels(widthTwips));
    return column;
}

QString ListView::columnHeaderText(int column) const { return columnHeaderTextOf(columns_, column); }

double ListView::columnHeaderWidth(int column) const
{
    if (column < 0 || column >= columns_.size())
        return 0;
    const int shown = columnWidth(column);
    // If the shown width is still the rounded form of the stored twips, the exact stored value is
    // returned, so reading and writing back causes no rounding drift. Otherwise the column was
    // resized and its pixels are converted.
    return shown == columnPixels(columns_[column].width) ? columns_[column].width : shown * TwipsPerPixel;
}

void ListView::setColumnHeaderWidth(int column, double widthTwips)
{
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].width = widthTwips;
    setColumnWidth(column, columnPixels(widthTwips));
}

int ListView::columnHeaderAlignment(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column].alignment : lvwColumnLeft;
}

void ListView::clearColumnHeaders()
{
    columns_.clear();
    setColumnCount(0);
}

QString ListItem::cell(int column) const
{
    // Without text functions the row is plain text. The index is not checked here; callers test it
    // against cellCount() first.
    if (!texts_)
        return cells_[column];
    constexpr int kKept = 64;  // cells beyond are made again each time they are read
    // The limit matches the 64 bits of made_, so the shift below stays in range. A column with a
    // value but no text function falls back to the value's own text.
    if (column >= kKept || column >= texts_->size())
        return column < texts_->size() ? texts_->at(column)(values_[column]) : values_[column].toString();
    const quint64 bit = quint64(1) << column;
    // A bit records that the text was made, since an empty string is a valid result and cannot
    // mark a missing one. Column 3 uses bit value 8.
    if (!(made_ & bit)) {
        // The cache is allocated on the first read, so a row that is never drawn costs no strings.
        if (cells_.isEmpty())
            cells_.resize(std::min<qsizetype>(values_.size(), kKept));
        cells_[column] = texts_->at(column)(values_[column]);
        made_ |= bit;
    }
    return cells_[column];
}

QVariant ListItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column >= 0 && column < cellCount() ? QVariant(cell(column)) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        // An alignment set on the item itself wins over the one of the column header.
        const QVariant own = QTreeWidgetItem::data(column, role);
        if (own.isValid())
            return own;
        if (const auto *view = qobject_cast<const ListView *>(treeWidget()))
            return int(columnAlignment(view->columnHeaderAlignment(column)));
    }
    return QTreeWidgetItem::data(column, role);
}

void ListItem::setData(int column, int role, const QVariant &value)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    if (column < 0)
        return;
    const QString text = value.toString();
    // Comparing before the conversion below lets a row keep its values and functions when the same
    // text is written.
    if (column < cellCount() && cell(column) == text)
        return;
    if (texts_) {
        // An edited row holds its cells as text from now on.
        QStringList cells;
        // All texts are collected before anything is cleared, because cell() still needs the
        // values and functions.
        for (int c = 0; c < cellCount(); ++c)
            cells.append(cell(c));
        cells_ = std::move(cells);
        values_.clear();
        texts_.reset();
    }
    // Writing column 4 of a row with two cells makes it five cells long, with empty ones between.
    if (column >= cells_.size())
        cells_.resize(column + 1);
    if (cells_[column] == text)
        return;
    cells_[column] = text;
    // Texts bypass the base class, so the view has to be told of the change here.
    emitDataChanged();
}

QTreeWidgetItem *ListView::addListItem(const QString &text, const QStringList &subItems)
{
    auto *item = new ListItem(QStringList{text} + subItems);
    addTopLevelItem(item);
    return item;
}

void ListView::addListItems(const QList<QStringList> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &cells : rows)
        items.append(new ListItem(cells));
    // One insertion for all rows spares the view an update per row; the tree then owns the items.
    addTopLevelItems(items);
}

QString ListView::cellText(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

QString controlTypeName(const QObject *control)
{
    if (!control)
        return QStringLiteral("Nothing");
    // Most specific classes first: a QLabel is also a QFrame, a ListView also a QTreeWidget.
    static const std::pair<const char *, const char *> names[] = {
        {"platform::ui::ListView", "ListView"}, {"QTreeWidget", "TreeView"},
        {"QListWidget", "ListBox"},             {"QLineEdit", "TextBox"},
        {"QTextEdit", "TextBox"},               {"QPlainTextEdit", "TextBox"},
        {"QLabel", "Label"},                    {"QCheckBox", "CheckBox"},
        {"QRadioButton", "OptionButton"},       {"QPushButton", "CommandButton"},
        {"QComboBox", "ComboBox"},              {"QDateTimeEdit", "DTPicker"},
        {"QToolBar", "Toolbar"},                {"QStatusBar", "StatusBar"},
        {"QGroupBox", "Frame"},
    };
    // The first match wins and inherits() accepts base classes, so an entry for a derived class
    // must stand before that of its base.
    for (const auto &[qtClass, name] : names)
        if (control->inherits(qtClass))
            return QString::fromLatin1(name);
    QString name = QString::fromLatin1(control->metaObject()->className());
    // Strips the namespace: "platform::ui::HitList" gives "HitList". Without a colon lastIndexOf
    // returns -1 and the whole name is kept.
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    // The Q goes only before another capital, so "QSpinBox" becomes "SpinBox" while "Query" stays
    // whole.
    if (name.size() > 1 && name.startsWith(QLatin1Char('Q')) && name[1].isUpper())
        name.remove(0, 1);
    return name;
}

} // namespace platform::ui
