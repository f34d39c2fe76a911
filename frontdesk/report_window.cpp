/*
 * Turns a ReportDesign into a list window and fills its list from the design's table. The
 * constructor only builds the controls; load() adds the columns, takes the connection lease and
 * lists the default period. The default period, the date query and the number query differ only in
 * the reader they pass to showRows, which collects finished items and then swaps them into the
 * list. The order of design_.columns ties everything together: the fields read, the cell formats
 * and the list headers follow it.
 */
#include "frontdesk/report_window.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/number_text.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/library_state.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"

namespace tilvex {

namespace ui = platform::ui;
using common::daysRange;
using common::monthRange;
using common::rowsInRange;

// NULL has to be caught here, because storedNumber turns it into 0 and the cell would then show
// 0.00 instead of staying empty.
QString amountText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return common::moneyText(storedNumber(value));
}

double storedNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    // Some amounts may arrive as text. A text without a number counts 0, so in an amount column it
    // shows as 0.00, unlike NULL.
    if (value.typeId() == QMetaType::QString)
        return common::parseNumber(value.toString()).value_or(0);
    return value.toDouble();
}

namespace {

// The cell text of each column: the row number first, then each field in its column's format.
std::shared_ptr<const QList<ui::CellText>> cellTextsOf(const QList<ReportColumn> &columns)
{
    // Entry k formats cell k of a line. Entry 0 is for the row number, which showRows puts in
    // front of the fields, so columns 序号, 日期, 单号 give valueText, dateText, valueText. The column
    // without a field must therefore be the first one in the design; elsewhere the headers would
    // no longer stand over their values.
    auto texts = std::make_shared<QList<ui::CellText>>();
    texts->append(common::valueText);
    for (const ReportColumn &column : columns) {
        if (column.field.isEmpty())
            continue;
        switch (column.format) {
        case CellFormat::Text: texts->append(common::valueText); break;
        case CellFormat::Date: texts->append(common::dateText); break;
        case CellFormat::Amount: texts->append(amountText); break;
        }
    }
    return texts;
}

} // namespace

