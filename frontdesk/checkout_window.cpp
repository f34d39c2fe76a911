// 前台营业: the checkout window.
#include "frontdesk/checkout_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/member_password.h"
#include "common/movement_tables.h"
#include "common/number_bounds.h"
#include "common/number_text.h"
#include "frontdesk/basket.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/library_state.h"
#include "frontdesk/password_dialog.h"
#include "frontdesk/quantity_dialog.h"
#include "frontdesk/receipt.h"
#include "frontdesk/receipt_settings_window.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/list_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/typed_search.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"

namespace tilvex {

using common::moneyText;
using common::numberText;
namespace ui = platform::ui;

namespace {

// Item data role that marks a tree leaf as a product. Category nodes never set it, so it reads
// false there, which is how PickTreeNode tells a category without products from a product.
constexpr int kProductNode = Qt::UserRole + 1;

// Tab reaches the buttons and payment boxes and Space or Enter presses them, while a click
// leaves the focus in the entry box.
void reachByKeys(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::TabFocus);
    ui::pressByEnter(button);
}

// The icon is looked up by the full caption, shortcut included, so a changed caption also changes
// the lookup. A button without a caption has to set its icon itself, as Command2 does.
QPushButton *commandButton(const char *name, const QString &text, QWidget *parent)
{
    QPushButton *button = namedButton(name, text, parent);
    button->setIcon(ui::captionIcon(text));
    reachByKeys(button);
    return button;
}

// Such a box is in no layout and only holds a text that other methods read back later.
QLineEdit *hiddenBox(const char *name, QWidget *parent)
{
    QLineEdit *box = namedBox(name, parent);
    box->hide();
    return box;
}

// Reads a figure back from a label or box; a text that is no number counts as 0, so callers that
// must tell the two apart have to parse the text themselves.
double shownNumber(const QString &text) { return common::parseNumber(text).value_or(0); }

} // namespace

// The controls come first because each later step writes into them. The lease is only bound to the
// shared connection here and is taken further down, before the category tree runs its queries.
Form1::Form1(LibraryState &state, QWidget *parent)
    : QWidget(parent, Qt::Window), state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("前台营业"));
    buildControls();
    ui::placeListWindow(this, 15240, 10485);

    // Load step. Shown first, so the lists have their widths for the columns.
    show();
    state_.ReaderSession.ForgetHandle();
    Check1_->setChecked(true);
    // setChecked does not emit clicked, so the rule that one payment excludes the others, and the
    // state of the 实收 box, are applied by hand.
    ChoosePayment(Check1_);
    state_.CardAccepted = false;
    state_.SettlementDone = false;
    // One reading of the clock gives both the receipt number and the business date, so the two
    // cannot fall on different sides of midnight. The date then stays the same for as long as this
    // window lives; currentSale stores it with each sale.
    const QDateTime now = QDateTime::currentDateTime();
    Label9_->setText(common::dateTimeSerial(now));
    state_.BasketTotal = 0;
    state_.BasketListTotal = 0;
    businessDate_ = now.date();
    Label3_->setText(common::shortDate(businessDate_));
    Text7_->setText(common::readOperatorName());
    Text8_->setText(common::readSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), common::kConfigValueBytes));
    Text9_->setText(common::readSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), common::kConfigValueBytes));
    state_.OperatorName = Text7_->text();
    Label5_->setText(Text7_->text());
    operatorPanel_->setText(QStringLiteral("操作员：") + Text7_->text());

    // A failure from here on gives the lease back as the window is unwound.
    lease_.take(common::connectionTarget(common::readServerSettings()));
    setBasketColumns(*ListView1_);
    setBasketColumns(*ListView2_);
    fillCategoryTree();
    Text1_->setFocus();
    // The timer's first tick comes a second after its start, so the clock is filled once by hand.
    ShowClock();
    Timer1_->start();
    // Installed on the application because Qt delivers a key to the focused control, not to the
    // window; eventFilter sorts out the keys that belong here.
    qApp->installEventFilter(this);
    // Set last, so the shared state never points at a window whose loading failed with an
    // exception.
    state_.CheckoutWindow = this;
}

Form1::~Form1() = default;

