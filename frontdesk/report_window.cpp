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
    if (value.typeId() == QMetaType::QString)
        return common::parseNumber(value.toString()).value_or(0);
    return value.toDouble();
}

ReportWindow::ReportWindow(LibraryState &state, ReportDesign design, QWidget *parent)
    : QWidget(parent, Qt::Window), state_(state), design_(std::move(design)), lease_(state.SharedConnection)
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
    const double width = ListView1_->widthTwips();
    for (const ReportColumn &column : design_.columns)
        ListView1_->addColumnHeader(column.header, width / column.widthDivisor,
                                    column.field.isEmpty() ? ui::ListView::lvwColumnLeft : ui::ListView::lvwColumnCenter);

    lease_.take(common::connectionTarget(common::readServerSettings()));
    listDefaultPeriod();
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The connection stays open while another window of the library holds a lease on it.
    lease_.release();
    event->accept();
}

QStringList ReportWindow::fields() const
{
    QStringList names;
    for (const ReportColumn &column : design_.columns)
        if (!column.field.isEmpty())
            names.append(column.field);
    return names;
}

void ReportWindow::showRows(platform::db::Recordset rows, Listing listing)
{
    ListView1_->clearListItems();
    listRows(rows, listing);
}

void ReportWindow::listDefaultPeriod()
{
    const QDate today = QDate::currentDate();
    showRows(rowsInRange(state_.SharedConnection.connection(), design_.table, fields(),
                         design_.monthAtLoad ? monthRange(today) : daysRange(today, today)),
             Listing::Load);
}

void ReportWindow::listRows(platform::db::Recordset &rows, Listing)
{
    QList<QStringList> lines;
    lines.reserve(rows.recordCount());
    for (int number = 1; !rows.eof(); rows.moveNext(), ++number)
        lines.append(rowLine(number, rows));
    ListView1_->addListItems(lines);
}

QStringList ReportWindow::rowLine(int number, const platform::db::Recordset &rows) const
{
    // The rows were selected with fields(): the k-th field is the k-th value, no name to look up.
    QStringList cells{QString::number(number)};
    cells.reserve(design_.columns.size());
    int k = 0;
    for (const ReportColumn &column : design_.columns) {
        if (column.field.isEmpty())
            continue;
        const QVariant value = rows.value(k++);
        switch (column.format) {
        case CellFormat::Text: cells.append(common::valueText(value)); break;
        case CellFormat::Date: cells.append(common::dateText(value)); break;
        case CellFormat::Amount: cells.append(amountText(value)); break;
        }
    }
    return cells;
}

void ReportWindow::ListDateRange()
{
    try {
        showRows(rowsInRange(state_.SharedConnection.connection(), design_.table, fields(),
                             daysRange(DTPicker2_->date(), DTPicker3_->date())),
                 Listing::Query);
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
        auto rows = common::rowsWithNumber(state_.SharedConnection.connection(), design_.table, fields(),
                                           design_.numberColumn, Text6_->text());
        showRows(rows ? std::move(*rows) : platform::db::Recordset(), Listing::Query);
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
    ui::setTopmost(this, false);
    tillora::PrintJob &job = state_.printJob();
    job.PrintHeadline = design_.headline;
    tillora::GridPrintClass(job).PrintPage(ListView1_, true, QStringLiteral("ListView"), QString());
}

} // namespace tilvex
