// 商品资料: add, change and delete products; nothing is written before 保存. 打印 prints the
// list of the current category.
#include "goods/products_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/number_text.h"
#include "common/program_state.h"
#include "common/row_messages.h"
#include "goods/goods_codes.h"
#include "goods/goods_window_support.h"
#include "goods/number_box.h"
#include "platform/db/connection.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"

namespace tillora {

using platform::ui::messageBox;
namespace ui = platform::ui;

namespace {

// One entry box: its label, its first text and whether the label gets a red star. The star is just
// a mark; saveRow keeps its own list of required boxes (1, 2, 3, 7, 8, 9), which must be changed
// together with the starred entries here.
struct Entry {
    const char *caption;
    const char *opening; // text when the window opens
    bool starred;
};
// Text1 … Text9.
const Entry kEntries[10] = {
    {}, {"商品名称", "", true}, {"商品编码", "", true}, {"商品简码", "", true}, {"商品条码", "0", false},
    {"商品规格", "0", false}, {"商品品牌", "无", false}, {"商品单位", "", true}, {"商品单价", "0", true},
    {"商品折扣", "1", true},
};

QLabel *caption(const QString &text, bool starred, QWidget *parent)
{
    auto *label = new QLabel(starred ? text + QStringLiteral("<font color=red>*</font>") : text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

// Builds the widgets first and turns to the database last: the load step takes the hold, fills the
// category tree, sizes the columns and sets the idle state. Products stay unread until a category
// is picked.
Form7::Form7(Module1 &state, QWidget *mainWindow) : state_(state), hold_(state, mainWindow)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("商品资料"));
    platform::ui::centreOverMainWindow(this);
    resize(960, 600);

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    const std::pair<QPushButton **, const char *> commands[] = {
        {&Command1_, "添加"}, {&Command2_, "修改"}, {&Command3_, "删除"},
        {&Command4_, "保存"}, {&Command5_, "返回"}, {&Command6_, "打印"},
    };
    int number = 1;
    for (const auto &[button, text] : commands) {
        *button = pictureButton(QStringLiteral("Command%1").arg(number++), QString::fromUtf8(text), this);
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *listFrame = yellowFrame(QStringLiteral("Frame1"), this);
    auto *lists = new QGridLayout(listFrame);
    lists->addWidget(new QLabel(QStringLiteral("商 品 类 别"), listFrame), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("商 品 资 料"), listFrame), 0, 1);
    TreeView1_ = new QTreeWidget(listFrame);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setRootIsDecorated(false);
    ListView1_ = new ui::ListView(listFrame);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    lists->addWidget(TreeView1_, 1, 0);
    lists->addWidget(ListView1_, 1, 1);
    lists->setColumnStretch(1, 4);
    layout->addWidget(listFrame, 1);

    auto *entryFrame = yellowFrame(QStringLiteral("Frame2"), this);
    auto *entries = new QGridLayout(entryFrame);
    Combo1_ = new QComboBox(entryFrame);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setEditable(true);
    entries->addWidget(caption(QStringLiteral("商品类别"), true, entryFrame), 0, 0);
    entries->addWidget(Combo1_, 0, 1);
    for (int i = 1; i <= 9; ++i) {
        Text_[i] = new QLineEdit(QString::fromUtf8(kEntries[i].opening), entryFrame);
        Text_[i]->setObjectName(QStringLiteral("Text%1").arg(i));
        // Each cell takes two grid columns, label and box. Box 7 lands in row 7 / 5 = 1, with its
        // label in column (7 % 5) * 2 = 4 and the box itself in column 5; cell 0 is the category.
        const int cell = i; // category first, then the nine boxes, five to a row
        entries->addWidget(caption(QString::fromUtf8(kEntries[i].caption), kEntries[i].starred, entryFrame),
                           cell / 5, (cell % 5) * 2);
        entries->addWidget(Text_[i], cell / 5, (cell % 5) * 2 + 1);
    }
    auto *hint = new QLabel(QStringLiteral("温馨提示：带有星号的项目是必须填写的。"), entryFrame);
    entries->addWidget(hint, 2, 0, 1, 10);
    layout->addWidget(entryFrame);

    // The columns are shares of the list's width: lay the list out before the load step sizes them.
    layout->activate();
    lists->activate();

    setTabOrder(Text_[1], Combo1_);
    setTabOrder(Combo1_, Text_[2]);
    for (int i = 2; i < 9; ++i)
        setTabOrder(Text_[i], Text_[i + 1]);

    // The start numbers repeat the opening texts in kEntries, because a NumberBox doesn't read
    // what the box already holds. The opening discount of 1 counts as not typed, so leaving the
    // box doesn't turn it into 0.1.
    priceBox_ = new NumberBox(Text_[8], NumberBox::Plain, QStringLiteral("0"), common::kPriceFigure);
    for (int copied : {1, 2, 7})  // name, code and unit go into the yearly tables
        Text_[copied]->setMaxLength(common::kCatalogueTextLength);
    discountBox_ = new NumberBox(Text_[9], NumberBox::Discount, QStringLiteral("1"));

    connect(Command1_, &QPushButton::clicked, this, &Form7::StartAddProduct);
    connect(Command2_, &QPushButton::clicked, this, &Form7::StartModifyProduct);
    connect(Command3_, &QPushButton::clicked, this, &Form7::StartDeleteProduct);
    connect(Command4_, &QPushButton::clicked, this, &Form7::SaveProduct);
    connect(Command5_, &QPushButton::clicked, this, &QWidget::close);
    connect(Command6_, &QPushButton::clicked, this, &Form7::PrintProductList);
    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ShowCategoryProducts(item); });
    platform::ui::pickByKeys(TreeView1_, [this](QTreeWidgetItem *item) { ShowCategoryProducts(item); });
    connect(ListView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { SelectProductLine(item); });
    platform::ui::pickByKeys(ListView1_, [this](QTreeWidgetItem *item) { SelectProductLine(item); });

