// 礼品管理: nothing is written before 保存. A gift's name stays unique: the check and the write
// are one statement.
#include "members/gift_list_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "common/number_bounds.h"
#include "common/row_messages.h"
#include "members/library_state.h"
#include "members/member_data.h"
#include "members/window_support.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

namespace ui = platform::ui;

namespace {

// These texts are captions and keys at once: ButtonClick compares against them and enableButtons
// is called with them, so a changed text must change in all three places.
const QStringList kKeys = {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"),
                           QStringLiteral("保存"), QStringLiteral("退出")};
const QString kDuplicateName = QStringLiteral("名称不能重复，请重新输入");

void inform(const QString &text, QWidget *parent) { ui::messageBox(text, ui::Information, kTitle, parent); }

// Rows written; none when the unique index refused the name: another counter saved it at the
// same moment, which NOT EXISTS cannot see before that counter commits.
qint64 unlessNameTaken(platform::db::ConnectionLease &connection, const QString &sql, const QVariantList &values)
{
    // Only the unique violation is absorbed here. Other database errors travel up through save to
    // ButtonClick, which shows them.
    try {
        return connection.execute(sql, values);
    } catch (const platform::db::Error &e) {
        // Zero is also what the statement yields when its own NOT EXISTS finds the name, so
        // callers handle both cases with one test.
        if (e.isUniqueViolation())
            return 0;
        throw;
    }
}

} // namespace

