// 供应商资料: the suppliers of gys. 增加, 修改 and 删除 set the mode that 保存 acts on; a save that
// completes (or finds a required field empty) returns the window to rest with the tree
// filled again.
#include "suppliers/supplier_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/row_messages.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "suppliers/library_state.h"
#include "suppliers/supplier_records.h"

namespace supvane {

namespace ui = platform::ui;

namespace {

const QString kTitle = QStringLiteral("QuenloTillora");
const QString kPickOne = QStringLiteral("请选择一位供应商");

// The number goes in first and the description last, so a percent marker inside the database's own
// text is never taken for a place to fill.
void showFailure(const platform::db::Error &error, QWidget *parent)
{
    ui::messageBox(QStringLiteral("数据库错误 %1：%2").arg(error.number()).arg(error.description()), ui::Critical, kTitle, parent);
}

} // namespace

// Builds the controls first and touches the database only at the end: take() claims the
// connection, then fillTree() reads through it. Neither is caught here, so a database error leaves
// the constructor and no window comes about.
Form1::Form1(LibraryState &state) : state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("供应商资料"));
    ui::placeListWindow(this, 10185, 6645);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // These words are keys as well: ButtonClick() compares with them and toolbar_.button() finds a
    // button by them, so a changed word must change in all those places.
    toolbar_ = ui::makeKeyedToolbar(this,
                                    {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                     QStringLiteral("保存"), QStringLiteral("退出")},
                                    [this](const QString &key) { ButtonClick(key); });
    layout->addWidget(toolbar_.Toolbar1);
    // A picture only: the window's title label Label5 names it once.
    auto *banner = new QLabel(this);
    banner->setPixmap(ui::captionIcon(QStringLiteral("供应商管理")).pixmap(32, 32));
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(40);
    layout->addWidget(banner);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *body = new QHBoxLayout(frame);
    TreeView1_ = new QTreeWidget(frame);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setRootIsDecorated(false);
    TreeView1_->setFixedWidth(220);
    body->addWidget(TreeView1_);
    auto *entries = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("供应商资料"), frame);
    title->setObjectName(QStringLiteral("Label5"));
    title->setAlignment(Qt::AlignCenter);
    entries->addWidget(title);
    auto *grid = new QGridLayout;
    // Each entry points at the member it fills, so the loop below creates Text9_, Text1_ and the
    // rest. setBoxesEnabled() and clearBoxes() follow those pointers and may not run before it.
    const struct {
        QLineEdit **box;
        const char *name;
        const char *label;
        const char *caption;
    } boxes[] = {
        {&Text9_, "Text9", "Label6", "编 号："},   {&Text1_, "Text1", "Label1", "单 位："},
        {&Text2_, "Text2", "Label2", "地 址："},   {&Text10_, "Text10", "Label7", "传 真："},
        {&Text3_, "Text3", "Label3", "联系人："}, {&Text4_, "Text4", "Label4", "电 话："},
    };
    int cell = 0;
    for (const auto &b : boxes) {
        auto *caption = new QLabel(QString::fromUtf8(b.caption), frame);
        caption->setObjectName(QLatin1String(b.label));
        *b.box = new QLineEdit(frame);
        (*b.box)->setObjectName(QLatin1String(b.name));
        // Two pairs to a row: cell 3 (传 真) gives row 3 / 2 = 1, column (3 % 2) * 2 = 2 for the
        // caption and 3 for the box.
        grid->addWidget(caption, cell / 2, (cell % 2) * 2);
        grid->addWidget(*b.box, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    }
    Text9_->setMaxLength(3);
    entries->addLayout(grid);
    entries->addStretch();
    body->addLayout(entries, 1);
    layout->addWidget(frame, 1);

    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { SelectSupplierNode(node); });
    ui::pickByKeys(TreeView1_, [this](QTreeWidgetItem *node) { SelectSupplierNode(node); });

    // Load step.
    const auto settings = common::readServerSettings();
    editMode_ = Resting;
    ui::PaintToolbarBackground(toolbar_.Picture1, toolbar_.Toolbar1);
    // Must come before fillTree(), which reads through lease_.connection().
    lease_.take(common::connectionTarget(settings));
    ui::setTopmost(this, true);
    fillTree();
    // The same state that goToRest() sets. The other buttons start enabled, so only 保存 and the
    // boxes need switching off.
    toolbar_.button(QStringLiteral("保存"))->setEnabled(false);
    setBoxesEnabled(false);
}

