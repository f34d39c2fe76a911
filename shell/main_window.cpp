/*
 * Builds the main window and routes its commands. The constructor creates menus and buttons under
 * fixed object names, then goes through mainCommands() and connects the item and the button a
 * command names to run() with that command's id. run() checks the operator's rights, passes a
 * command with a class id to runLibraryCommand(), and otherwise opens a window, starts database
 * maintenance or ends the program. The buttons Command2 to Command5 bypass run() and merely switch
 * the visible panel. Module1 must already hold the operator's name, because the status bar reads
 * it during construction.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/database_error.h"
#include "common/date_labels.h"
#include "common/program_state.h"
#include "goods/categories_window.h"
#include "goods/ledger_window.h"
#include "goods/products_window.h"
#include "goods/stock_in_window.h"
#include "goods/stock_list_window.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "records/activity_log_window.h"
#include "shell/about_window.h"
#include "shell/card_identifier_window.h"
#include "shell/database_maintenance.h"
#include "shell/operators_window.h"
#include "shell/program_exit.h"
#include "shell/server_settings_window.h"

namespace tillora {

namespace {

const QString kTitle = QStringLiteral("Tillora");

// A twip is 1/1440 inch, so the result follows the screen's logical resolution: 2500 twips at 96
// dpi give 2500 * 96 / 1440 = 166 pixels, the fraction cut off.
int twipsToPixels(const QWidget *widget, int twips) { return twips * widget->logicalDpiX() / 1440; }

// A status-bar panel as wide as its design width where the screen has room; on a narrower
// screen the bar gives up width rather than pushing the window past the screen's edge.
class StatusPanel : public QLabel {
public:
    StatusPanel(int width, QWidget *parent) : QLabel(parent), width_(width) {}
    // Width comes from the design, height from the label's font, so a long server name does not
    // widen the panel.
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    // A minimum width of 0 is what lets the status bar squeeze the panel; QLabel's own minimum
    // would follow the text.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    // In pixels, already converted from twips.
    int width_;
};

} // namespace

// The order of steps counts: controls must exist under their names before findChild() looks them
// up, and the five status panels before the first tick() writes to the last of them.
Form4::Form4(Module1 &state, QWidget *parent) : QMainWindow(parent), state_(state)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(kTitle);

    // The strings are menuItem names from mainCommands(), which supplies the captions; "-" stands
    // for a separator.
    addMenu("qtgl", "前台管理", {"qtyy"});
    addMenu("chgl", "存货管理", {"spfl", "spzl", "-", "sprk", "-", "crkmx", "-", "gysgl", "-", "kcmx"});
    addMenu("mebrin", "会员管理", {"mebrin1", "-", "czjl", "xfjl", "-", "jfgl"});
    addMenu("sygl", "收银管理", {"yyrbb", "xsmxb"});
    addMenu("xtgl", "系统管理",
            {"czygl", "-", "sjkbf", "hysjk", "fwqpz", "-", "jbzl", "-", "hykcssz", "-", "gy", "-", "tc"});

    auto *central = new QWidget(this);
    auto *side = new QVBoxLayout;
    side->addWidget(makeButton("Command1", "前台营业", central));
    // These four get no entry in the command loop's work here: their clicks are connected by name
    // further down, each to one panel.
    const std::pair<const char *, const char *> switches[] = {
        {"Command2", "存货管理"}, {"Command3", "会员管理"}, {"Command4", "收银管理"}, {"Command5", "系统管理"}};
    for (const auto &[name, label] : switches)
        side->addWidget(makeButton(name, label, central));
    side->addStretch();

    Frame4_ = makePanel(central, "Frame4", {{"Command9", "商品资料"}, {"Command14", "商品入库"}, {"Command15", "出入库明细账"},
                                   {"Command16", "商品分类"}, {"Command17", "供应商管理"}, {"Command19", "库存信息"}});
    Frame3_ = makePanel(central, "Frame3", {{"Command10", "营业日报表"}, {"Command8", "销售明细表"}});
    Frame2_ = makePanel(central, "Frame2", {{"Command7", "会员管理"}, {"Command21", "充值记录"}, {"Command22", "消费明细"},
                                   {"Command24", "积分管理"}});
    Frame1_ = makePanel(central, "Frame1", {{"Command6", "操作员管理"}, {"Command11", "数据库备份"}, {"Command12", "还原数据库"},
                                   {"Command13", "服务器配置"}, {"Command18", "基本资料"}, {"Command20", "会员卡初始密码"},
                                   {"Command23", "清除所有数据"}});
    auto *hint = new QLabel(QStringLiteral("温馨提示：为了保证你的数据安全，请及时备份数据库。"), Frame1_);
    hint->setObjectName(QStringLiteral("Label1"));
    // Seven buttons at three to a row fill rows 0 to 2, so row 3 is the first free one, and the
    // hint spans its three columns. The cast holds because makePanel() gives each panel a
    // QGridLayout; an eighth or ninth button still fits, a tenth would collide with the hint.
    static_cast<QGridLayout *>(Frame1_->layout())->addWidget(hint, 3, 0, 1, 3);

    // The four panels lie at the same place; the stock panel shows first.
    auto *panels = new QGridLayout;
    // Sharing one grid cell keeps the panels in the same place, and showPanel() hides the others.
    for (QFrame *panel : {Frame1_, Frame2_, Frame3_, Frame4_})
        panels->addWidget(panel, 0, 0);
    showPanel(Frame4_);

    auto *layout = new QHBoxLayout(central);
    layout->addLayout(side);
    layout->addLayout(panels, 1);
    setCentralWidget(central);

    // The result of findChild() is used unchecked, so these names must match the ones given to
    // makeButton() above.
    connect(findChild<QAbstractButton *>(QStringLiteral("Command2")), &QAbstractButton::clicked, this, [this] { showPanel(Frame4_); });
    connect(findChild<QAbstractButton *>(QStringLiteral("Command3")), &QAbstractButton::clicked, this, [this] { showPanel(Frame2_); });
    connect(findChild<QAbstractButton *>(QStringLiteral("Command4")), &QAbstractButton::clicked, this, [this] { showPanel(Frame3_); });
    connect(findChild<QAbstractButton *>(QStringLiteral("Command5")), &QAbstractButton::clicked, this, [this] { showPanel(Frame1_); });

    // Every menu item and its button run the same command.
    for (const MainCommand &command : mainCommands()) {
        const CommandId id = command.id;
        // A command may have a menu item, a button, both or neither, hence the null checks. The id
        // is captured by value because the loop variable is gone when the click comes.
        if (command.menuItem)
            if (auto *item = findChild<QAction *>(QLatin1String(command.menuItem)))
                connect(item, &QAction::triggered, this, [this, id] { run(id); });
        if (command.button)
            if (auto *button = findChild<QAbstractButton *>(QLatin1String(command.button)))
                connect(button, &QAbstractButton::clicked, this, [this, id] { run(id); });
    }

    // Load step: the [config] values and the operator for the status bar.
    configValues_ = common::readServerSettings(common::kConfigValueBytes);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Design widths in twips; at 96 dpi they become 166, 166, 200, 200 and 333 pixels.
    const int widths[5] = {2500, 2500, 3000, 3000, 5000};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new StatusPanel(twipsToPixels(this, widths[i]), bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the last panel, which holds the clock, stretches and takes the width left over.
        bar->addWidget(panels_[i], i == 4 ? 1 : 0);
    }
    setStatusBar(bar);
    // These show the settings as read at construction. The maintenance commands read config.ini
    // afresh, so after a change of server they can act on another database than the one displayed
    // here.
    panels_[0]->setText(QStringLiteral("服务器：") + configValues_.server);
    panels_[1]->setText(QStringLiteral("数据库：") + configValues_.database);
    panels_[2]->setText(QStringLiteral("收银会员管理系统"));
    panels_[3]->setText(QStringLiteral("当前操作员：") + state_.OperatorName);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &Form4::tick);
    Timer1_->start();
    // Fills the clock at once; the timer would leave it blank for the first second.
    tick();
    // Starts 880 pixels wide, or wider if the contents ask for more.
    resize(qMax(880, sizeHint().width()), 520);
    platform::ui::fitToScreenOnFirstShow(this);
}

// Looks up each item in mainCommands() and names the action after it, which is how the constructor
// finds it again to connect it. A name without a matching command adds nothing and gives no error.
QMenu *Form4::addMenu(const char *name, const char *title, std::initializer_list<const char *> items)
{
    QMenu *menu = menuBar()->addMenu(QString::fromUtf8(title));
    menu->setObjectName(QLatin1String(name));
    // The menu and its action share one name; findChild() tells them apart by the type asked for,
    // as restrictForClerk() does with QMenu.
    menu->menuAction()->setObjectName(QLatin1String(name));
    for (const char *item : items) {
        if (QLatin1String(item) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        for (const MainCommand &command : mainCommands())
            if (command.menuItem && QLatin1String(command.menuItem) == QLatin1String(item)) {
                QAction *action = menu->addAction(QString::fromUtf8(command.caption));
                action->setObjectName(QLatin1String(item));
            }
    }
    return menu;
}

// Creates the button without connecting it; the constructor does that later through the object
// name.
QAbstractButton *Form4::makeButton(const char *name, const char *label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(label));
    // The icon is picked by the caption, so the text has to be set first.
    button->setIcon(platform::ui::captionIcon(button->text()));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(120, 72);
    QFont font = button->font();
    font.setPointSize(12);
    font.setBold(true);
    button->setFont(font);
    return button;
}

// Lays the buttons out row by row, three to a row, in the order given.
QFrame *Form4::makePanel(QWidget *parent, const char *name, std::initializer_list<std::pair<const char *, const char *>> buttons)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *grid = new QGridLayout(panel);
    int i = 0;
    for (const auto &[buttonName, label] : buttons) {
        // Index 4, for example, lands in row 4 / 3 = 1, column 4 % 3 = 1.
        grid->addWidget(makeButton(buttonName, label, panel), i / 3, i % 3);
        ++i;
    }
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->setSpacing(16);
    return panel;
}

// Shows the panel given and hides the other three in one pass, so no record of the previous panel
// is needed.
void Form4::showPanel(QFrame *panel)
{
    for (QFrame *frame : {Frame1_, Frame2_, Frame3_, Frame4_})
        frame->setVisible(frame == panel);
}

// Reads the clock anew on each call instead of counting seconds, so a late timer does not make the
// display drift. The hour has no leading zero: 9:05:03.
void Form4::tick()
{
    panels_[4]->setText(QStringLiteral("现在是：") + common::shortDate(QDate::currentDate()) + QLatin1Char(' ')
                        + QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
}

// Takes away the buttons that switch to the member, cashier and system panels and disables the
// matching menus. The stock panel, shown first by the constructor, then stays the visible one. The
// names are used unchecked and must match those in the constructor. For commands marked adminOnly,
// run() tests the rights once more.
void Form4::restrictForClerk()
{
    findChild<QAbstractButton *>(QStringLiteral("Command5"))->hide();
    for (const char *menu : {"mebrin", "sygl", "xtgl"})
        findChild<QMenu *>(QLatin1String(menu))->menuAction()->setEnabled(false);
    findChild<QAbstractButton *>(QStringLiteral("Command3"))->hide();
    findChild<QAbstractButton *>(QStringLiteral("Command4"))->hide();
}

namespace {

// A data window of the program: its load step opens the connection, and a failure there is
// shown instead of the window.
template <typename W, typename... Args>
void showLoadedWindow(QWidget *mainWindow, Args &&...args)
{
    // The windows are opened from a slot, and an exception must not travel on into Qt's event
    // loop.
    try {
        platform::ui::showWindow<W>(std::forward<Args>(args)...);
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, mainWindow);
    }
}

// For windows whose constructor takes the shared state and the main window.
template <typename W>
void showDataWindow(Module1 &state, QWidget *mainWindow)
{
    // The first mainWindow is the parent for an error message, the second is passed on to the new
    // window.
    showLoadedWindow<W>(mainWindow, state, mainWindow);
}

} // namespace

// Menu items and buttons both end here, so the rights check covers either way in.
void Form4::run(CommandId id)
{
    const MainCommand &command = mainCommand(id);
    // Rights 1 are the administrator's; any other value is refused with a message and nothing is
    // started.
    if (command.adminOnly && state_.OperatorRights != 1) {
        platform::ui::messageBox(QStringLiteral("只有系统管理员才能使用这个功能！"), platform::ui::Exclamation,
                                 QStringLiteral("警告"), this);
        return;
    }
    // A class id marks a command carried out by a library component; the switch below handles the
    // rest.
    if (command.classId) {
        runLibraryCommand(command);
        return;
    }
    switch (id) {
    case CommandId::ServerSettings:
        platform::ui::showWindow<Form1>(state_);
        return;
    case CommandId::Categories:
        showDataWindow<Form6>(state_, this);
        return;
    case CommandId::Products:
        showDataWindow<Form7>(state_, this);
        return;
    case CommandId::StockIn:
        showDataWindow<Form8>(state_, this);
        return;
    case CommandId::Ledger:
        showDataWindow<Form9>(state_, this);
        return;
    case CommandId::StockList:
        showDataWindow<Form10>(state_, this);
        return;
    case CommandId::TopUpRecords:
        showDataWindow<Form12>(state_, this);
        return;
    case CommandId::Operators:
        // Form5 and Form11 receive just the state; the main window serves only as parent for an
        // error message.
        showLoadedWindow<Form5>(this, state_);
        return;
    case CommandId::CardIdentifier:
        showLoadedWindow<Form11>(this, state_);
        return;
    // The settings as they are now: a restore right after 服务器配置 reaches the new server.
    case CommandId::Backup:
        BackupDatabase(this, common::readServerSettings());
        return;
    case CommandId::Restore:
        RestoreDatabase(this, common::readServerSettings());
        return;
    case CommandId::ClearAll:
        ClearAllData(this, state_, common::readServerSettings());
        return;
    case CommandId::About:
        platform::ui::showWindow<qngy>();
        return;
    case CommandId::Exit:
        endProgram();
        return;
    default:
        return; // the library commands, run above
    }
}

void Form4::runLibraryCommand(const MainCommand &command)
{
    // A fresh instance for this one call, released on return; its window lives on in the library.
    auto created = state_.components().create(QString::fromLatin1(command.classId));
    // Without an object the creation failed and created.error says why. The business details
    // command replaces that text with one naming the class id.
    if (!created.object) {
        QString text = created.error;
        if (command.id == CommandId::BusinessDetails)
            text = QStringLiteral("基本资料部件（类标识 %1）不属于本系统，本机没有安装，无法打开基本资料。")
                       .arg(QLatin1String(command.classId));
        platform::ui::messageBox(text, platform::ui::Critical, kTitle, this);
        return;
    }
    QString error;
    // The call reports failure through the error text; an empty text counts as success.
    created.object->invoke(QString::fromLatin1(command.method), true, &error);
    if (!error.isEmpty())
        platform::ui::messageBox(error, platform::ui::Critical, kTitle, this);
}

// Closing the window ends the whole program, the same as the exit command, whatever other windows
// are open.
void Form4::closeEvent(QCloseEvent *event)
{
    event->accept();
    endProgram();
}

} // namespace tillora