    // Load step; a failure gives back what it took (the hold).
    ui::setTopmost(this, true);
    // The hold must be taken before the first query, since the lookups and writes of this window
    // go through its lease.
    hold_.take();
    auto rows = hold_.lease().query(QStringLiteral("SELECT id, flmc, flbm FROM spfl ORDER BY id"));
    for (; !rows.eof(); rows.moveNext()) {
        auto *node = new QTreeWidgetItem(TreeView1_, {categoryNodeText(rows.value(QStringLiteral("flbm")).toString(),
                                                                       rows.value(QStringLiteral("flmc")).toString())});
        node->setData(0, Qt::UserRole, rows.value(QStringLiteral("id")));
    }
    const double w = ListView1_->widthTwips();
    const std::pair<const char *, int> columns[] = {
        {"序号", 20}, {"商品类别", 10}, {"商品名称", 6}, {"商品编码", 10}, {"商品简码", 10}, {"商品条码", 10},
        {"商品规格", 10}, {"商品品牌", 10}, {"商品单位", 10}, {"商品单价", 10}, {"折扣率", 10},
    };
    // A number divides the list's width: at 9000 twips the line number gets 450, the product name
    // 1500 and the others 900. The 20 also selects left alignment, so giving that column another
    // share means changing the test as well.
    for (const auto &[text, part] : columns)
        ListView1_->addColumnHeader(QString::fromUtf8(text), w / part,
                                    part == 20 ? ui::ListView::lvwColumnLeft : ui::ListView::lvwColumnCenter);
    setEditing(false, false);
}

void Form7::closeEvent(QCloseEvent *event)
{
    hold_.release();
    event->accept();
}

// The flags are separate because a pending delete is an edit with the boxes locked, while adding
// and modifying open the boxes too.
void Form7::setEditing(bool editing, bool boxesEnabled)
{
    setEditButtons({Command1_, Command2_, Command3_, Command5_}, Command4_, editing);
    Combo1_->setEnabled(boxesEnabled);
    for (int i = 1; i <= 9; ++i)
        Text_[i]->setEnabled(boxesEnabled);
}

void Form7::clearBoxes()
{
    Combo1_->setEditText(QString());
    for (int i = 1; i <= 9; ++i)
        Text_[i]->clear();
}