Form1::~Form1() = default;

// Gives the connection back at closing, whether or not the object is deleted then; after this
// nothing may use lease_.connection(). A change not yet saved is dropped without a question.
void Form1::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

void Form1::notice(const QString &text) { ui::messageBox(text, ui::Information, kTitle, this); }

void Form1::setBoxesEnabled(bool enabled)
{
    for (QLineEdit *box : {Text9_, Text1_, Text2_, Text10_, Text3_, Text4_})
        box->setEnabled(enabled);
}

void Form1::clearBoxes()
{
    for (QLineEdit *box : {Text9_, Text1_, Text2_, Text10_, Text3_, Text4_})
        box->clear();
}

// Clears before reading, so when listSuppliers() throws the tree is left empty and the caller gets
// the error. selectedSupplierId_ is not touched: the picked supplier stays picked although its old
// node is gone.
void Form1::fillTree()
{
    TreeView1_->clear();
    for (const Supplier &s : listSuppliers(lease_.connection())) {
        auto *node = new QTreeWidgetItem(TreeView1_, {supplierNodeText(s)});
        // The node keeps its row's key: codes are compared by the database, not read back from the text.
        node->setData(0, Qt::UserRole, s.id);
    }
}

// Reads the row afresh by the node's key, since the tree holds only the text and the id. Boxes and
// selection change after the read, so an error leaves both as they were.
void Form1::SelectSupplierNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        const auto supplier = findSupplier(lease_.connection(), node->data(0, Qt::UserRole).toLongLong());
        if (!supplier) { // deleted on another counter meanwhile
            // With 0, supplierPicked() asks for a choice before a change or a delete can start.
            selectedSupplierId_ = 0;
            clearBoxes();
            return;
        }
        Text9_->setText(supplier->code);
        Text10_->setText(supplier->fax);
        Text1_->setText(supplier->name);
        Text2_->setText(supplier->address);
        Text3_->setText(supplier->contact);
        Text4_->setText(supplier->phone);
        selectedSupplierId_ = supplier->id;
    } catch (const platform::db::Error &e) {
        showFailure(e, this);
    }
}

// A key that matches none is ignored. 退出 goes through close(), and so through closeEvent(), which
// releases the lease.
void Form1::ButtonClick(const QString &key)
{
    if (key == QStringLiteral("增加"))
        StartAdd();
    else if (key == QStringLiteral("修改"))
        StartChange();
    else if (key == QStringLiteral("删除"))
        StartDelete();
    else if (key == QStringLiteral("保存"))
        Save();
    else if (key == QStringLiteral("退出"))
        close();
}

namespace {

// Keeps 保存 and the three starting buttons opposite to each other, so the toolbar cannot start a
// second command over a pending one. 退出 is left alone and works in either state.
void setEditing(const ui::KeyedToolbar &toolbar, bool editing)
{
    for (const char16_t *key : {u"增加", u"修改", u"删除"})
        toolbar.button(QString::fromUtf16(key))->setEnabled(!editing);
    toolbar.button(QStringLiteral("保存"))->setEnabled(editing);
}

} // namespace

// The common end of add and change; a delete does not come here, as its boxes stay disabled.
// Enabling precedes setFocus() because a disabled box cannot take the focus.
void Form1::startEditing(int mode)
{
    setEditing(toolbar_, true);
    setBoxesEnabled(true);
    Text9_->setFocus();
    editMode_ = mode;
}

bool Form1::supplierPicked()
{
    if (selectedSupplierId_ == 0)
        notice(kPickOne);
    return selectedSupplierId_ != 0;
}

// An earlier selection is kept but has no effect on the add: Save() hands addSupplier() only what
// the boxes hold.
void Form1::StartAdd()
{
    clearBoxes();
    startEditing(Adding);
}