// Creates the controls and makes the connections, without touching the database or the settings.
// Each widget has a Qt parent that deletes it, so the member pointers do not own anything.
void Form1::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    Command4_ = commandButton("Command4", QStringLiteral("数量(F2)"), this);
    Command5_ = commandButton("Command5", QStringLiteral("删除(Del)"), this);
    Command6_ = commandButton("Command6", QStringLiteral("取消(F3)"), this);
    Command1_ = commandButton("Command1", QStringLiteral("设置"), this);
    Command8_ = commandButton("Command8", QStringLiteral("读卡"), this);
    Command7_ = commandButton("Command7", QStringLiteral("退出"), this);
    for (QPushButton *b : {Command4_, Command5_, Command6_, Command1_, Command8_, Command7_})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *middle = new QHBoxLayout;
    QGroupBox *Frame2 = namedFrame("Frame2", this);
    auto *treeLayout = new QVBoxLayout(Frame2);
    TreeView1_ = new QTreeWidget(Frame2);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    treeLayout->addWidget(TreeView1_);
    middle->addWidget(Frame2, 2);

    QGroupBox *Frame1 = namedFrame("Frame1", this);
    auto *lists = new QVBoxLayout(Frame1);
    ListView1_ = new ui::ListView(Frame1);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView2_ = new ui::HitList(Frame1);
    ListView2_->setObjectName(QStringLiteral("ListView2"));
    lists->addWidget(ListView1_, 2);
    lists->addWidget(ListView2_, 1);
    middle->addWidget(Frame1, 5);

    QGroupBox *Frame4 = namedFrame("Frame4", this);
    auto *panel = new QGridLayout(Frame4);
    int row = 0;
    // Adds one line of the panel and moves row on. The counter is captured by reference, so the
    // widgets placed after these calls continue below the last line without knowing how many there
    // are.
    const auto addRow = [&](const char *captionName, const QString &caption, QWidget *value, bool unit = false) {
        panel->addWidget(namedLabel(captionName, caption, Frame4), row, 0);
        panel->addWidget(value, row, 1);
        if (unit)
            panel->addWidget(new QLabel(QStringLiteral("元"), Frame4), row, 2);
        ++row;
    };
    Label3_ = namedLabel("Label3", QString(), Frame4);
    Label9_ = namedLabel("Label9", QString(), Frame4);
    Label5_ = namedLabel("Label5", QString(), Frame4);
    Label18_ = namedLabel("Label18", QStringLiteral("0"), Frame4);
    Label22_ = namedLabel("Label22", QStringLiteral("0"), Frame4);
    Label20_ = namedLabel("Label20", QStringLiteral("0"), Frame4);
    Label34_ = namedLabel("Label34", QStringLiteral("0.00"), Frame4);
    Label24_ = namedLabel("Label24", QStringLiteral("0"), Frame4);
    Label26_ = namedLabel("Label26", QStringLiteral("0"), Frame4);
    addRow("Label2", caption::BusinessDate, Label3_);
    addRow("Label8", caption::ReceiptNumber, Label9_);
    addRow("Label4", caption::Operator, Label5_);
    addRow("Label17", caption::CardNumber, Label18_);
    addRow("Label21", caption::AvailablePoints, Label22_);
    addRow("Label19", caption::SalePoints, Label20_);
    addRow("Label33", caption::CashPaid, Label34_);
    addRow("Label23", caption::CardPaid, Label24_);
    addRow("Label25", caption::CardBalance, Label26_);

    Label7_ = namedLabel("Label7", QStringLiteral("0.00"), Frame4);
    Label30_ = namedLabel("Label30", QStringLiteral("0.00"), Frame4);
    Text2_ = namedBox("Text2", Frame4);
    Text2_->setText(QStringLiteral("0.00"));
    Label12_ = namedLabel("Label12", QStringLiteral("0.00"), Frame4);
    Label28_ = namedLabel("Label28", QStringLiteral("0.00"), Frame4);
    addRow("Label6", caption::ListTotal, Label7_, true);
    addRow("Label29", caption::Due, Label30_, true);
    addRow("Label10", caption::Tendered, Text2_, true);
    addRow("Label11", caption::Change, Label12_, true);
    addRow("Label27", caption::Discount, Label28_, true);

    Command2_ = commandButton("Command2", QString(), Frame4);
    Command2_->setIcon(ui::captionIcon(QStringLiteral("结账")));
    Command2_->setIconSize(QSize(48, 48));
    Command2_->setToolTip(QStringLiteral("结账"));
    panel->addWidget(Command2_, row++, 0, 1, 3);
    Check1_ = new QCheckBox(QStringLiteral("现金"), Frame4);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check2_ = new QCheckBox(QStringLiteral("银行卡"), Frame4);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Check3_ = new QCheckBox(QStringLiteral("会员卡"), Frame4);
    Check3_->setObjectName(QStringLiteral("Check3"));
    auto *checks = new QHBoxLayout;
    for (QCheckBox *box : {Check1_, Check2_, Check3_}) {
        reachByKeys(box);
        checks->addWidget(box);
        // The connection is to clicked and not to toggled: ChoosePayment unticks the other boxes
        // with setChecked, which would otherwise call it again for each of them.
        connect(box, &QCheckBox::clicked, this, [this, box] { ChoosePayment(box); });
    }
    panel->addLayout(checks, row++, 0, 1, 3);
    auto *Label1 = namedLabel("Label1", QStringLiteral("请在下框中输入“商品名称”或“商品编码”或“商品简码”，按回车确定。"), Frame4);
    Label1->setWordWrap(true);
    panel->addWidget(Label1, row++, 0, 1, 3);
    Text1_ = namedBox("Text1", Frame4);
    panel->addWidget(Text1_, row, 0, 1, 2);
    panel->addWidget(namedLabel("Label16", QStringLiteral("F5"), Frame4), row++, 2);
    Command3_ = commandButton("Command3", QStringLiteral("开钱箱(F4)"), Frame4);
    panel->addWidget(Command3_, row++, 0, 1, 3);
    panel->setRowStretch(row, 1);
    middle->addWidget(Frame4, 3);
    layout->addLayout(middle, 1);

    // Hidden holders: the settings read at load, the greeting of the last receipt, the card block.
    Text7_ = hiddenBox("Text7", this);
    Text8_ = hiddenBox("Text8", this);
    Text9_ = hiddenBox("Text9", this);
    Text10_ = hiddenBox("Text10", this);
    Text11_ = hiddenBox("Text11", this);
    // The card block's text until a card has been read; currentSale copies it into the sale
    // whatever the payment is.
    Text11_->setText(QStringLiteral("无"));

    StatusBar1_ = new QStatusBar(this);
    StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1_->setSizeGripEnabled(false);
    clockPanel_ = namedLabel("Panel1", QString(), StatusBar1_);
    operatorPanel_ = namedLabel("Panel2", QString(), StatusBar1_);
    StatusBar1_->addWidget(clockPanel_, 1);
    StatusBar1_->addWidget(operatorPanel_, 1);
    layout->addWidget(StatusBar1_);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);

    // Tab goes along the buttons at the top, through the tree and the lists, then down the right frame.
    for (const auto &chain : {QList<QWidget *>{Command4_, Command5_, Command6_, Command1_, Command8_, Command7_},
                              QList<QWidget *>{Text2_, Command2_, Check1_, Check2_, Check3_, Text1_, Command3_}})
        for (qsizetype i = 1; i < chain.size(); ++i)
            setTabOrder(chain[i - 1], chain[i]);

    connect(Command4_, &QPushButton::clicked, this, &Form1::ShowQuantityDialog);
    connect(Command5_, &QPushButton::clicked, this, &Form1::DeleteLastLine);
    connect(Command6_, &QPushButton::clicked, this, &Form1::ClearBasket);
    connect(Command1_, &QPushButton::clicked, this, &Form1::ShowReceiptSettings);
    connect(Command8_, &QPushButton::clicked, this, &Form1::ReadCard);
    connect(Command7_, &QPushButton::clicked, this, &QWidget::close);
    connect(Command2_, &QPushButton::clicked, this, &Form1::Checkout);
    connect(Command3_, &QPushButton::clicked, this, &Form1::OpenCashDrawer);
    // The search runs from the typed text through this callback, while Enter goes to AddFirstHit,
    // which first finishes a search that is still waiting.
    typedSearch_ = new ui::TypedSearch(Text1_, [this](bool) { SearchProducts(); });
    connect(Text1_, &QLineEdit::returnPressed, this, &Form1::AddFirstHit);
    // textChanged also fires when the program sets the text, so every setText on Text2 that
    // changes it recomputes the change from the due amount shown at that moment.
    connect(Text2_, &QLineEdit::textChanged, this, &Form1::ShowChange);
    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { PickTreeNode(node); });
    connect(Timer1_, &QTimer::timeout, this, &Form1::ShowClock);
}