// Reads the category's name afresh by id, because products are tied to their category by name: the
// list then uses the name as stored now, even if it differs from the tree.
void Form7::ShowCategoryProducts(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        auto row = hold_.lease().query(QStringLiteral("SELECT flmc FROM spfl WHERE id = ?"),
                                                 {node->data(0, Qt::UserRole)});
        if (row.eof())
            return; // another counter deleted it meanwhile
        currentCategory_ = row.value(0).toString();
        categoryChosen_ = true;
        fillList();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

// Rebuilds the list from the database for currentCategory_. Column 0 is a running number, column 1
// the category, and columns 2 to 10 follow Text1 to Text9; SelectProductLine relies on that order.
void Form7::fillList()
{
    ListView1_->clearListItems();
    if (!categoryChosen_)
        return;
    auto rows = hold_.lease().query(
        QStringLiteral("SELECT id, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率 FROM spzl "
                       "WHERE 商品类别 = ? ORDER BY id"),
        {currentCategory_});
    int line = 0;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList cells{currentCategory_};
        for (const char *column : {"品名", "编码", "简码", "条形码", "规格", "品牌", "单位"})
            cells << rows.value(QString::fromUtf8(column)).toString();
        cells << common::moneyText(rows.value(QStringLiteral("单价")).toDouble())
              << common::moneyText(rows.value(QStringLiteral("折扣率")).toDouble());
        auto *item = ListView1_->addListItem(QString::number(++line), cells);
        item->setData(0, Qt::UserRole, rows.value(QStringLiteral("id")));
    }
}

void Form7::SelectProductLine(QTreeWidgetItem *line)
{
    if (!line)
        return;
    Combo1_->setEditText(line->text(1));
    // Box i takes column i + 1: the price, box 8, comes from column 9. setText emits no
    // textEdited, so a discount loaded as 0.9 isn't taken for a typed one and divided by ten.
    for (int i = 1; i <= 9; ++i)
        Text_[i]->setText(line->text(i + 1));
    selectedId_ = line->data(0, Qt::UserRole).toLongLong();
}

void Form7::fillCategoryBox()
{
    Combo1_->clear();
    auto rows = hold_.lease().query(QStringLiteral("SELECT flmc FROM spfl ORDER BY id"));
    for (; !rows.eof(); rows.moveNext())
        Combo1_->addItem(rows.value(0).toString());
    if (Combo1_->count() > 0)
        Combo1_->setCurrentIndex(0);
}

