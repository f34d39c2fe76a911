// 商品分类: add, rename and delete product categories; nothing is written before 保存.
#include "goods/categories_window.h"

#include <QCloseEvent>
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
#include "common/number_bounds.h"
#include "common/program_state.h"
#include "common/row_messages.h"
#include "goods/goods_codes.h"
#include "goods/goods_window_support.h"
#include "platform/db/connection.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

using platform::ui::messageBox;
namespace ui = platform::ui;


// Widgets and signal connections come first and the load steps last, because fillTree() needs both
// the tree and the open lease, and setEditing() needs the buttons and boxes. hold_ is already a
// complete member when the body runs, so its destructor gives back lease and main window if a load
// step throws, although closeEvent() never runs in that case.
Form6::Form6(Module1 &state, QWidget *mainWindow) : state_(state), hold_(state, mainWindow)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("商品分类"));
    platform::ui::centreOverMainWindow(this);

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    Command1_ = pictureButton(QStringLiteral("Command1"), QStringLiteral("添加"), this);
    Command2_ = pictureButton(QStringLiteral("Command2"), QStringLiteral("修改"), this);
    Command3_ = pictureButton(QStringLiteral("Command3"), QStringLiteral("删除"), this);
    Command4_ = pictureButton(QStringLiteral("Command4"), QStringLiteral("保存"), this);
    Command5_ = pictureButton(QStringLiteral("Command5"), QStringLiteral("返回"), this);
    for (QPushButton *b : {Command1_, Command2_, Command3_, Command4_, Command5_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *title = new QLabel(QStringLiteral("商 品 类 别"), this);
    title->setObjectName(QStringLiteral("Label1"));
    buttons->addWidget(title);
    layout->addLayout(buttons);

    auto *frame = yellowFrame(QStringLiteral("Frame1"), this);
    auto *grid = new QGridLayout(frame);
    TreeView1_ = new QTreeWidget(frame);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setRootIsDecorated(false);
    grid->addWidget(TreeView1_, 0, 0, 6, 1);
    Text1_ = new QLineEdit(frame);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setMaxLength(common::kCatalogueTextLength);  // products carry it into the yearly tables
    Text2_ = new QLineEdit(frame);
    Text2_->setObjectName(QStringLiteral("Text2"));
    Text2_->setMaxLength(3);
    grid->addWidget(new QLabel(QStringLiteral("商品类别："), frame), 0, 1);
    grid->addWidget(Text1_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("商品编码："), frame), 1, 1);
    grid->addWidget(Text2_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("温馨提示："), frame), 2, 1);
    auto *hint1 = new QLabel(QStringLiteral("商品编码只能是3位数，所有的操作只有按保存按钮后才能生效。"), frame);
    auto *hint2 = new QLabel(QStringLiteral("只有先删除商品类别下所有的商品，才能删除商品类别。"), frame);
    hint1->setWordWrap(true);
    hint2->setWordWrap(true);
    grid->addWidget(hint1, 3, 1, 1, 2);
    grid->addWidget(hint2, 4, 1, 1, 2);
    layout->addWidget(frame);

    connect(Command1_, &QPushButton::clicked, this, &Form6::StartAddCategory);
    connect(Command2_, &QPushButton::clicked, this, &Form6::StartModifyCategory);
    connect(Command3_, &QPushButton::clicked, this, &Form6::StartDeleteCategory);
    connect(Command4_, &QPushButton::clicked, this, &Form6::SaveCategory);
    connect(Command5_, &QPushButton::clicked, this, &QWidget::close);
    // Mouse and keyboard picks both end in SelectCategoryNode(), so the boxes and selectedId_
    // follow the tree either way.
    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { SelectCategoryNode(item); });
    platform::ui::pickByKeys(TreeView1_, [this](QTreeWidgetItem *item) { SelectCategoryNode(item); });

    // Load step; a failure gives back what it took (the hold).
    ui::setTopmost(this, true);
    hold_.take();
    lastCode_ = fillTree(); // read once: a save does not refresh the proposal
    setEditing(false, false);
}

// Releasing here frees the main window at closing time, even if the widget itself is destroyed
// later; the release in the hold's destructor then no longer touches the main window.
void Form6::closeEvent(QCloseEvent *event)
{
    hold_.release();
    event->accept();
}