// Reads all products once and groups them by category name, so the tree needs two queries however
// many categories there are. A product whose category matches no flmc gets no leaf.
void Form1::fillCategoryTree()
{
    TreeView1_->clear();
    auto products = lease_.query(QStringLiteral("SELECT 商品类别, 品名 FROM spzl ORDER BY id"));
    QHash<QString, QStringList> byCategory;
    for (; !products.eof(); products.moveNext())
        byCategory[products.value(QStringLiteral("商品类别")).toString()].append(
            products.value(QStringLiteral("品名")).toString());
    auto categories = lease_.query(QStringLiteral("SELECT flbm, flmc FROM spfl ORDER BY id"));
    for (; !categories.eof(); categories.moveNext()) {
        const QString name = categories.value(QStringLiteral("flmc")).toString();
        // Only the category's text is decorated: code 01 and name 酒水 give " 01   酒水". A leaf keeps
        // the bare product name, because PickTreeNode looks the product up by that text.
        auto *node = new QTreeWidgetItem(TreeView1_, {QLatin1Char(' ') + categories.value(QStringLiteral("flbm")).toString()
                                                      + QStringLiteral("   ") + name});
        for (const QString &product : byCategory.value(name)) {
            auto *leaf = new QTreeWidgetItem(node, {product});
            leaf->setData(0, kProductNode, true);
        }
    }
}

