// 出入库明细账: the year and month tree on the left, the ledger of the chosen product on the
// right; 打印 previews the ledger. Nothing here writes but the carry-over at load.
#include "goods/ledger_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/program_state.h"
#include "goods/carry_over.h"
#include "goods/goods_window_support.h"
#include "goods/ledger.h"
#include "goods/list_window_support.h"
#include "platform/db/connection.h"
#include "platform/ui/list_view.h"
#include "platform/ui/list_window.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

// Both roles have the same number, but the first is used on tree nodes and the second on Combo1's
// entries. addItem stores its data argument under Qt::UserRole, so kCodeRole must keep that value.
constexpr int kImageRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole;

QLineEdit *shownBox(const QString &name, int width, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFixedWidth(width);
    return box;
}

} // namespace

Form9::Form9(Module1 &state, QWidget * /*mainWindow*/) : state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("出入库明细账"));
    ui::placeListWindow(this, 15240, 10740);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar_ = ui::makeKeyedToolbar(this, {QStringLiteral("打印"), QStringLiteral("退出")},
                                    [this](const QString &key) { LedgerToolbarClick(key); });
    layout->addWidget(toolbar_.Toolbar1);

    auto *product = new QHBoxLayout;
    product->setContentsMargins(8, 4, 8, 4);
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setFixedWidth(145);
    Text5_ = shownBox(QStringLiteral("Text5"), 113, this);
    Text6_ = shownBox(QStringLiteral("Text6"), 89, this);
    product->addStretch(2);
    product->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    product->addWidget(Combo1_);
    product->addStretch(1);
    product->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    product->addWidget(Text5_);
    product->addStretch(1);
    product->addWidget(new QLabel(QStringLiteral("单位："), this));
    product->addWidget(Text6_);
    product->addStretch(2);
    layout->addLayout(product);

    auto *frame = yellowFrame(QStringLiteral("Frame1"), this);
    auto *lists = new QHBoxLayout(frame);
    TreeView1_ = new QTreeWidget(frame);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setFixedWidth(185);
    ListView1_ = new ui::ListView(frame);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    lists->addWidget(TreeView1_);
    lists->addWidget(ListView1_, 1);
    layout->addWidget(frame, 1);

    Text7_ = new QLineEdit(this);  // the business name while a print is prepared
    Text7_->setObjectName(QStringLiteral("Text7"));
    Text7_->hide();

    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { LedgerTreeClick(node); });
    // activated comes from the user's choice and not from setCurrentIndex, so LedgerTreeClick has
    // to call ShowProductLedger itself after it fills the box.
    connect(Combo1_, &QComboBox::activated, this, [this] { ShowProductLedger(); });

    // LoadLedgerWindow.
    ui::PaintToolbarBackground(toolbar_.Picture1, toolbar_.Toolbar1);
    ui::setTopmost(this, true);
    // The lease must hold a connection before the next two steps, which both query through it. No
    // handler stands around them, so a database error ends the construction.
    lease_.take(common::connectionTarget(common::readServerSettings()));
    fillYearTree();
    CarryOverBalances(lease_.connection());
    // The columns are shares of the list's width: lay the hidden window out first.
    layout->activate();
    frame->layout()->activate();
    // The ten columns match the ten cells of a line from ledgerLines, so the order must stay the
    // same in both. Each number is a divisor: in a list 1100 wide the price gets 1100 / 11 = 100
    // and the product name 1100 / 10 = 110.
    addListColumns(ListView1_, {
        {"     日期", 7}, {"入库单号", 7}, {"商品名称", 10}, {"单价", 11}, {"入库数量", 11},
        {"出库数量", 11}, {"入库金额", 11}, {"出库金额", 11}, {"库存数量", 10}, {"库存金额", 10},
    });
}

Form9::~Form9() = default;

void Form9::closeEvent(QCloseEvent *event)
{
    // The toolbar's 退出 also ends here through close(), so both ways of closing the window give the
    // connection back.
    lease_.release();
    event->accept();
}

void Form9::fillYearTree()
{
    TreeView1_->clear();
    const QStringList years = listedYears(lease_.connection());
    // Walks the list backwards, so its last year stands at the top of the tree: 2022, 2023 shows
    // 2023 first.
    for (auto year = years.crbegin(); year != years.crend(); ++year) {
        auto *node = new QTreeWidgetItem(TreeView1_, {*year});
        node->setData(0, kImageRole, int(YearNode));
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
}

void Form9::LedgerTreeClick(QTreeWidgetItem *node)
{
    // Months are added under a year once: with children present, a further click ends here. A year
    // that yielded no month is asked again at the next click. Month nodes have no children and
    // pass.
    if (!node || node->childCount() > 0)
        return;
    try {
        auto &db = lease_.connection();
        if (node->data(0, kImageRole).toInt() == YearNode) {
            for (const QString &month : ledgerMonths(db, node->text(0).trimmed())) {
                auto *child = new QTreeWidgetItem(node, {month});
                child->setData(0, kImageRole, int(MonthNode));
                child->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            }
            node->setExpanded(true);
            return;
        }
        if (!node->parent())
            return;
        const QString year = node->parent()->text(0).trimmed();
        const QString month = node->text(0).trimmed();
        // The products are read before the labels and Combo1 change, so a failed query leaves the
        // month chosen earlier in force together with its entries.
        const QList<LedgerProduct> products = ledgerProducts(db, year, month);
        yearLabel_ = year;
        monthLabel_ = month;
        // An entry's text joins code and name for reading; the bare code travels as its data, and
        // ShowProductLedger looks the ledger up by that.
        Combo1_->clear();
        for (const LedgerProduct &p : products)
            Combo1_->addItem(p.code + QStringLiteral("  ") + p.name, p.code);
    } catch (const platform::db::Error &) {
        return;  // the click just ends; what was added stays
    }
    if (Combo1_->count() > 0) {
        Combo1_->setCurrentIndex(0);
        ShowProductLedger();
    }
}

void Form9::ShowProductLedger()
{
    if (Combo1_->currentIndex() < 0 || monthLabel_.isEmpty())
        return;
    // Filled before the list is cleared, so a failed read reports the error and leaves the lines
    // shown so far.
    ProductLedger ledger;
    try {
        ledger = readProductLedger(lease_.connection(), yearLabel_, monthLabel_,
                                   Combo1_->currentData(kCodeRole).toString());
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    ListView1_->clearListItems();
    ListView1_->addListItems(ledgerLines(ledger));
    // Movements come by date, so the last one gives the category and unit recorded most recently
    // within the month. last() needs a list that is not empty, hence the test.
    if (!ledger.movements.isEmpty()) {
        Text5_->setText(ledger.movements.last().category);
        Text6_->setText(ledger.movements.last().unit);
    }
}

// The keys are the captions given to makeKeyedToolbar in the constructor and must match them
// exactly; another key does nothing.
void Form9::LedgerToolbarClick(const QString &key)
{
    if (key == QStringLiteral("打印")) {
        printListReport(this, ListView1_, Text7_, QStringLiteral("出入库明细账"));
    } else if (key == QStringLiteral("退出")) {
        close();
    }
}

} // namespace tillora