Form5::Form5(LibraryState &state) : state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("礼品管理"));
    setWindowButtons(this, true);

    auto *layout = new QVBoxLayout(this);
    Toolbar1_ = keyedToolbar(this, kKeys, [this](const QString &key) { ButtonClick(key); });
    layout->addWidget(Toolbar1_);
    Picture1_ = texturePicture(this);
    auto *frame2 = new QFrame(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::StyledPanel);
    auto *entry = new QHBoxLayout(frame2);
    entry->addWidget(caption(QStringLiteral("Label1"), QStringLiteral("名称"), frame2));
    entry->addWidget(Text1_ = textBox(QStringLiteral("Text1"), frame2));
    entry->addWidget(caption(QStringLiteral("Label2"), QStringLiteral("数量"), frame2));
    entry->addWidget(Text2_ = textBox(QStringLiteral("Text2"), frame2));
    entry->addWidget(caption(QStringLiteral("Label3"), QStringLiteral("积分"), frame2));
    entry->addWidget(Text3_ = textBox(QStringLiteral("Text3"), frame2));
    layout->addWidget(frame2);
    auto *frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    ListView1_ = listIn(frame1);
    layout->addWidget(frame1, 1);
    // Mouse and keyboard picks end in the same method, so the boxes and the selected id are set
    // alike for both.
    connect(ListView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *line) { SelectGiftLine(line); });
    ui::pickByKeys(ListView1_, [this](QTreeWidgetItem *line) { SelectGiftLine(line); });
    placeWindow(this, 10560, 7320);
    // With no line picked there is nothing to change or delete, and with no mode started nothing
    // to save.
    enableButtons(Toolbar1_, {QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存")}, false);
    setBoxesEnabled(false);

    // Load step.
    loadListWindow(state_, lease_, Picture1_, Toolbar1_);
    addGiftColumns(ListView1_);
    fillGiftList(ListView1_, lease_);
}

Form5::~Form5() = default;

// An add, change or deletion not yet saved is dropped without a question; since only 保存 writes,
// the database stays as it was.
void Form5::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

void Form5::setBoxesEnabled(bool enabled)
{
    for (QLineEdit *box : {Text1_, Text2_, Text3_})
        box->setEnabled(enabled);
}

// Blanks alone count as empty: a name of two spaces makes this false.
bool Form5::boxesFilled() const
{
    return !Text1_->text().trimmed().isEmpty() && !Text2_->text().trimmed().isEmpty()
        && !Text3_->text().trimmed().isEmpty();
}

// The stock within what CAST(? AS INTEGER) holds on PostgreSQL, the price within what a member's
// points can ever reach: a gift nobody could take is refused here.
std::optional<Form5::GiftNumbers> Form5::giftNumbers()
{
    qint64 read[2] = {};
    int i = 0;
    // The order of the pairs decides the result: the first fills read[0], the stock, and the
    // second read[1], the points. Reading stops at the first refused box, so with both wrong only
    // the stock is reported and gets the focus.
    for (const auto &[box, figure] : {std::pair{Text2_, common::kGiftStockFigure}, std::pair{Text3_, common::kGiftPointsFigure}}) {
        const common::TypedFigure typed = common::readFigure(box->text(), figure);
        if (!typed) {
            inform(common::figureRefusal(figure, box->text(), typed.fault), this);
            box->setFocus();
            return std::nullopt;
        }
        read[i++] = qint64(typed.value);
    }
    return GiftNumbers{read[0], read[1]};
}

void Form5::SelectGiftLine(QTreeWidgetItem *line)
{
    if (!line)
        return;
    try {
        // The line's shown number is kept, not its index, because startDelete hands it to
        // removeNumberedLine.
        selectedRow_ = line->text(GiftNumber).toInt();
        Text1_->setText(line->text(GiftName));
        Text2_->setText(line->text(GiftStock));
        Text3_->setText(line->text(GiftPoints));
        // The line's own gift, if no other counter deleted it meanwhile.
        const qint64 id = giftIdOf(ListView1_, ListView1_->indexOfTopLevelItem(line));
        // Zero stands for no gift. The boxes are filled even when the row is gone, but startDelete
        // then refuses, and an UPDATE on id 0 finds no row.
        selectedGiftId_ =
            lease_.query(QStringLiteral("SELECT id FROM lpgl WHERE id = ?"), {id}).eof() ? 0 : id;
        enableButtons(Toolbar1_, {QStringLiteral("修改"), QStringLiteral("删除")}, true);
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void Form5::ButtonClick(const QString &key)
{
    // A write that throws leaves save before goToRest, so mode, boxes and selection stay and 保存
    // can be pressed again.
    try {
        if (key == u"增加")
            startAdd();
        else if (key == u"修改")
            startChange();
        else if (key == u"删除")
            startDelete();
        else if (key == u"保存")
            save();
        else if (key == u"退出")
            close();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void Form5::startAdd()
{
    setBoxesEnabled(true);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    enableButtons(Toolbar1_, {QStringLiteral("增加")}, false);
    editMode_ = Adding;
    Text1_->setFocus();
}

void Form5::startChange()
{
    setBoxesEnabled(true);
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("修改")}, false);
    editMode_ = Changing;
    Text1_->setFocus();
}

void Form5::startDelete()
{
    if (selectedGiftId_ == 0) {
        inform(QStringLiteral("请选择要删除的商品！"), this);
        return;
    }
    // The second button, No, is the default, so a hasty Enter does not confirm the deletion.
    if (ui::messageBox(QStringLiteral("你真的确定删除选定的礼品吗？"), ui::YesNo | ui::DefaultButton2, kTitle, this) != ui::Yes)
        return;
    // Only the line on the screen goes here. The row stays in lpgl until saveDelete, which needs
    // nothing but selectedGiftId_, so clearing the boxes loses nothing.
    removeNumberedLine(ListView1_, selectedRow_);
    for (QLineEdit *box : {Text1_, Text2_, Text3_})
        box->clear();
    enableButtons(Toolbar1_, {QStringLiteral("保存")}, true);
    enableButtons(Toolbar1_, {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除")}, false);
    editMode_ = Deleting;
}

bool Form5::saveAdd()
{
    // True with nothing written: save goes on to goToRest, which clears the boxes and ends the add
    // without a message.
    if (!boxesFilled())
        return true;
    const QString name = Text1_->text().trimmed();
    // This early look reports a taken name before the numbers are read. It cannot replace the
    // check inside the INSERT, because another counter may store the name between the two
    // statements.
    if (!lease_.query(QStringLiteral("SELECT id FROM lpgl WHERE 名称 = ?"), {name}).eof()) {
        inform(kDuplicateName, this);
        return false;
    }
    const std::optional<GiftNumbers> numbers = giftNumbers();
    if (!numbers)
        return false;
    // The name is bound twice, first as the value and last for NOT EXISTS. With 杯子, 20 and 500 one
    // row is written and added is 1; if 杯子 is already there, the SELECT yields no row and added is
    // 0.
    const qint64 added = unlessNameTaken(
        lease_,
        QStringLiteral("INSERT INTO lpgl (名称, 数量, 积分) SELECT CAST(? AS TEXT), CAST(? AS INTEGER), CAST(? AS INTEGER) "
                       "WHERE NOT EXISTS (SELECT 1 FROM lpgl WHERE 名称 = ?)"),
        {name, numbers->stock, numbers->points, name});
    if (added == 0) {
        inform(kDuplicateName, this);  // another counter stored the name meanwhile
        return false;
    }
    inform(QStringLiteral("添加成功"), this);
    return true;
}

bool Form5::saveChange()
{
    const QString name = Text1_->text().trimmed();
    // Leaving out the gift's own id lets it keep its name: gift 7 saved as 杯子 is refused only if a
    // gift other than 7 is called 杯子. The same text goes into the UPDATE, so both checks follow
    // one rule.
    const QString sameName = QStringLiteral("SELECT 1 FROM lpgl WHERE 名称 = ? AND id <> ?");
    if (!lease_.query(sameName, {name, selectedGiftId_}).eof()) {
        inform(kDuplicateName, this);
        return false;
    }
    if (!boxesFilled())
        return true;
    const std::optional<GiftNumbers> numbers = giftNumbers();
    if (!numbers)
        return false;
    // The placeholders run in the order of the text: three new values, the id of the row, then
    // name and id again for the embedded sameName.
    const qint64 changed = unlessNameTaken(
        lease_,
        QStringLiteral("UPDATE lpgl SET 名称 = ?, 数量 = ?, 积分 = ? WHERE id = ? AND NOT EXISTS (") + sameName
            + QStringLiteral(")"),
        {name, numbers->stock, numbers->points, selectedGiftId_, name, selectedGiftId_});
    // No row changed has two possible causes, a name taken meanwhile or a gift deleted meanwhile.
    // Asking sameName again tells them apart: a taken name keeps the window in its mode for
    // another try.
    if (changed == 0) {
        if (!lease_.query(sameName, {name, selectedGiftId_}).eof()) {
            inform(kDuplicateName, this);
            return false;
        }
        inform(common::kChangedRowGone, this);
        return true;  // back at rest, the list without the gift
    }
    inform(QStringLiteral("修改成功"), this);
    return true;
}

void Form5::saveDelete()
{
    // The count shows whether another counter deleted the gift first. Only the message differs;
    // save returns to rest in both cases.
    const qint64 deleted = lease_.execute(QStringLiteral("DELETE FROM lpgl WHERE id = ?"), {selectedGiftId_});
    inform(deleted > 0 ? QStringLiteral("删除成功") : common::kDeletedRowGone, this);
}

void Form5::save()
{
    // A false from saveAdd or saveChange skips goToRest, so the typed texts and the mode survive
    // for correction.
    switch (editMode_) {
    case Adding:
        if (!saveAdd())
            return;
        break;
    case Changing:
        if (!saveChange())
            return;
        break;
    case Deleting: saveDelete(); break;
    default: break;
    }
    goToRest();
}

void Form5::goToRest()
{
    setBoxesEnabled(false);
    for (QLineEdit *box : {Text1_, Text2_, Text3_})
        box->clear();
    enableButtons(Toolbar1_, {QStringLiteral("保存"), QStringLiteral("删除")}, false);
    enableButtons(Toolbar1_, {QStringLiteral("增加")}, true);
    editMode_ = Resting;
    // The id is dropped because the gift may just have been deleted. selectedRow_ may keep its old
    // number: startDelete uses it only with a nonzero id, and SelectGiftLine sets both.
    selectedGiftId_ = 0;
    // Reading the list again comes last, so if it throws, the window is already at rest with
    // nothing selected. It also brings in what other counters changed.
    fillGiftList(ListView1_, lease_);
}

} // namespace mebrin