// The clock stops and the lease and the card reader are given back at closing, not at destruction.
// The shared pointer is cleared only if it still names this window, so a newer window's entry
// would survive.
void Form1::closeEvent(QCloseEvent *event)
{
    Timer1_->stop();
    lease_.release();
    state_.ReaderSession.CloseReader();
    if (state_.CheckoutWindow == this)
        state_.CheckoutWindow = nullptr;
    event->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees each key before the control with the focus, which then gets it as well.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // An ignored key travels on to the parent widgets and passes this filter again for each one.
    // Accepting it only at the focused widget makes F2 or Del act once per press; the window test
    // leaves out the keys typed in the dialogs.
    if (widget != (focusWidget() ? focusWidget() : this) || widget->window() != this)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (widget == TreeView1_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        PickTreeNode(TreeView1_->currentItem());  // as a click on the node
        // The key is used up here, so the tree does not also act on it; the shortcuts below return
        // false and let the control have the key.
        return true;
    }
    switch (key) {
    case Qt::Key_F2: ShowQuantityDialog(); break;
    case Qt::Key_Delete: DeleteLastLine(); break;
    case Qt::Key_F3: ClearBasket(); break;
    case Qt::Key_F5: Text1_->setFocus(); break;
    case Qt::Key_F4: OpenCashDrawer(); break;
    default: break;
    }
    return false;
}

