// 操作员管理: staff numbers, names, passwords and rights of the operators.
#include "shell/operators_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "shell/dialog_layout.h"
#include "shell/operator_accounts.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

const QString kTitle = QStringLiteral("QuenloTillora");
const QString kNoSelection = QStringLiteral("没有选择用户，请选择一个用户");

void inform(const QString &text, QWidget *parent) { ui::messageBox(text, ui::Information, kTitle, parent); }

QLineEdit *textBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *pictureButton(const char *name, const QString &label, QWidget *parent)
{
    return platform::ui::pictureButton(QLatin1String(name), label, parent);
}

} // namespace

// The body already reads the operator list through lease_, so the lease has to be set up in the
// initializer list. A database error from that read is not caught here and reaches the code that
// creates the window.
Form5::Form5(Module1 &state, QWidget *parent)
    : QWidget(parent), state_(state),
      lease_(state.SharedConnection, common::connectionTarget(common::readServerSettings()))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("操作员管理"));
    platform::ui::centreOverMainWindow(this);
    // Without this flag a widget that has a parent is drawn inside it; with it the form is a
    // window of its own and still belongs to the parent.
    setWindowFlag(Qt::Window);

    TreeView1_ = new QTreeWidget(this);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderLabel(QStringLiteral("用 户 列 表"));
    TreeView1_->setRootIsDecorated(false);

    auto *fields = new QGroupBox(QStringLiteral("用 户 资 料"), this);
    fields->setObjectName(QStringLiteral("Frame1"));
    Text1_ = textBox("Text1", fields);
    Text2_ = textBox("Text2", fields);
    Text3_ = textBox("Text3", fields);
    platform::ui::maskWithStars(Text3_);
    Combo1_ = new QComboBox(fields);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    auto *grid = new QGridLayout(fields);
    int row = 0;
    // The first pair spells out its type so that the braces form one list. The four pairs fill
    // rows 0 to 3 and leave row at 4 for the reminder, with the note on row 5.
    for (const auto &[label, box] : {std::pair<const char *, QWidget *>{"工 号：", Text1_}, {"用户名：", Text2_},
                                     {"密 码：", Text3_}, {"权 限：", Combo1_}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), fields), row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("温馨提示："), fields), row++, 0, 1, 2);
    auto *note = new QLabel(QStringLiteral("所有的操作只有按保存按钮后才能生效，请别忘了哦！"), fields);
    note->setWordWrap(true);
    grid->addWidget(note, row, 0, 1, 2);

    Command1_ = pictureButton("Command1", QStringLiteral("增加"), this);
    Command2_ = pictureButton("Command2", QStringLiteral("修改"), this);
    Command3_ = pictureButton("Command3", QStringLiteral("删除"), this);
    Command4_ = pictureButton("Command4", QStringLiteral("保存"), this);
    Command5_ = pictureButton("Command5", QStringLiteral("返回"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1_, Command2_, Command3_, Command4_, Command5_})
        buttons->addWidget(b);

    auto *top = new QHBoxLayout;
    top->addWidget(TreeView1_, 1);
    top->addWidget(fields, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { OperatorTreeClick(node); });
    ui::pickByKeys(TreeView1_, [this](QTreeWidgetItem *node) { OperatorTreeClick(node); });
    connect(Command1_, &QPushButton::clicked, this, &Form5::StartAddOperator);
    connect(Command2_, &QPushButton::clicked, this, &Form5::StartModifyOperator);
    connect(Command3_, &QPushButton::clicked, this, &Form5::StageOperatorDelete);
    connect(Command4_, &QPushButton::clicked, this, &Form5::SaveOperator);
    connect(Command5_, &QPushButton::clicked, this, &QWidget::close);

    setFieldsEnabled(false);
    Command4_->setEnabled(false);

    // The rest of the load step. The proposal is read once: a later save does not move it on.
    ui::setTopmost(this, true);
    // This is the number of the operator with the highest userid, which need not be the highest
    // number: if userids 1, 2 and 3 hold 5, 9 and 7, 增加 proposes 8.
    LastStaffNumber_ = fillTree();
    Combo1_->addItems({QStringLiteral("系统管理员"), QStringLiteral("前台营业员")});
    // Adding items to an empty combo box selects the first one, here 系统管理员. Setting -1 takes that
    // back, so that administrator rights are never preset. SaveOperator relies on the order of the
    // two entries.
    Combo1_->setCurrentIndex(-1);
    resize(560, 320);
}