void Form7::StartAddProduct()
{
    try {
        fillCategoryBox();
        // One sequence over the whole table: the code of the last row stored, plus one.
        auto last = hold_.lease().query(QStringLiteral("SELECT 编码 FROM spzl ORDER BY id DESC LIMIT 1"));
        Text_[2]->setText(proposeNextCode(last.eof() ? QString() : last.value(0).toString()));
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    // Reached only after both queries worked, so a failure leaves the mode and the buttons as they
    // were.
    setEditing(true, true);
    mode_ = Mode::Add;
    Text_[1]->setFocus();
}

void Form7::StartModifyProduct()
{
    // An id of 0 means no selection; a completed delete and an update that finds no row both reset
    // it to that.
    if (selectedId_ == 0) {
        messageBox(QStringLiteral("请选择要修改的商品！"), ui::Information, kGoodsTitle, this);
        return;
    }
    try {
        fillCategoryBox();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    // fillCategoryBox has just selected the first category; without putting the line's own back,
    // saving would move the product there.
    if (QTreeWidgetItem *line = ListView1_->currentItem())
        Combo1_->setEditText(line->text(1));
    setEditing(true, true);
    mode_ = Mode::Modify;
    Text_[1]->setFocus();
}

void Form7::StartDeleteProduct()
{
    if (selectedId_ == 0) {
        messageBox(QStringLiteral("请选择要删除的商品！"), ui::Information, kGoodsTitle, this);
        return;
    }
    if (messageBox(QStringLiteral("确定要删除选定的商品吗？"), ui::YesNo | ui::DefaultButton2, kGoodsTitle, this) != ui::Yes)
        return;
    delete ListView1_->currentItem();
    setEditing(true, false);
    clearBoxes();
    mode_ = Mode::Delete;
    // The id is copied so that picking another line before 保存 can't turn the confirmed delete onto
    // a different product.
    confirmedDeleteId_ = selectedId_;
}

// Checks and writes the boxes within one transaction. values[0] is the category and values[i] the
// trimmed text of box i, so the indexes below match the box numbers. Commit is reached only after
// a row was written; the returns before it come with nothing written.
bool Form7::saveRow(bool adding)
{
    QStringList values{Combo1_->currentText().trimmed()};
    for (int i = 1; i <= 9; ++i)
        values << Text_[i]->text().trimmed();
    const QString &name = values[1], &code = values[2];
    try {
        platform::db::Transaction transaction(hold_.lease().connection());
        // Neither name nor code may occur twice. Modifying leaves out the product's own row, or
        // saving it under its unchanged name would count as a duplicate; adding passes 0 in place
        // of an id.
        auto same = hold_.lease().query(
            QStringLiteral("SELECT count(*) FROM spzl WHERE (品名 = ? OR 编码 = ?) AND id <> ?"),
            {name, code, adding ? qint64(0) : selectedId_});
        if (same.value(0).toLongLong() > 0) {
            messageBox(QStringLiteral("商品名称和商品编码不能重复，请重新输入"), ui::Information, kGoodsTitle, this);
            return false;
        }
        for (int required : {1, 2, 3, 7, 8, 9}) {
            if (values[required].isEmpty()) {
                messageBox(QStringLiteral("带星号的为必填项目，请填写完成后按保存键。"), ui::Information, kGoodsTitle, this);
                return true; // nothing written; the window still returns to idle
            }
        }
        // A rate of more places than its column keeps would be rounded there, 0.00001 to a free product.
        const common::TypedFigure price = common::readFigure(values[8], common::kPriceFigure);
        const common::TypedFigure discount = common::readFigure(values[9], common::kRateFigure);
        // Checked again although the boxes check themselves: a user who answers Yes to a box's
        // question keeps the refused text in it. A price out of bounds is explained first; a
        // discount gets its own wording only for too many places, so -1 there shows the general
        // text.
        if (!price || !discount) {
            QString refusal = QStringLiteral("只能输入数字！");
            if (!price && price.fault != common::FigureFault::NotNumber)
                refusal = common::figureRefusal(common::kPriceFigure, values[8], price.fault);
            // The discount is typed in tenths: its range in multipliers would only confuse.
            else if (price && discount.fault == common::FigureFault::TooManyPlaces)
                refusal = common::figureRefusal(common::kRateFigure, values[9], discount.fault);
            messageBox(refusal, ui::Information, QStringLiteral("Tillora"), this);
            return false;
        }
        // The order must follow the columns of both statements: eight texts from category to unit,
        // then price and discount as numbers. The update appends the id for its WHERE.
        QVariantList params;
        for (int i = 0; i < 8; ++i)
            params << values[i];
        params << price.value << discount.value;
        if (adding) {
            hold_.lease().execute(
                QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                params);
        } else {
            params << selectedId_;
            // No row changed means the product is gone; the selection is dropped so that the next
            // modify or delete asks for a new one.
            if (hold_.lease().execute(
                    QStringLiteral("UPDATE spzl SET 商品类别 = ?, 品名 = ?, 编码 = ?, 简码 = ?, 条形码 = ?, 规格 = ?, "
                                   "品牌 = ?, 单位 = ?, 单价 = ?, 折扣率 = ? WHERE id = ?"),
                    params)
                == 0) {
                messageBox(common::kChangedRowGone, ui::Information, kGoodsTitle, this);
                selectedId_ = 0;
                return true; // back to idle, the list without the row
            }
        }
        transaction.commit();
    } catch (const platform::db::Error &e) {
        showSaveFailure(e, QStringLiteral("商品名称和商品编码不能重复，请重新输入"), this);
        return false;
    }
    messageBox(adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"), ui::Information, kGoodsTitle, this);
    return true;
}

// Ends the pending add, modify or delete. A refused or failed write returns early and keeps the
// mode and the boxes, so the user can correct and save again; otherwise the list is reread and the
// window goes idle.
void Form7::SaveProduct()
{
    switch (mode_) {
    case Mode::Add:
    case Mode::Modify:
        if (!saveRow(mode_ == Mode::Add))
            return;
        break;
    case Mode::Delete: {
        qint64 deleted = 0;
        try {
            deleted = hold_.lease().execute(QStringLiteral("DELETE FROM spzl WHERE id = ?"), {confirmedDeleteId_});
        } catch (const platform::db::Error &e) {
            showSaveError(e, this);
            return;
        }
        selectedId_ = 0;
        // Zero rows deleted means the product had already gone. The outcome is the same, so both
        // cases go on to the idle state.
        messageBox(deleted > 0 ? QStringLiteral("删除成功") : common::kDeletedRowGone, ui::Information, kGoodsTitle, this);
        break;
    }
    case Mode::None:
        return;
    }
    // The write is done by now, so a failed reread is reported but doesn't keep the window in
    // editing, where another 保存 would write again.
    try {
        fillList();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
    setEditing(false, false);
    mode_ = Mode::None;
}

void Form7::PrintProductList()
{
    // The window was made topmost at load; giving that up lets other windows come in front of it
    // while printing.
    ui::setTopmost(this, false);
    printJob().PrintHeadline = QStringLiteral("商品资料明细表");
    GridPrintClass().PrintPage(ListView1_, true, QStringLiteral("ListView"), QString());
}

} // namespace tillora