void Form1::ShowClock()
{
    clockPanel_->setText(QStringLiteral("当前时间：")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-M-d H:mm:ss")));
}

// ChoosePayment keeps at most one box ticked, so the order of these tests does not matter. None is
// a regular result, when the clerk has unticked the last box.
Payment Form1::payment() const
{
    if (Check1_->isChecked())
        return Payment::Cash;
    if (Check2_->isChecked())
        return Payment::BankCard;
    if (Check3_->isChecked())
        return Payment::MemberCard;
    return Payment::None;
}

void Form1::ChoosePayment(QCheckBox *clicked)
{
    if (!clicked->isChecked())
        return;  // no payment ticked at all is possible; the checkout then writes nothing
    for (QCheckBox *box : {Check1_, Check2_, Check3_})
        if (box != clicked)
            box->setChecked(false);
    // With a member card 实收 is not typed: ReadCard and prepareCardCharge fill it with the amount
    // due.
    Text2_->setEnabled(clicked != Check3_);
}

// Recomputes everything from the basket's lines, so it has to follow each change to the list. A
// line of price 10, quantity 3 and amount 24 gives a list total of 30, 24 due and a discount of 6.
// plainListTotal changes only how 合计 is written, not its value.
void Form1::ShowBasketTotals(bool plainListTotal)
{
    const BasketTotals totals = basketTotals(*ListView1_);
    state_.BasketTotal = totals.total;
    state_.BasketListTotal = totals.listTotal;
    Label7_->setText(plainListTotal ? numberText(totals.listTotal) : moneyText(totals.listTotal));
    // Has to be set before ShowChange runs, which reads the amount due back from this label.
    Label30_->setText(moneyText(totals.total));
    Label28_->setText(moneyText(totals.listTotal - totals.total));
    // 找零 is stored and printed: it follows the amount due as well as 实收.
    ShowChange();
}

void Form1::ShowQuantityDialog()
{
    QTreeWidgetItem *line = ListView1_->currentItem();
    // A current item need not be selected in Qt, and without a selected line there is nothing
    // whose quantity could be changed.
    if (!line || !line->isSelected())
        return;
    // An open dialog is brought forward instead of being joined by a second one. With
    // WA_DeleteOnClose the dialog deletes itself, so each opening after a close starts with a new
    // one.
    if (quantityDialog_ && quantityDialog_->isVisible()) {
        quantityDialog_->raise();
        quantityDialog_->activateWindow();
        return;
    }
    quantityDialog_ = new Form2(this);
    quantityDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The keys typed next are the quantity's, not the entry box's.
    quantityDialog_->show();
    quantityDialog_->raise();
    quantityDialog_->activateWindow();
}

// Takes the last line whichever one is selected. An empty basket changes nothing, and the totals
// are left alone.
void Form1::DeleteLastLine()
{
    if (removeLastLine(*ListView1_))
        ShowBasketTotals(false);
}

void Form1::ClearBasket()
{
    // The second button, No, is the default, so a stray Enter keeps the basket; anything but an
    // explicit Yes leaves it as it is.
    if (ui::messageBox(QStringLiteral("你真的要清空当前购物车？"), ui::YesNo | ui::DefaultButton2, kCheckoutTitle, this) != ui::Yes)
        return;
    ListView1_->clearListItems();
    ShowBasketTotals(false);
    Text2_->setText(QStringLiteral("0.00"));
    Label12_->setText(QStringLiteral("0.00"));
}

void Form1::ShowReceiptSettings()
{
    // One settings window: 设置 again brings the open one forward.
    QPointer<ctsz> &settings = state_.ReceiptSettings;
    // Qt deletes a closed window through the event loop, so the QPointer can still be set just
    // after closing. The visibility test makes a new window in that case instead of reviving one
    // about to go.
    if (!settings || !settings->isVisible()) {
        settings = new ctsz(state_);
        settings->setAttribute(Qt::WA_DeleteOnClose);
    }
    ui::bringForward(settings);
}

void Form1::SearchProducts()
{
    // The old hits go first, before the empty text and the query are dealt with. Otherwise an
    // emptied box or a failed search would leave hits of an earlier text, and Enter would put one
    // of them into the basket.
    ListView2_->clearRows();
    const QString typed = Text1_->text();
    if (typed.isEmpty())
        return;
    try {
        listSearchHits(*ListView2_, searchProducts(lease_.connection(), typed));
    } catch (const platform::db::Error &) {
        // The search is a help while typing: a failed one lists nothing and the clerk types on.
    }
}

// Both ways into the basket, the search and the tree, end here, so that no line is entered without
// the totals, the discount and the change following it.
void Form1::enterProduct(const QStringList &cells, bool plainListTotal)
{
    enterIntoBasket(*ListView1_, cells);
    ShowBasketTotals(plainListTotal);
}

// Enters the hit in row 0, although listSearchHits may leave the last line selected. Without a hit
// the typed text stays in the box for the clerk to correct.
void Form1::AddFirstHit()
{
    // Straight after a scan the last keys' search may still wait: Enter takes the text's hits.
    typedSearch_->finish();
    if (ListView2_->rowCount() == 0)
        return;
    QStringList cells;
    // The range leaves out 序号 and gives the six cells in the order enterIntoBasket takes them;
    // NameColumn and RateColumn are its first and last.
    for (int column = NameColumn; column <= RateColumn; ++column)
        cells.append(ListView2_->cellText(0, column));
    enterProduct(cells, true);
    Text1_->clear();
}

void Form1::PickTreeNode(QTreeWidgetItem *node)
{
    // The keyboard path passes the tree's current item, which is null when the tree has none.
    if (!node)
        return;
    if (node->childCount() > 0) {
        ShowBasketTotals(false);
        return;
    }
    if (!node->data(0, kProductNode).toBool())
        return;  // a category without products
    try {
        // The product is read again by name, so price and rate are those of the database now, not
        // those from when the tree was filled. A name that has since gone enters nothing.
        if (const auto product = productNamed(lease_.connection(), node->text(0)))
            enterProduct(basketCells(*product, AmountText::Money), false);
    } catch (const platform::db::Error &) {
        // As the search: nothing is entered.
    }
}

// 50 tendered for 24 due gives 26.00, and 20 gives a negative change of 4. While the box holds no
// readable number the last change stays on show.
void Form1::ShowChange()
{
    const auto tendered = common::parseNumber(Text2_->text());
    if (tendered)
        Label12_->setText(moneyText(*tendered - shownNumber(Label30_->text())));
}

QString Form1::cardBlock() const { return Text11_->text(); }
QString Form1::receiptPrinterIndex() const { return Text9_->text(); }
// Changes only the value this window holds, which the next slip uses; nothing is written to the
// settings here.
void Form1::setReceiptPrinterIndex(const QString &index) { Text9_->setText(index); }

// Reads the card and finds its member. A member without a password of their own is accepted at
// once; otherwise the password dialog opens and this method returns with CardAccepted still false,
// so Checkout cannot charge the card on the strength of the read alone.
void Form1::ReadCard()
{
    if (!Check3_->isChecked())
        return;
    // Withdrawn before the reader is asked, so a read that fails or finds no member cannot leave
    // an earlier card accepted.
    state_.CardAccepted = false;
    Text2_->setText(Label30_->text());
    platform::db::Connection &db = lease_.connection();
    try {
        const common::CardRead read = state_.ReaderSession.ReadMemberCard(common::readCardIdentifier(db));
        if (read.status != 0) {
            tell(QStringLiteral("读卡失败！"), this);
            return;
        }
        // Latin-1 turns each byte into one character whatever its value. The text is kept even if
        // no member is found, because AcceptCard and prepareCardCharge take the block from this
        // box.
        Text11_->setText(QString::fromLatin1(read.block));
        state_.ReaderSession.BeepReader();
        const std::optional<CardMember> member = findMemberByBlock(db, Text11_->text());
        if (!member) {
            tell(kUnknownCardText, this);
            return;
        }
        MemberName = member->name;
        if (!common::hasOwnMemberPassword(member->password)) {
            AcceptCard(*member);
            return;
        }
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
        return;
    }
    state_.ReaderSession.CloseReader();
    if (!passwordDialog_ || !passwordDialog_->isVisible()) {
        passwordDialog_ = new Form4(this);
        passwordDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    passwordDialog_->show();
    passwordDialog_->raise();
    passwordDialog_->activateWindow();
}

// Expects the card's block in Text11 already. The points of the sale come from the amount due at
// this moment; prepareCardCharge works them out again, as the basket may still change.
void Form1::AcceptCard(const CardMember &member)
{
    state_.CardAccepted = true;
    MemberName = member.name;
    Label18_->setText(Text11_->text());
    Label20_->setText(QString::number(salePoints(shownNumber(Label30_->text()))));
    Label22_->setText(QString::number(member.points));
    Label26_->setText(numberText(member.balance) + u'元');
}

// The card block and the card labels stay as they are, since the receipt printed afterwards still
// reads them.
void Form1::forgetCard()
{
    state_.CardBalanceAfter = 0;
    MemberName.clear();
    state_.CardAccepted = false;
}

// Takes the figures from the labels and cells, so what is saved is what the clerk saw, including
// the rounding of the display. An unreadable 实收 becomes 0 here; Checkout refuses it before the
// sale is written.
CheckoutSale Form1::currentSale(Payment payment) const
{
    CheckoutSale sale;
    sale.businessDate = businessDate_;
    sale.number = Label9_->text().trimmed();
    sale.operatorName = Label5_->text().trimmed();
    sale.listTotal = shownNumber(Label7_->text());
    sale.due = shownNumber(Label30_->text());
    sale.tendered = shownNumber(Text2_->text());
    sale.change = shownNumber(Label12_->text());
    sale.discount = shownNumber(Label28_->text());
    sale.payment = payment;
    sale.cardBlock = Text11_->text();
    sale.memberName = MemberName;
    for (int row = 0; row < ListView1_->listItemCount(); ++row) {
        SoldLine line;
        line.name = ListView1_->cellText(row, NameColumn);
        line.unit = ListView1_->cellText(row, UnitColumn);
        line.price = cellNumber(*ListView1_, row, PriceColumn);
        line.quantity = cellNumber(*ListView1_, row, QuantityColumn);
        line.rate = cellNumber(*ListView1_, row, RateColumn);
        line.amount = cellNumber(*ListView1_, row, AmountColumn);
        sale.lines.append(line);
    }
    return sale;
}

// Checks and plans a charge without writing to the database. The charge is filled in only when
// true is returned; each refusal has already told the clerk why.
bool Form1::prepareCardCharge(CheckoutSale &sale, std::optional<CardCharge> &charge)
{
    if (sale.due < 0) {
        tell(QString::fromUtf8(kNegativeCardSale), this);
        return false;
    }
    std::optional<CardMember> member;
    try {
        // The member is read again here rather than kept from the card read, because points and
        // balance may have changed since and the plan is worked out from them.
        member = findMemberByBlock(lease_.connection(), Text11_->text());
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this);
        return false;
    }
    if (!member) {
        tell(kUnknownCardText, this);
        return false;
    }
    Label18_->setText(Text11_->text());
    Label20_->setText(QString::number(salePoints(sale.due)));
    Label22_->setText(QString::number(member->points));
    const CardCharge plan = planCardCharge(*member, sale.due);
    if (plan.pointsAfter > kMaxPoints || plan.pointsAfter < kMinPoints) {
        tell(QStringLiteral("会员积分将超出上限 %1，请先兑换积分再用会员卡结账！").arg(kMaxPoints), this);
        return false;
    }
    MemberBalanceBefore = member->balance;
    if (!plan.covered)
        tell(QStringLiteral("卡内余额不足，还需要付现金") + numberText(plan.cashDue) + u'元', this);
    // The card pays what is due now, also when lines came into the basket after the card read.
    Text2_->setText(Label30_->text());
    // The sale was copied from the controls before this point, so changing Text2 alone would not
    // reach it; its tendered amount and change are set as well.
    sale.tendered = sale.due;
    sale.change = 0;
    charge = plan;
    return true;
}

// A covered sale shows the whole due as paid by card. Otherwise the card gives its entire balance
// and the rest is cash: a balance of 50 and a plan with 30 in cash read 50元 and 30元.
void Form1::showCardPayment(const CardCharge &charge, const SettledSale &settled)
{
    if (charge.covered) {
        Label24_->setText(Label30_->text() + u'元');
        Label34_->setText(QStringLiteral("0元"));
    } else {
        Label24_->setText(numberText(charge.balanceBefore) + u'元');
        Label34_->setText(numberText(charge.cashDue) + u'元');
    }
    Label26_->setText(numberText(settled.cardBalanceAfter.value_or(0)) + u'元');
}

// Checks first, then writes the sale, then prints and empties the basket. Every return before the
// write leaves the basket in place, so the clerk can correct something and try again.
void Form1::Checkout()
{
    if (ListView1_->listItemCount() == 0) {
        tell(QStringLiteral("购物篮现在是空的！"), this);
        return;
    }
    const Payment pay = payment();
    // Has to come before forgetCard, which clears the member name that is copied into the sale
    // here.
    CheckoutSale sale = currentSale(pay);
    std::optional<CardCharge> charge;
    bool ready = pay == Payment::Cash || pay == Payment::BankCard;
    if (pay == Payment::MemberCard && state_.CardAccepted)
        ready = prepareCardCharge(sale, charge);
    // A card read serves one checkout, whatever becomes of it.
    forgetCard();
    // Also ends a checkout with no payment ticked, or with a member card that has not been
    // accepted, without a message from here.
    if (!ready)
        return;
    // The typed 实收 is checked only without a card charge, since prepareCardCharge has set it to
    // the amount due. The text is read strictly this time, so a figure that shownNumber took as 0
    // is refused.
    if (const common::TypedFigure tendered = common::readFigure(Text2_->text(), common::kTenderedFigure);
        !charge && !tendered) {
        tell(common::figureRefusal(common::kTenderedFigure, Text2_->text(), tendered.fault), this);
        Text2_->setFocus();
        return;
    }

    PaymentMethod = paymentWord(pay);
    SettledSale settled;
    try {
        // Nothing on the window has been cleared yet, so after either failure the same basket can
        // be checked out again; a member card must be read anew because its acceptance is already
        // gone.
        settled = writeSale(lease_.connection(), sale, charge, common::currentYearLabel());
    } catch (const SaleRefused &refused) {
        tell(QString::fromUtf8(refused.what()), this);
        return;
    } catch (const platform::db::Error &e) {
        showCheckoutError(e, this, QStringLiteral("结账没有完成，本次销售没有保存。"));
        return;
    }
    state_.SettlementDone = true;
    // The number under which the sale was written replaces the one on show, because the receipt
    // takes its number from this label.
    Label9_->setText(settled.number);
    if (charge)
        showCardPayment(*charge, settled);

    // Printing comes before emptying, as the receipt is read from the list and the labels. Its
    // result is not needed: the sale is already saved and PrintReceipt tells a failure itself.
    PrintReceipt();
    emptyBasket();
    Label9_->setText(nextSaleNumber(settled.number));
    state_.SettlementDone = false;
    tell(QStringLiteral("结账成功！"), this);
    Text1_->setFocus();  // the next sale starts with its first code
}

// Starts from the present time and moves on a second at a time until the number differs from the
// one just used, so two quick sales are not offered the same number. Only that one number is
// compared.
QString Form1::nextSaleNumber(const QString &used) const
{
    QDateTime at = QDateTime::currentDateTime();
    QString number = common::dateTimeSerial(at);
    while (number == used)
        number = common::dateTimeSerial(at = at.addSecs(1));
    return number;
}

void Form1::emptyBasket()
{
    ListView1_->clearListItems();
    state_.BasketTotal = 0;
    state_.BasketListTotal = 0;
    Text2_->setText(QStringLiteral("0.00"));
    // Comes after Text2, whose change runs ShowChange against the old due amount: with 24 still
    // due, the reset to 0.00 would leave a change of minus 24 on show. Setting 找零 here puts that
    // right.
    for (QLabel *label : {Label7_, Label30_, Label28_, Label12_})
        label->setText(QStringLiteral("0.00"));
}

// Collects the receipt from the texts on show, so it must run before the basket is emptied. It
// also refreshes the payment word and, for a member card, the points and balance labels.
Receipt Form1::currentReceipt()
{
    // Read for each receipt, so a greeting changed in the settings appears on the next one without
    // reopening the window.
    Text10_->setText(common::readSetting(QStringLiteral("why"), QStringLiteral("why"), common::kConfigValueBytes));
    if (Check1_->isChecked())
        PaymentMethod = paymentWord(Payment::Cash);
    if (Check2_->isChecked())
        PaymentMethod = paymentWord(Payment::BankCard);
    if (Check3_->isChecked())
        PaymentMethod = paymentWord(Payment::MemberCard);

    Receipt receipt;
    receipt.businessName = Text8_->text();
    receipt.number = Label9_->text();
    receipt.date = Label3_->text();
    receipt.operatorName = Label5_->text();
    for (int row = 0; row < ListView1_->listItemCount(); ++row)
        receipt.lines.append({ListView1_->cellText(row, NameColumn), ListView1_->cellText(row, PriceColumn),
                              ListView1_->cellText(row, QuantityColumn)});
    receipt.listTotal = Label7_->text();
    receipt.discount = Label28_->text();
    receipt.due = Label30_->text();
    receipt.tendered = Text2_->text();
    receipt.change = Label12_->text();
    receipt.paymentMethod = PaymentMethod;
    if (Check3_->isChecked()) {
        try {
            // The member is read once more so that the slip shows points and balance as they stand
            // after the sale. If no member is found, the labels keep what the settlement put
            // there.
            if (const auto member = findMemberByBlock(lease_.connection(), Text11_->text())) {
                Label22_->setText(QString::number(member->points));
                Label26_->setText(numberText(member->balance) + u'元');
            }
        } catch (const platform::db::Error &) {
            // The receipt shows the figures of the settlement.
        }
        // The fields are filled by position and all are texts, so two swapped labels would still
        // compile and print under the wrong captions.
        receipt.member = ReceiptMember{Label18_->text(), Label20_->text(), Label22_->text(),
                                       Label24_->text(), Label34_->text(), Label26_->text()};
    }
    receipt.greeting = Text10_->text();
    return receipt;
}

// Returns false when the printer fails, after telling the clerk that the sale is kept. A failure
// of the member lookup does not get this far, as currentReceipt handles it.
bool Form1::PrintReceipt()
{
    const Receipt receipt = currentReceipt();
    try {
        printSlip(state_, Text9_->text(), [&](ReceiptPen &pen) { drawReceipt(pen, receipt); });
        return true;
    } catch (const platform::printer::SurfaceError &e) {
        tell(QStringLiteral("小票没有打印：") + e.message + QStringLiteral("\r\n本次销售已经保存。"), this,
             ui::Exclamation);
        return false;
    }
}

// Prints a ticket of its own on the printer the receipts use. It needs neither a basket nor a
// sale, and a failure is only told.
void Form1::OpenCashDrawer()
{
    const QDateTime now = QDateTime::currentDateTime();
    try {
        printSlip(state_, Text9_->text(), [&](ReceiptPen &pen) { drawCashDrawerTicket(pen, now); });
    } catch (const platform::printer::SurfaceError &e) {
        tell(QStringLiteral("开钱箱小票没有打印：") + e.message, this, ui::Exclamation);
    }
}

} // namespace tilvex
