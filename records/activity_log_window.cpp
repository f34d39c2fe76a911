// 充值记录 / 礼品兑换查询: the month's rows when the window opens, then a date range or one card
// on request; every query replaces the list. Nothing is written.
#include "records/activity_log_window.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "records/activity_log.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Both pickers start on today, while the list opens with the whole month; the first range query
// therefore uses today unless a date is changed.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return picker;
}

// The caption also picks the icon, so changing the text can change the picture.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(ui::captionIcon(text), text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Builds the widgets, then runs the load step in a fixed order: columns need the laid-out list,
// and the first read needs the connection. design is kept by reference and must outlive the
// window. Nothing is caught here, so a database error in the load goes to whoever creates the
// window.
ActivityLogWindow::ActivityLogWindow(const ActivityLogDesign &design, Module1 &state)
    : design_(design), state_(state), lease_(state.SharedConnection)
{
    setObjectName(design.objectName);
    setWindowTitle(design.caption);
    ui::placeListWindow(this, design.clientWidthTwips, design.clientHeightTwips);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // ButtonClick compares against these same two strings; a key changed here must change there
    // too.
    toolbar_ = ui::makeKeyedToolbar(this, {QStringLiteral("打印"), QStringLiteral("退出")},
                                    [this](const QString &key) { ButtonClick(key); });
    layout->addWidget(toolbar_.Toolbar1);
    auto *banner = label(this, "Image1", design.caption);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    QFont bannerFont = banner->font();
    bannerFont.setPointSize(18);
    banner->setFont(bannerFont);
    layout->addWidget(banner);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 9);
    auto *queries = new QHBoxLayout;
    DTPicker2_ = datePicker(this, "DTPicker2");
    DTPicker3_ = datePicker(this, "DTPicker3");
    Text6_ = new QLineEdit(this);
    Text6_->setObjectName(QStringLiteral("Text6"));
    // Both buttons read 查询; only the object names and the connected slots tell the range query
    // from the card query.
    auto *Command1 = button(this, "Command1", QStringLiteral("查询"));
    auto *Command2 = button(this, "Command2", QStringLiteral("查询"));
    queries->addWidget(label(this, "Label15", QStringLiteral("充值日期")));
    queries->addWidget(DTPicker2_);
    queries->addWidget(label(this, "Label16", QStringLiteral("至")));
    queries->addWidget(DTPicker3_);
    queries->addWidget(Command1);
    queries->addSpacing(40);
    queries->addWidget(label(this, "Label17", QStringLiteral("会员卡号")));
    queries->addWidget(Text6_);
    queries->addWidget(Command2);
    queries->addStretch();
    body->addLayout(queries);
    ListView1_ = new ui::ListView(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    // The stretch factor gives the list the height left over by the toolbar, banner and query row.
    body->addWidget(ListView1_, 1);
    layout->addLayout(body, 1);
    layout->activate(); // the columns take their widths from the list's

    connect(Command1, &QPushButton::clicked, this, &ActivityLogWindow::ListDateRange);
    connect(Command2, &QPushButton::clicked, this, &ActivityLogWindow::ListCardNumber);

    // Load step.
    if (design.topmost)
        ui::setTopmost(this, true);
    ui::PaintToolbarBackground(toolbar_.Picture1, toolbar_.Toolbar1);
    // width is a double, so the shares divide without truncation: at 9900 twips 序号 gets 450 and a
    // column with share 11 gets 900. A share must not be 0.
    const double width = ListView1_->widthTwips();
    ListView1_->addColumnHeader(QStringLiteral("序号"), width / 22, ui::ListView::lvwColumnLeft);
    // The headers must follow the order of the fields in each line that readLog returns, with the
    // running number first.
    for (const LogColumn &column : design.columns)
        ListView1_->addColumnHeader(column.header, width / column.share, ui::ListView::lvwColumnCenter);

    // Taken before the first query, because every read goes through lease_.connection().
    lease_.take(common::connectionTarget(common::readServerSettings()));
    showLines(readLog(lease_.connection(), design_, common::monthRange(QDate::currentDate())));
}

ActivityLogWindow::~ActivityLogWindow() = default;

// The lease is given up at closing and not left to destruction, since closing a QWidget by itself
// only hides it.
void ActivityLogWindow::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

// addListItems adds to what is there, so the old lines are cleared first; an empty result leaves
// an empty list.
void ActivityLogWindow::showLines(const QList<QStringList> &lines)
{
    ListView1_->clearListItems();
    ListView1_->addListItems(lines);
}

void ActivityLogWindow::ListDateRange()
{
    try {
        const common::DateRange range = common::daysRange(DTPicker2_->date(), DTPicker3_->date());
        // The read finishes before showLines starts, so when it throws, the previous list stays on
        // screen behind the error message.
        showLines(readLog(lease_.connection(), design_, range));
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void ActivityLogWindow::ListCardNumber()
{
    // An empty field keeps the current list. Text that is no whole number does go on to
    // readCardLog, which returns no lines, and so empties the list.
    if (Text6_->text().isEmpty())
        return;
    try {
        showLines(readCardLog(lease_.connection(), design_, Text6_->text()));
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

// Runs the toolbar's commands by key; an unknown key does nothing.
void ActivityLogWindow::ButtonClick(const QString &key)
{
    if (key == QStringLiteral("打印")) {
        // Topmost is not set again after the preview closes, so from the first print on the window
        // stacks like others.
        if (design_.topmost)
            ui::setTopmost(this, false); // the modal preview must come up in front
        // The headline belongs to the print job shared by the program's lists, so it is set before
        // each PrintPage call; otherwise the page could carry the title of another list.
        printJob().PrintHeadline = design_.printTitle;
        GridPrintClass().PrintPage(ListView1_, true, QStringLiteral("ListView"), QString());
    } else if (key == QStringLiteral("退出")) {
        // Goes through closeEvent, so this way out releases the lease as well.
        close();
    }
}

// The main window argument is not passed on: the base creates a window without a parent, so the
// main window neither owns nor deletes it.
Form12::Form12(Module1 &state, QWidget *) : ActivityLogWindow(topUpLogDesign(), state)
{
}

// Differs from Form12 only in the design passed, which supplies the table, columns, size, titles
// and topmost flag to the shared code.
Form13::Form13(Module1 &state, QWidget *) : ActivityLogWindow(redemptionLogDesign(), state)
{
}

} // namespace tillora