// Rebuilds the tree and returns the code of the row with the highest id, which need not be the
// highest code: with "005" stored first and "002" second it returns "002", and the proposal
// becomes "003". An empty table gives an empty string, hence "001". The tree is cleared before the
// query, so a failed read leaves it empty.
QString Form6::fillTree()
{
    QString lastCode;
    TreeView1_->clear();
    auto rows = hold_.lease().query(QStringLiteral("SELECT id, flmc, flbm FROM spfl ORDER BY id"));
    for (; !rows.eof(); rows.moveNext()) {
        const QString code = rows.value(QStringLiteral("flbm")).toString();
        auto *node = new QTreeWidgetItem(TreeView1_, {categoryNodeText(code, rows.value(QStringLiteral("flmc")).toString())});
        // The node keeps its row's id: two categories may share the first characters of a code.
        node->setData(0, Qt::UserRole, rows.value(QStringLiteral("id")));
        lastCode = code;
    }
    return lastCode;
}

// Two flags, because a pending delete needs 保存 enabled while the boxes stay locked. 返回 is among
// the buttons locked during an edit; the tree is not, so nodes can still be picked.
void Form6::setEditing(bool editing, bool boxesEnabled)
{
    setEditButtons({Command1_, Command2_, Command3_, Command5_}, Command4_, editing);
    Text1_->setEnabled(boxesEnabled);
    Text2_->setEnabled(boxesEnabled);
}

// Reads the row again by the id in the node instead of using the node's text, so the boxes show
// what is stored now, including a change saved on another counter since the tree was filled.
void Form6::SelectCategoryNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        auto row = hold_.lease().query(QStringLiteral("SELECT id, flmc, flbm FROM spfl WHERE id = ?"),
                                                 {node->data(0, Qt::UserRole)});
        if (row.eof())
            return; // another counter deleted it meanwhile
        Text1_->setText(row.value(QStringLiteral("flmc")).toString());
        Text2_->setText(row.value(QStringLiteral("flbm")).toString());
        selectedId_ = row.value(QStringLiteral("id")).toLongLong();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void Form6::StartAddCategory()
{
    // The boxes must be enabled before setFocus() below, since a disabled widget does not take the
    // focus.
    setEditing(true, true);
    mode_ = Mode::Add;
    // The box keeps three characters: after 999 it shows 100.
    Text2_->setText(proposeNextCode(lastCode_));
    Text1_->setFocus();
}

// Works on the row picked earlier, whose values are already in the boxes. Picking another node
// during the edit replaces boxes and selectedId_ together, and saveRow() updates whichever row is
// selected when 保存 is pressed.
void Form6::StartModifyCategory()
{
    if (selectedId_ == 0) {
        messageBox(QStringLiteral("请选择要修改的商品分类！"), ui::Information, kGoodsTitle, this);
        return;
    }
    setEditing(true, true);
    mode_ = Mode::Modify;
    Text1_->setFocus();
}