Form5::~Form5() = default;

// Closing a widget normally only hides it, so the connection is handed back here and does not wait
// for the destructor.
void Form5::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

// Rebuilds the list in key order and returns the staff number of the last row, or an empty string
// when there are no operators. The old nodes are destroyed first, so no node pointer may be kept
// across a call, and the tree stays empty if the query throws.
QString Form5::fillTree()
{
    TreeView1_->clear();
    QString lastStaffNumber;
    for (const OperatorEntry &entry : listOperators(lease_.connection())) {
        auto *node = new QTreeWidgetItem(TreeView1_, {entry.userName});
        // Two operators may share a name: the node keeps its row's key.
        node->setData(0, Qt::UserRole, entry.userid);
        lastStaffNumber = entry.usergh;
    }
    return lastStaffNumber;
}

void Form5::setFieldsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(Text1_), static_cast<QWidget *>(Text2_), static_cast<QWidget *>(Text3_),
                       static_cast<QWidget *>(Combo1_)})
        w->setEnabled(enabled);
}

void Form5::setCommandsEnabled(bool enabled)
{
    for (QPushButton *b : {Command1_, Command2_, Command3_})
        b->setEnabled(enabled);
}

// Reads the operator again by the key in the node, so the fields show the row as it is now and not
// as it was when the tree was filled. It does not open the fields for editing.
void Form5::OperatorTreeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    std::optional<OperatorEntry> entry;
    // An exception must not leave a slot and pass through Qt's event loop, so a failed read is
    // reported here and the previous selection stays.
    try {
        entry = operatorById(lease_.connection(), node->data(0, Qt::UserRole).toLongLong());
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    if (!entry)
        return;  // deleted on another counter meanwhile
    Text1_->setText(entry->usergh);
    Text2_->setText(entry->userName);
    // A modify therefore always needs a password typed in, since checkInput refuses an empty one.
    Text3_->clear();  // a stored password is never shown
    // A plain cast would wrap: 65537 would become 1, an administrator. Values outside the qint16
    // range become 0 instead, which storedRights saves as 2.
    ChosenRights_ = (entry->userqx >= -32768 && entry->userqx <= 32767) ? qint16(entry->userqx) : qint16(0);
    SelectedOperatorId_ = entry->userid;
    if (entry->userqx == 1)
        Combo1_->setCurrentIndex(0);
    else if (entry->userqx == 2)
        Combo1_->setCurrentIndex(1);
}

void Form5::startEditing(Mode mode)
{
    setFieldsEnabled(true);
    Command4_->setEnabled(true);
    OperatorEditMode_ = mode;
    Text1_->setFocus();
}

void Form5::StartAddOperator()
{
    // With 1007 as the last number this fills in 1008; an empty or non-numeric one gives 1. The
    // user may type over it, and uniqueness is tested only on saving.
    Text1_->setText(proposeStaffNumber(LastStaffNumber_));
    Text2_->clear();
    Text3_->clear();
    startEditing(Mode::Add);
}

void Form5::StartModifyOperator()
{
    // 0 means that no operator is selected; SaveOperator sets it again after a delete.
    if (SelectedOperatorId_ == 0) {
        inform(kNoSelection, this);
        return;
    }
    startEditing(Mode::Modify);
}