void Form1::StartChange()
{
    if (supplierPicked())
        startEditing(Changing); // the boxes hold the picked supplier
}

// The node leaves the tree at once though the row stays until Save(); the next fillTree() shows it
// again if the row still exists.
void Form1::StartDelete()
{
    if (!supplierPicked())
        return;
    if (ui::messageBox(QStringLiteral("你真的确定删除这位供应商吗？"), ui::YesNo | ui::DefaultButton2, kTitle, this) != ui::Yes)
        return;
    // Runs from the end because taking an item out moves the later ones up. takeTopLevelItem()
    // hands over ownership, hence the delete.
    for (int i = TreeView1_->topLevelItemCount() - 1; i >= 0; --i)
        if (TreeView1_->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == selectedSupplierId_)
            delete TreeView1_->takeTopLevelItem(i);
    setEditing(toolbar_, true);
    clearBoxes();
    // Kept apart from the selection because a click on another node still changes
    // selectedSupplierId_, and Save() must delete the supplier that was confirmed.
    confirmedDeleteId_ = selectedSupplierId_;
    editMode_ = Deleting;
}

namespace {

// What the add and the change say of their save; the two word a missing field differently.
struct SaveTexts {
    // Plain UTF-16 pointers let both tables be constexpr; Save() makes a QString of the one it
    // needs.
    const char16_t *duplicateCode;
    const char16_t *requiredEmpty;
    const char16_t *saved;
};
constexpr SaveTexts kAddTexts{u"编号不能重复，请重新输入不同的编号", u"编号、单位、电话！", u"添加成功"};
constexpr SaveTexts kChangeTexts{u"供应商编号不能重复，请重新输入不同的编号", u"单位编号、单位名称、联系电话不能为空！",
                                 u"修改成功"};

} // namespace

// Acts on editMode_. A finished attempt falls through to goToRest(); a duplicate code or a
// database error returns earlier, so the mode, the entries and a confirmed delete id survive for
// another try.
void Form1::Save()
{
    // Follows the field order of Supplier (id, code, name, address, fax, contact, phone), not the
    // numbers of the boxes. The id stays 0 because changeSupplier() gets the key separately.
    const Supplier typed{0, Text9_->text(), Text1_->text(), Text2_->text(), Text10_->text(), Text3_->text(), Text4_->text()};
    try {
        auto &connection = lease_.connection();
        if (editMode_ == Adding || editMode_ == Changing) {
            const bool adding = editMode_ == Adding;
            const SaveTexts &texts = adding ? kAddTexts : kChangeTexts;
            switch (adding ? addSupplier(connection, typed) : changeSupplier(connection, selectedSupplierId_, typed)) {
            case SaveResult::DuplicateCode:
                notice(QString::fromUtf16(texts.duplicateCode));
                return; // the entries stay as typed
            case SaveResult::RequiredEmpty:
                notice(QString::fromUtf16(texts.requiredEmpty));
                break;
            case SaveResult::Gone:
                selectedSupplierId_ = 0;
                notice(common::kChangedRowGone);
                break;
            case SaveResult::Saved:
                notice(QString::fromUtf16(texts.saved));
                break;
            }
        } else if (editMode_ == Deleting) {
            // The ids are cleared only after this call, so a delete that throws can be repeated
            // with 保存.
            const bool deleted = deleteSupplier(connection, confirmedDeleteId_);
            selectedSupplierId_ = 0;
            confirmedDeleteId_ = 0;
            notice(deleted ? QStringLiteral("删除成功") : common::kDeletedRowGone);
        }
    } catch (const platform::db::Error &e) {
        showFailure(e, this); // the window keeps its mode and entries
        return;
    }
    goToRest();
}

// Resets the buttons and the mode before reading, so a failed refill still leaves the window at
// rest. The error is caught here because Save() calls this outside its own try.
void Form1::goToRest()
{
    setEditing(toolbar_, false);
    setBoxesEnabled(false);
    editMode_ = Resting;
    try {
        fillTree();
    } catch (const platform::db::Error &e) {
        showFailure(e, this);
    }
}

} // namespace supvane