// The parameter has been moved from by the time cellTexts_ is set, so cellTexts_ is built from
// design_. This relies on design_ being declared before cellTexts_ in the class.
ReportWindow::ReportWindow(LibraryState &state, ReportDesign design, QWidget *parent)
    : QWidget(parent, Qt::Window), state_(state), design_(std::move(design)), cellTexts_(cellTextsOf(design_.columns)),
      lease_(state.SharedConnection)
{
    setObjectName(design_.name);
    setWindowTitle(design_.caption);
    ui::placeListWindow(this, 15240, 9000);

    auto *layout = new QVBoxLayout(this);
    toolbar_ = ui::makeKeyedToolbar(this, design_.toolbarKeys, [this](const QString &key) { ToolbarButtonClick(key); });
    layout->addWidget(toolbar_.Toolbar1);

    auto *query = new QHBoxLayout;
    auto *image = namedLabel("Image1", QString(), this);
    image->setPixmap(ui::toolbarTexture().scaled(24, 24));
    query->addWidget(image);
    query->addWidget(namedLabel("Label15", design_.dateCaption, this));
    const auto datePicker = [this](const char *name) {
        auto *picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        return picker;
    };
    DTPicker2_ = datePicker("DTPicker2");
    query->addWidget(DTPicker2_);
    query->addWidget(namedLabel("Label16", QStringLiteral("至"), this));
    DTPicker3_ = datePicker("DTPicker3");
    query->addWidget(DTPicker3_);
    Command1_ = namedButton("Command1", QStringLiteral("查询"), this);
    Command1_->setIcon(ui::captionIcon(Command1_->text()));
    query->addWidget(Command1_);
    query->addSpacing(24);
    query->addWidget(namedLabel("Label17", design_.numberCaption, this));
    Text6_ = namedBox("Text6", this);
    query->addWidget(Text6_);
    Command2_ = namedButton("Command2", QStringLiteral("查询"), this);
    Command2_->setIcon(ui::captionIcon(Command2_->text()));
    query->addWidget(Command2_);
    query->addStretch();
    layout->addLayout(query);

    ListView1_ = new ui::ListView(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    layout->addWidget(ListView1_, 1);
    layout->activate();  // the columns are sized from the list's width before the window shows

    connect(Command1_, &QPushButton::clicked, this, &ReportWindow::ListDateRange);
    connect(Command2_, &QPushButton::clicked, this, &ReportWindow::ListNumber);
}

void ReportWindow::load()
{
    DTPicker2_->setDate(QDate::currentDate());
    DTPicker3_->setDate(QDate::currentDate());
    ui::setTopmost(this, true);
    ui::PaintToolbarBackground(toolbar_.Picture1, toolbar_.Toolbar1);
    // Each column gets a fraction of the list's width: at 14400 twips a divisor of 24 gives 600. A
    // divisor must not be 0.
    const double width = ListView1_->widthTwips();
    for (const ReportColumn &column : design_.columns)
        ListView1_->addColumnHeader(column.header, width / column.widthDivisor,
                                    column.field.isEmpty() ? ui::ListView::lvwColumnLeft : ui::ListView::lvwColumnCenter);

    // The lease must be taken before the first listing, since connection() hands out the lease's
    // connection.
    lease_.take(common::connectionTarget(common::readServerSettings()));
    listDefaultPeriod();
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The connection stays open while another window of the library holds a lease on it.
    lease_.release();
    event->accept();
}

// These names go to the query in design order, and showRows relies on row.value(k) being the k-th
// of them.
QStringList ReportWindow::fields() const
{
    QStringList names;
    for (const ReportColumn &column : design_.columns)
        if (!column.field.isEmpty())
            names.append(column.field);
    return names;
}

// The new items are built outside the list, which is touched only once all rows have been read.
// That is how a failed query leaves the old lines standing.
void ReportWindow::showRows(const RowsRead &read, Listing listing)
{
    QList<QTreeWidgetItem *> items;
    try {
        startListing();
        QVariantList previous;
        read([&](const platform::db::Row &row) {
            QVariantList line;
            line.reserve(row.fieldCount() + 1);
            line.append(qint64(items.size() + 1));
            for (int k = 0; k < row.fieldCount(); ++k) {
                QVariant value = row.value(k);
                // A text the line above holds too (its day, unit, operator) is kept once: a
                // long list holds far fewer texts, and frees far fewer when it is cleared.
                const QVariant &above = previous.value(k + 1);
                // Cell k + 1 above belongs to field k, because cell 0 is the row number. On the
                // first row previous is empty and value() returns an invalid QVariant, so nothing
                // is compared. Both type checks must stay ahead of the casts, which are valid only
                // for a QString.
                if (value.typeId() == QMetaType::QString && above.typeId() == QMetaType::QString
                    && *static_cast<const QString *>(value.constData()) == *static_cast<const QString *>(above.constData()))
                    value = above;
                line.append(std::move(value));
            }
            lineListed(line);
            // The copy must be taken before the line is moved into its item; afterwards line no
            // longer holds the values the next row is compared with.
            previous = line;
            items.append(new ui::ListItem(std::move(line), cellTexts_));
        });
    } catch (...) {
        // The items have no owner until the list takes them, so they are deleted here before the
        // error goes on to the caller.
        qDeleteAll(items);
        throw;
    }
    // These lines come as ready texts and carry no row number of their own. The listing kind lets
    // a window tell its default period from a query.
    for (QStringList &cells : linesAfterRows(listing))
        items.append(new ui::ListItem(std::move(cells)));
    ListView1_->clearListItems();
    ListView1_->addTopLevelItems(items);
}

void ReportWindow::listDefaultPeriod()
{
    // The period comes from the current date, not from the two date boxes, which keep whatever was
    // chosen in them. Database errors are not caught here but reach the caller.
    const QDate today = QDate::currentDate();
    const common::DateRange period = design_.monthAtLoad ? monthRange(today) : daysRange(today, today);
    showRows([&](const common::RowHandler &row) {
        common::forEachRowInRange(connection(), design_.table, fields(), period, row);
    }, Listing::Load);
}

void ReportWindow::ListDateRange()
{
    try {
        const common::DateRange range = daysRange(DTPicker2_->date(), DTPicker3_->date());
        showRows([&](const common::RowHandler &row) {
            common::forEachRowInRange(connection(), design_.table, fields(), range, row);
        }, Listing::Query);
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
    }
}

void ReportWindow::ListNumber()
{
    if (Text6_->text().isEmpty())
        return;
    try {
        // A text that is no whole number finds nothing.
        showRows([&](const common::RowHandler &row) {
            common::forEachRowWithNumber(connection(), design_.table, fields(),
                                         design_.numberColumn, Text6_->text(), row);
        }, Listing::Query);
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
    }
}

void ReportWindow::ToolbarButtonClick(const QString &key)
{
    if (key == u"打印")
        PrintList();
    else if (key == u"退出")
        close();
    else
        otherButton(key);
}

void ReportWindow::PrintList()
{
    // A window kept topmost could cover the print preview.
    ui::setTopmost(this, false);
    tillora::PrintJob &job = state_.printJob();
    // The print job belongs to the shared state, so the headline is set before each print rather
    // than once at load.
    job.PrintHeadline = design_.headline;
    tillora::GridPrintClass(job).PrintPage(ListView1_, true, QStringLiteral("ListView"), QString());
}

} // namespace tilvex