// Takes the operator out of the tree only. The row stays in qnuser until SaveOperator runs, so
// closing the window first deletes nothing.
void Form5::StageOperatorDelete()
{
    if (SelectedOperatorId_ == 0) {
        inform(kNoSelection, this);
        return;
    }
    if (ui::messageBox(QStringLiteral("你真的确定删除选定的用户吗？"), ui::YesNo | ui::DefaultButton2, kTitle, this) != ui::Yes)
        return;
    for (int i = 0; i < TreeView1_->topLevelItemCount(); ++i)
        if (TreeView1_->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == SelectedOperatorId_) {
            // takeTopLevelItem hands ownership to the caller, so the node must be deleted here.
            // Later indexes shift, but the key occurs once and the loop ends.
            delete TreeView1_->takeTopLevelItem(i);
            break;
        }
    Text1_->clear();
    Text2_->clear();
    Text3_->clear();
    setFieldsEnabled(false);
    // With these three closed, no add or modify can replace the staged delete before it is saved.
    setCommandsEnabled(false);
    Command4_->setEnabled(true);
    // A click on another operator meanwhile does not change what is deleted.
    stagedDeleteId_ = SelectedOperatorId_;
    OperatorEditMode_ = Mode::Delete;
}

void Form5::SaveOperator()
{
    if (OperatorEditMode_ == Mode::None)
        return;
    setFieldsEnabled(false);
    Command4_->setEnabled(false);
    // Entry 0 is stored as 1 and entry 1 as 2; with no entry chosen, ChosenRights_ keeps its
    // value.
    if (Combo1_->currentIndex() == 0)
        ChosenRights_ = 1;
    else if (Combo1_->currentIndex() == 1)
        ChosenRights_ = 2;
    // The order must follow the fields of OperatorInput: the first three are all strings, so a
    // swap would still compile.
    const OperatorInput input{Text1_->text(), Text2_->text(), Text3_->text(), ChosenRights_};

    platform::db::Connection &db = lease_.connection();
    const bool deleting = OperatorEditMode_ == Mode::Delete;
    try {
        OperatorSave outcome = OperatorSave::Saved;
        switch (OperatorEditMode_) {
        case Mode::Add: outcome = addOperator(db, input); break;
        case Mode::Modify: outcome = modifyOperator(db, SelectedOperatorId_, input); break;
        case Mode::Delete: outcome = deleteOperator(db, stagedDeleteId_); break;
        case Mode::None: break;
        }
        switch (outcome) {
        case OperatorSave::DuplicateStaffNumber:
            // The fields stay closed until 增加 or 修改 again; the tree is left as it is.
            inform(QStringLiteral("工号不能重复，请重新输入不同的工号"), this);
            return;
        case OperatorSave::MissingFields: inform(QStringLiteral("用户名、工号、密码不能为空！"), this); break;
        case OperatorSave::InvalidStaffNumber: inform(QStringLiteral("工号只能是整数，请重新输入"), this); break;
        case OperatorSave::NameNotStorable:
            inform(QStringLiteral("用户名中有 config.ini 不能保存的字符，请改正后再保存。"), this);
            break;
        case OperatorSave::NameTooLong:
            // The limit is counted in GBK bytes, two for a Chinese character and one for a letter,
            // so both figures name the same length. They must change together with
            // kConfigValueBytes.
            inform(QStringLiteral("用户名太长：最多 15 个汉字或 30 个字母，请改正后再保存。"), this);
            break;
        case OperatorSave::LastAdministrator:
            inform(deleting ? QStringLiteral("不能删除最后一个系统管理员！")
                            : QStringLiteral("不能把最后一个系统管理员改为前台营业员！"),
                   this);
            break;
        case OperatorSave::Gone: inform(QStringLiteral("该用户已不存在，请重新选择一个用户"), this); break;
        case OperatorSave::Saved:
            inform(OperatorEditMode_ == Mode::Add      ? QStringLiteral("添加成功")
                   : OperatorEditMode_ == Mode::Modify ? QStringLiteral("修改成功")
                                                       : QStringLiteral("用户删除成功"),
                   this);
            break;
        }
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
    // Also runs after a refused or failed delete, so the commands open again and the user has to
    // select an operator anew.
    if (deleting) {
        setCommandsEnabled(true);
        SelectedOperatorId_ = 0;
        stagedDeleteId_ = 0;
    }
    try {
        // Shows what the table now holds: an operator whose delete was refused comes back into the
        // tree. The returned number is dropped on purpose, which keeps the proposal as first read.
        // The separate try lets the refill run even after a failed save.
        fillTree();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

} // namespace tillora