void Form6::StartDeleteCategory()
{
    if (selectedId_ == 0) {
        messageBox(QStringLiteral("请先选择要删除的商品分类！"), ui::OKOnly, QStringLiteral("Tillora"), this);
        return;
    }
    // The second button, No, is the preselected one, and any answer other than Yes leaves the
    // window idle.
    if (messageBox(QStringLiteral("确定要删除选定的商品分类吗？"), ui::YesNo | ui::DefaultButton2, kGoodsTitle, this) != ui::Yes)
        return;
    try {
        // Products refer to their category by name, not by id, so the id is first turned into the
        // stored name. If the category is already gone the subquery gives NULL, which matches no
        // product; the count is 0 and SaveCategory() reports the missing row later.
        auto products = hold_.lease().query(
            QStringLiteral("SELECT count(*) AS n FROM spzl WHERE 商品类别 = (SELECT flmc FROM spfl WHERE id = ?)"),
            {selectedId_});
        if (products.value(0).toLongLong() > 0) {
            messageBox(QStringLiteral("本分类下还有子商品，请先删除分类下的子商品！"), ui::Information, kGoodsTitle, this);
            return;
        }
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    // Only the node disappears here. The spfl row stays until SaveCategory(), whose fillTree()
    // brings the node back if the delete is refused.
    delete TreeView1_->currentItem();
    Text1_->clear();
    Text2_->clear();
    setEditing(true, false);
    mode_ = Mode::Delete;
    // A click in the tree can move selectedId_ before 保存 is pressed; this copy ties the delete to
    // the category the user confirmed.
    confirmedDeleteId_ = selectedId_;
}

// The result tells SaveCategory() whether to leave the edit: false keeps mode and input for
// another try, true returns to idle. True does not prove a write, as the empty-input and
// vanished-row exits return it too. Only the path through commit() stores anything.
bool Form6::saveRow(bool adding)
{
    const QString name = Text1_->text().trimmed();
    const QString code = Text2_->text().trimmed();
    try {
        platform::db::Transaction transaction(hold_.lease().connection());
        // A match on either name or code is enough to refuse. A modify leaves out its own row, so
        // changing just the name of a category does not collide with its own code. An add has no
        // row yet and passes 0, the value that stands for no selection in this window.
        auto same = hold_.lease().query(
            QStringLiteral("SELECT count(*) FROM spfl WHERE (flmc = ? OR flbm = ?) AND id <> ?"),
            {name, code, adding ? qint64(0) : selectedId_});
        if (same.value(0).toLongLong() > 0) {
            messageBox(QStringLiteral("商品类别和商品编码不能重复，请重新输入"), ui::Information, kGoodsTitle, this);
            return false;
        }
        // Both texts were trimmed, so a box holding only blanks counts as empty.
        if (name.isEmpty() || code.isEmpty()) {
            messageBox(QStringLiteral("商品类别和商品编码不能为空！"), ui::Information, kGoodsTitle, this);
            return true; // the window still returns to idle
        }
        if (adding)
            hold_.lease().execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"), {name, code});
        else if (hold_.lease().execute(QStringLiteral("UPDATE spfl SET flmc = ?, flbm = ? WHERE id = ?"),
                                                 {name, code, selectedId_})
                 == 0) {
            messageBox(common::kChangedRowGone, ui::Information, kGoodsTitle, this);
            // Without this reset the next 修改 or 删除 would start on an id that no longer exists; 0
            // makes them ask for a selection first.
            selectedId_ = 0;
            return true; // back to idle, the tree without the row
        }
        transaction.commit();
    } catch (const platform::db::Error &e) {
        // Another counter can store the same name or code between the count above and this write.
        // A unique index then refuses the row, and the user sees the same duplicate message as
        // from the check.
        showSaveFailure(e, QStringLiteral("商品类别和商品编码不能重复，请重新输入"), this);
        return false;
    }
    messageBox(adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"), ui::Information, kGoodsTitle, this);
    return true;
}

void Form6::SaveCategory()
{
    switch (mode_) {
    case Mode::Add:
    case Mode::Modify:
        if (!saveRow(mode_ == Mode::Add))
            return;
        break;
    case Mode::Delete:
        try {
            // One conditional statement: a product saved meanwhile on another counter keeps
            // its category.
            const qint64 deleted = hold_.lease().execute(
                QStringLiteral("DELETE FROM spfl WHERE id = ? AND NOT EXISTS "
                               "(SELECT 1 FROM spzl WHERE spzl.商品类别 = spfl.flmc)"),
                {confirmedDeleteId_});
            // No deleted row has two possible causes, and this second query tells them apart: the
            // category is gone, or it is still there because a product uses it.
            if (deleted == 0 && hold_.lease().query(QStringLiteral("SELECT id FROM spfl WHERE id = ?"),
                                                              {confirmedDeleteId_}).eof()) {
                selectedId_ = 0;
                messageBox(common::kDeletedRowGone, ui::Information, kGoodsTitle, this);
            } else if (deleted == 0) {
                messageBox(QStringLiteral("本分类下还有子商品，请先删除分类下的子商品！"), ui::Information, kGoodsTitle, this);
            } else {
                selectedId_ = 0;
                messageBox(QStringLiteral("商品分类已删除！"), ui::Information, kGoodsTitle, this);
            }
        } catch (const platform::db::Error &e) {
            showSaveError(e, this);
            // Skips the reset below, so the mode stays Delete and 保存 can be pressed again for the
            // same category.
            return;
        }
        break;
    case Mode::None:
        return;
    }
    // Runs after a refused delete as well, to show what is really stored. The save is already
    // decided by now, so a failed read is only reported and the window still returns to idle.
    try {
        fillTree();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
    setEditing(false, false);
    mode_ = Mode::None;
}

} // namespace tillora
