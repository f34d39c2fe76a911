// 商品入库: the note fields laid out like the paper note, two queries and the note list. Nothing
// is written before 保存; each save is one transaction (goods/stock_in_note).
#include "goods/stock_in_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/date_labels.h"
#include "common/movement_tables.h"
#include "common/number_text.h"
#include "common/program_state.h"
#include "goods/goods_window_support.h"
#include "goods/stock_in_note.h"
#include "goods/stock_in_search.h"
#include "platform/db/connection.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "print/preview_window.h"

namespace tillora {

using platform::ui::messageBox;
namespace ui = platform::ui;

namespace {

constexpr double kTwipsPerPixel = ui::TwipsPerPixel;
// Every query handed to fillNoteList must select these columns: it reads each one by name, and it
// keeps rkid as the row's key. A column added to the list view has to be added here, in
// fillNoteList's cells and in the captions set by the constructor.
const QString kNoteColumns = QStringLiteral("rkid, 供应商, 日期, 单号, 商品名称, 类别, 规格, 品牌, 单位, 单价, 数量, 金额, 经办人");

QFont blackFace()
{
    QFont font(QStringLiteral("黑体"));
    font.setPointSizeF(15);
    return font;
}

} // namespace

// Left edge, in twips, of a name of this many characters: 5220 less 150 for each character, half
// of a 300-twip width, so the middle of the name stays in place. Four characters give 4920 - (600
// - 300) = 4620 and 34 give 120. From 35 on (-30) the result is negative, and the constructor
// raises it to 0.
double businessNameLeft(qsizetype characters) { return 4920 - (characters * 300.0 / 2 - 300); }

// Builds the controls first, since the steps after it fill and measure them. The queries here are
// not caught: a database error leaves the constructor, and the window does not come into being.
Form8::Form8(Module1 &state, QWidget *mainWindow) : state_(state), hold_(state, mainWindow)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("商品入库"));
    platform::ui::centreOverMainWindow(this);
    buildControls();

    // Load step; a failure gives back what it took (the hold).
    ui::PaintToolbarBackground(Picture1_, Toolbar1_);
    ui::setTopmost(this, true);
    hold_.take();
    EditMode = Browsing;
    // The layout has to run now, before the window is shown. placePopup reads the frame's
    // geometry, and addStockInColumns turns each list's current width into column widths, so the
    // lists need their real sizes before they get columns.
    layout()->activate();
    placePopup();
    addStockInColumns(ListView1_, productPopupCaptions());
    // Thirteen captions: the line number and the twelve cells that fillNoteList adds, in the same
    // order. SelectNote reads the cells back by position, so moving a caption means moving the
    // cell and its index there too.
    addStockInColumns(ListView2_, {QStringLiteral("序号"), QStringLiteral("供应商"), QStringLiteral("日期"),
                                   QStringLiteral("单号"), QStringLiteral("商品名称"), QStringLiteral("类别"),
                                   QStringLiteral("规格"), QStringLiteral("品牌"), QStringLiteral("单位"),
                                   QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"),
                                   QStringLiteral("经办人")});
    DTPicker1_->setDate(QDate::currentDate());
    DTPicker3_->setDate(QDate::currentDate());

    QLabel *name = Label_[14];
    name->setText(common::readSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称")));
    name->adjustSize();
    // Names too long to centre start at the left edge.
    name->move(int(qMax(0.0, businessNameLeft(name->text().size())) / kTwipsPerPixel), name->y());

    listOpenNotes();
    Combo1_->clear();
    auto suppliers = hold_.lease().query(QStringLiteral("SELECT 名称 FROM gys ORDER BY id"));
    for (; !suppliers.eof(); suppliers.moveNext())
        Combo1_->addItem(suppliers.value(0).toString());
    if (Combo1_->count() > 0)
        Combo1_->setCurrentIndex(0);
}

void Form8::buildControls()
{
    resize(1000, 680);
    auto *layout = new QVBoxLayout(this);

    Toolbar1_ = new QToolBar(this);
    Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    int index = 1;
    // The order fixes the indexes in buttons_, from 1: setEditing turns 1 to 3 (增加, 修改, 删除) off
    // and 4 (保存) on together, and leaves 5 and 6 alone. The text itself is the key that
    // StockInToolbarClick compares, so renaming a button means changing it there as well.
    for (const char *key : {"增加", "修改", "删除", "保存", "打印", "退出"}) {
        const QString text = QString::fromUtf8(key);
        QAction *button = Toolbar1_->addAction(ui::captionIcon(text), text);
        button->setObjectName(QStringLiteral("Button%1").arg(index));
        button->setData(text);
        connect(button, &QAction::triggered, this, [this, text] { StockInToolbarClick(text); });
        buttons_[index++] = button;
    }
    ui::reachToolbarByKeys(this, Toolbar1_);
    layout->addWidget(Toolbar1_);

    Picture1_ = new QLabel(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setPixmap(ui::toolbarTexture());
    Picture1_->hide();

    for (int i = 1; i <= 17; ++i) {
        Label_[i] = new QLabel(this);
        Label_[i]->setObjectName(QStringLiteral("Label%1").arg(i));
    }

    // The heading: business name and title, placed in twips like the paper note.
    auto *heading = new QWidget(this);
    heading->setFixedHeight(64);
    auto *image = new QLabel(heading);
    image->setObjectName(QStringLiteral("Image1"));
    for (int i : {1, 14}) {
        Label_[i]->setParent(heading);
        Label_[i]->setFont(blackFace());
    }
    Label_[1]->setText(QStringLiteral("入 库 单"));
    Label_[1]->adjustSize();
    Label_[1]->move(int(4560 / kTwipsPerPixel), 30);
    // A provisional place: 5220 is what businessNameLeft gives for an empty name. The constructor
    // sets the real left edge once it has read the name, and keeps only the height given here.
    Label_[14]->move(int(5220 / kTwipsPerPixel), 2);
    auto *line = new QFrame(heading);
    line->setObjectName(QStringLiteral("Line2"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(int(3900 / kTwipsPerPixel), 60, int(3000 / kTwipsPerPixel), 2);
    layout->addWidget(heading);

    Frame1_ = new QFrame(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setFrameShape(QFrame::Box);
    Frame1_->installEventFilter(this);
    auto *grid = new QGridLayout(Frame1_);
    QFont fieldFont = font();
    fieldFont.setPointSizeF(10.5);
    // Each caption and field pair takes two grid cells side by side, so pair column 2 lands in
    // cells 4 and 5. Label numbers do not follow the box numbers: label 6 belongs to Text_[5], and
    // label 13 to Text_[1]. voucherSnapshot relies on the same pairing.
    const auto place = [&](int label, const char *caption, QWidget *field, int row, int column) {
        Label_[label]->setParent(Frame1_);
        Label_[label]->setText(QString::fromUtf8(caption));
        Label_[label]->setFont(fieldFont);
        grid->addWidget(Label_[label], row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    const auto dateEdit = [this](const char *name) {
        auto *picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        return picker;
    };
    DTPicker1_ = dateEdit("DTPicker1");
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    // Editable, so a note can name a supplier that the list lacks, and SelectNote can show the
    // supplier of an old note even when it is no longer in gys.
    Combo1_->setEditable(true);
    for (int i = 1; i <= 11; ++i) {
        Text_[i] = new QLineEdit(this);
        Text_[i]->setObjectName(QStringLiteral("Text%1").arg(i));
    }
    // Box 3 is the number to search for in the query row, not a field of the note. That is why
    // noteFromFields and the voucher pass it over.
    Text3_ = Text_[3];
    // The amount, price and quantity start as "0" because StockInToolbarClick multiplies price and
    // quantity before any button's action, and noteNumber refuses an empty text.
    for (int i : {1, 9, 10})
        Text_[i]->setText(QStringLiteral("0"));
    place(2, "日 期:", DTPicker1_, 0, 0);
    place(3, "单 号:", Text_[2], 0, 1);
    place(4, "供应商:", Combo1_, 0, 2);
    place(5, "商品名称:", Text_[4], 1, 0);
    place(6, "类 别:", Text_[5], 1, 1);
    place(7, "规 格:", Text_[6], 1, 2);
    place(8, "品 牌:", Text_[7], 2, 0);
    place(9, "单 位:", Text_[8], 2, 1);
    place(10, "单 价:", Text_[9], 2, 2);
    place(11, "数量:", Text_[10], 3, 0);
    place(13, "金 额:", Text_[1], 3, 1);
    place(12, "经办人:", Text_[11], 3, 2);
    layout->addWidget(Frame1_);

    auto *queries = new QHBoxLayout;
    DTPicker2_ = dateEdit("DTPicker2");
    DTPicker2_->setDate(QDate(2014, 2, 18));
    DTPicker3_ = dateEdit("DTPicker3");
    Command1_ = new QPushButton(ui::captionIcon(QStringLiteral("查询")), QStringLiteral("查询"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(ui::captionIcon(QStringLiteral("查询")), QStringLiteral("查询"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    Label_[15]->setText(QStringLiteral("入库日期"));
    Label_[16]->setText(QStringLiteral("至"));
    Label_[17]->setText(QStringLiteral("入库单号"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label_[15], DTPicker2_, Label_[16], DTPicker3_, Command1_})
        queries->addWidget(w);
    queries->addSpacing(40);
    for (QWidget *w : std::initializer_list<QWidget *>{Label_[17], Text3_, Command2_})
        queries->addWidget(w);
    queries->addStretch();
    layout->addLayout(queries);

    ListView2_ = new ui::ListView(this);
    ListView2_->setObjectName(QStringLiteral("ListView2"));
    layout->addWidget(ListView2_, 1);

    // The popup lies over the query rows and the note list, under the note fields.
    ListView1_ = new ui::HitList(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));

    // The line entry needs the boxes and the popup to exist already, as its constructor sets
    // limits and filters on them. The boxes are matched by position with StockInLineEntry::Boxes:
    // the amount, Text_[1], comes after the quantity, and two boxes swapped here would still
    // compile.
    lineEntry_ = new StockInLineEntry(hold_.lease(),
                                      {Text_[4], Text_[5], Text_[6], Text_[7], Text_[8], Text_[9], Text_[10], Text_[1],
                                       ListView1_},
                                      this);

    connect(Command1_, &QPushButton::clicked, this, &Form8::ListNotesByDate);
    connect(Command2_, &QPushButton::clicked, this, &Form8::FindNoteByNumber);
    connect(ListView2_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) { SelectNote(row); });
    ui::pickByKeys(ListView2_, [this](QTreeWidgetItem *row) { SelectNote(row); });

    buttons_[4]->setEnabled(false);
    setEditing(false, false);
    // The number and boxes 5 to 9 (category to unit price) stay disabled, as setEditing does not
    // touch them. The code fills them instead: the number from startAdd, the others from the
    // product taken in the popup, and all of them from SelectNote.
    Text_[2]->setEnabled(false);
    for (int i = 5; i <= 9; ++i)
        Text_[i]->setEnabled(false);
}

// The popup belongs to no layout, so it is placed by hand here and again at each resize.
// QRect::bottom() is the frame's last pixel row, hence the + 1. With a window height of 680 and a
// frame bottom of 309, the popup starts at 310 and is max(120, 680 - 309 - 12) = 359 high; in a
// low window it keeps 120.
void Form8::placePopup()
{
    const QRect frame = Frame1_->geometry();
    ListView1_->setGeometry(frame.left(), frame.bottom() + 1, frame.width(), qMax(120, height() - frame.bottom() - 12));
}

void Form8::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePopup();
}

void Form8::CloseStockInWindow()
{
    SelectedNoteId = 0;
    hold_.release();
}

// Closing is never refused or questioned, even in the middle of an entry. Fields that were not
// saved are simply dropped, and the database has nothing to undo.
void Form8::closeEvent(QCloseEvent *event)
{
    CloseStockInWindow();
    event->accept();
}

void Form8::mousePressEvent(QMouseEvent *event)
{
    FocusAmountBox();
    QWidget::mousePressEvent(event);
}

bool Form8::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Frame1_ && event->type() == QEvent::MouseButtonPress)
        FocusAmountBox();
    return QWidget::eventFilter(watched, event);
}

// Moving the focus to the amount is what brings it up to date: StockInLineEntry watches that box
// and runs ComputeAmount when it gains the focus. With price 2.5 and quantity 4, a click beside
// the fields puts 10.00 there. Outside an edit the box is disabled and nothing happens.
void Form8::FocusAmountBox()
{
    if (Text_[1]->isEnabled())
        Text_[1]->setFocus(Qt::MouseFocusReason);
}

// Appends the rows from the recordset's current position to its end and numbers them from 1. It
// does not clear the list, so each caller does that first. After the line number in column 0, the
// cells fill columns 1 to 12.
void Form8::fillNoteList(platform::db::Recordset &rows)
{
    int line = 0;
    for (; !rows.eof(); rows.moveNext()) {
        // The note's date as stored, as the paper note writes it.
        QStringList cells{rows.value(QStringLiteral("供应商")).toString(), rows.value(QStringLiteral("日期")).toString()};
        for (const char *column : {"单号", "商品名称", "类别", "规格", "品牌", "单位"})
            cells << rows.value(QString::fromUtf8(column)).toString();
        for (const char *column : {"单价", "数量", "金额"})
            cells << common::moneyText(rows.value(QString::fromUtf8(column)).toDouble());
        cells << rows.value(QStringLiteral("经办人")).toString();
        QTreeWidgetItem *item = ListView2_->addListItem(QString::number(++line), cells);
        // The row's own key: two notes may share a number.
        item->setData(0, Qt::UserRole, rows.value(QStringLiteral("rkid")));
    }
}

// Lists only notes whose 标志 is '0'; closed notes are reached through the two queries. Errors pass
// to the caller, by which time the list is already empty.
void Form8::listOpenNotes()
{
    ListView2_->clearListItems();
    auto rows = hold_.lease().query(QStringLiteral("SELECT ") + kNoteColumns
                                              + QStringLiteral(" FROM sprk WHERE 标志 = '0' ORDER BY rkid"));
    fillNoteList(rows);
}

void Form8::ListNotesByDate()
{
    ListView2_->clearListItems();
    try {
        // The range is half open, so the last day counts in full: from 1 March to 5 March asks for
        // 日期 from 1 March up to, but not including, 6 March. 标志 is not looked at, so closed notes
        // appear too, and the rights check decides later what may be done with them.
        auto rows = hold_.lease().query(
            QStringLiteral("SELECT ") + kNoteColumns + QStringLiteral(" FROM sprk WHERE 日期 >= ? AND 日期 < ? ORDER BY rkid"),
            {common::isoDate(DTPicker2_->date()), common::isoDate(DTPicker3_->date().addDays(1))});
        fillNoteList(rows);
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void Form8::FindNoteByNumber()
{
    if (Text3_->text().isEmpty())
        return;
    ListView2_->clearListItems();
    try {
        // When several notes share the number, the one with the lowest rkid is shown; the date
        // query lists the others.
        auto rows = hold_.lease().query(
            QStringLiteral("SELECT ") + kNoteColumns + QStringLiteral(" FROM sprk WHERE 单号 = ? ORDER BY rkid LIMIT 1"),
            {Text3_->text().trimmed()});
        fillNoteList(rows);
    } catch (const platform::db::Error &) {
        // Reported below like a number that is not there.
    }
    if (ListView2_->listItemCount() == 0)
        messageBox(QStringLiteral("没有查到这个入库单号!"), ui::Exclamation, QStringLiteral("警告"), this);
}

void Form8::SelectNote(QTreeWidgetItem *row)
{
    if (!row)
        return;
    SelectedRow = row->text(0).toInt();
    Combo1_->setEditText(row->text(1));
    const QDate date = QDate::fromString(row->text(2), QStringLiteral("yyyy-M-d"));
    if (date.isValid())
        DTPicker1_->setDate(date);
    Text_[2]->setText(row->text(3));
    Text_[4]->setText(row->text(4));
    // For these five boxes the list column and the box number happen to agree: category, pack
    // size, brand, unit and unit price. After them they part: the quantity is in column 10, the
    // amount in 11 goes to Text_[1], and the handler in 12 goes to Text_[11].
    for (int i = 5; i <= 9; ++i)
        Text_[i]->setText(row->text(i));
    Text_[10]->setText(row->text(10));
    Text_[1]->setText(row->text(11));
    Text_[11]->setText(row->text(12));
    try {
        // The fields show what the list held when it was filled, but the key and 标志 are read
        // afresh, since another counter may have closed or deleted the note. An id of 0 means no
        // selection, and startModify and startDelete then ask for one.
        auto note = hold_.lease().query(QStringLiteral("SELECT rkid, 单号, 标志 FROM sprk WHERE rkid = ?"),
                                                  {row->data(0, Qt::UserRole)});
        if (note.eof()) {
            SelectedNoteId = 0;  // deleted meanwhile on another counter
        } else {
            SelectedNoteId = note.value(0).toLongLong();
            SelectedNoteNo = note.value(1).toString();
            SelectedNoteFlag = qint16(common::leadingNumber(note.value(2).toString()));
        }
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
    // Has to come last: setting the product name above starts a product search, which could open
    // the popup over the note list. Hiding it also marks it as hidden, so that a typed search
    // still waiting does not bring it back.
    lineEntry_->HidePopup();
}

// The two switches are separate because of deletion: it waits for 保存 like the other edits, but
// with the fields locked, which is setEditing(true, false).
void Form8::setEditing(bool editing, bool fieldsEnabled)
{
    for (int i = 1; i <= 3; ++i)
        buttons_[i]->setEnabled(!editing);
    buttons_[4]->setEnabled(editing);
    for (QWidget *field : std::initializer_list<QWidget *>{Combo1_, DTPicker1_, Text_[4], Text_[10], Text_[1], Text_[11]})
        field->setEnabled(fieldsEnabled);
}

void Form8::StockInToolbarClick(const QString &key)
{
    for (int i = 1; i <= 6; ++i)
        if (buttons_[i]->data().toString() == key && !buttons_[i]->isEnabled())
            return;  // as a click on a disabled button
    try {
        // Runs for each button, so a typed amount gives way to price × quantity before anything is
        // saved or printed. A text that noteNumber refuses is reported and ends the click. No
        // price or quantity limits apply yet; noteFromFields checks those.
        Text_[1]->setText(common::moneyText(noteNumber(Text_[9]->text()) * noteNumber(Text_[10]->text())));
    } catch (const platform::db::Error &e) {
        showSaveError(e, this);
        return;
    }
    // Taken afresh at each click, so in a window left open over New Year the save goes to the
    // movement table of the year in which 保存 is pressed.
    yearLabel_ = common::currentYearLabel();
    if (key == QStringLiteral("增加"))
        startAdd();
    else if (key == QStringLiteral("修改"))
        startModify();
    else if (key == QStringLiteral("删除"))
        startDelete();
    else if (key == QStringLiteral("保存"))
        save();
    else if (key == QStringLiteral("打印")) {
        // A window kept on top would cover the preview.
        ui::setTopmost(this, false);
        // The printout reads the fields when it prints, so the preview goes with this window.
        if (PagrVisual *preview = openVoucherPreview(printJob(), [this] { return voucherSnapshot(); }))
            connect(this, &QObject::destroyed, preview, &QWidget::close, Qt::UniqueConnection);
    } else if (key == QStringLiteral("退出"))
        close();
}

// Clears only the name, quantity, amount and handler, then fills in the operator as handler.
// Supplier and date stay for the next line, and category to unit price keep their last values
// until a product is taken from the popup. The new number comes from the current time.
void Form8::startAdd()
{
    setEditing(true, true);
    for (int i : {4, 10, 1, 11})
        Text_[i]->clear();
    EditMode = Adding;
    Text_[2]->setText(common::dateTimeSerial(QDateTime::currentDateTime()));
    Text_[11]->setText(state_.OperatorName);
}

// Tells the user why a change is not allowed and returns true if the caller must stop. It serves
// twice for each change: before the edit, with the 标志 read at selection, and after the save call,
// with the answer based on the 标志 stored at that moment.
bool Form8::refused(NoteChange change, bool deleting)
{
    if (change == NoteChange::PreviousYear)
        messageBox(deleting ? QStringLiteral("不能删除上年度的入库单！") : QStringLiteral("不能修改上年度的入库单！"),
                   ui::Information, kGoodsTitle, this);
    else if (change == NoteChange::AdministratorOnly)
        messageBox(deleting ? QStringLiteral("只有管理员才能删除已经月结的入库单！")
                            : QStringLiteral("只有管理员才能修改已经月结的入库单！"),
                   ui::Information, kGoodsTitle, this);
    return change != NoteChange::Allowed;
}

void Form8::startModify()
{
    if (SelectedNoteId == 0) {
        messageBox(QStringLiteral("请选择要修改的入库单！"), ui::Information, kGoodsTitle, this);
        return;
    }
    if (refused(noteChangeAllowed(SelectedNoteFlag, state_.OperatorRights), false))
        return;
    setEditing(true, true);
    EditMode = Modifying;
}

void Form8::startDelete()
{
    if (SelectedNoteId == 0) {
        messageBox(QStringLiteral("请选择要删除的入库单！"), ui::Information, kGoodsTitle, this);
        return;
    }
    // No is the default button, so pressing Enter by habit deletes nothing. Even Yes only prepares
    // the deletion; save() carries it out.
    if (messageBox(QStringLiteral("确定要删除选定的入库单吗？"), ui::YesNo | ui::DefaultButton2, kGoodsTitle, this) != ui::Yes)
        return;
    if (refused(noteChangeAllowed(SelectedNoteFlag, state_.OperatorRights), true))
        return;
    setEditing(true, false);
    EditMode = Deleting;
    // Kept apart from SelectedNoteId, which changes when another row is clicked before 保存: the
    // note deleted is the one the user confirmed.
    confirmedDeleteId_ = SelectedNoteId;
}

// Throws platform::db::Error at the first of price, quantity and amount that its figure refuses,
// so it must be called where that is caught. The product code is only the last one picked;
// addStockInNote and modifyStockInNote replace it with the code of the product the name names.
StockInNote Form8::noteFromFields() const
{
    StockInNote note;
    note.supplier = Combo1_->currentText().trimmed();
    note.date = DTPicker1_->date();
    note.number = Text_[2]->text().trimmed();
    note.productName = Text_[4]->text().trimmed();
    note.category = Text_[5]->text().trimmed();
    note.packSize = Text_[6]->text().trimmed();
    note.brand = Text_[7]->text().trimmed();
    note.unit = Text_[8]->text().trimmed();
    note.unitPrice = noteNumber(Text_[9]->text(), common::kPriceFigure);
    note.quantity = noteNumber(Text_[10]->text(), common::kQuantityFigure);
    note.amount = noteNumber(Text_[1]->text(), common::kAmountFigure);
    note.handler = Text_[11]->text().trimmed();
    note.productCode = lineEntry_->pickedProductCode();
    return note;
}

// An incomplete note, a refusal or an error returns early, with the mode and fields as they are,
// so the user can correct the note and press 保存 again. Only a finished transaction reaches the
// success message and afterSave.
void Form8::save()
{
    platform::db::Connection &db = hold_.lease().connection();
    QString done;
    try {
        switch (EditMode) {
        case Adding:
        case Modifying: {
            if (!isComplete(noteFromFields())) {
                messageBox(QStringLiteral("入库单填写不完整，请填写完成后按保存键！"), ui::Information, kGoodsTitle, this);
                return;
            }
            if (EditMode == Adding) {
                // The amount must be set before noteFromFields is called again below, since the
                // saved note reads it from the box. It replaces the moneyText figure that the
                // toolbar click put there; a modified note keeps that figure.
                Text_[1]->setText(common::numberText(noteNumber(Text_[10]->text()) * noteNumber(Text_[9]->text())));
                addStockInNote(db, noteFromFields(), yearLabel_);
                done = QStringLiteral("添加成功");
            } else {
                if (refused(modifyStockInNote(db, SelectedNoteId, noteFromFields(), yearLabel_, state_.OperatorRights),
                            false))
                    return;
                done = QStringLiteral("修改成功");
            }
            break;
        }
        case Deleting:
            if (refused(deleteStockInNote(db, confirmedDeleteId_, yearLabel_, state_.OperatorRights), true))
                return;
            for (QLineEdit *box : {Text_[2], Text_[4], Text_[5], Text_[6], Text_[7], Text_[8], Text_[11]})
                box->clear();
            Combo1_->setEditText(QString());
            // Zeros rather than empty texts, for the same reason as at the start: the next toolbar
            // click reads price and quantity as numbers.
            for (int i : {9, 10, 1})
                Text_[i]->setText(QStringLiteral("0"));
            done = QStringLiteral("删除成功");
            break;
        default:
            return;
        }
    } catch (const platform::db::Error &e) {
        showSaveError(e, this);
        return;
    }
    messageBox(done, ui::Information, kGoodsTitle, this);
    afterSave();
}

void Form8::afterSave()
{
    // The save is already committed here, so a failure to refill the list gets its own message and
    // the window still goes back to browsing. The refill also replaces the result of an earlier
    // query with the open notes.
    try {
        listOpenNotes();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
    setEditing(false, false);
    EditMode = Browsing;
    SelectedNoteId = 0;
    confirmedDeleteId_ = 0;
}

// Copies the captions and texts as they stand on the screen, saved or not and untrimmed. The
// preview calls it when it prints, so edits made after the preview was opened appear on paper.
StockInVoucher Form8::voucherSnapshot() const
{
    StockInVoucher v;
    const QFont heading = Label_[14]->font();
    v.businessName = Label_[14]->text();
    v.headingFont = {heading.family(), heading.pointSizeF(), heading.bold(), heading.italic(), heading.underline()};
    v.title = Label_[1]->text();
    v.fieldFontSize = Label_[4]->font().pointSizeF();
    v.supplier = {Label_[4]->text(), Combo1_->currentText()};
    v.dateCaption = Label_[2]->text();
    v.date = DTPicker1_->date();
    v.noteNo = {Label_[3]->text(), Text_[2]->text()};
    v.category = {Label_[6]->text(), Text_[5]->text()};
    v.productName = {Label_[5]->text(), Text_[4]->text()};
    v.packSize = {Label_[7]->text(), Text_[6]->text()};
    v.brand = {Label_[8]->text(), Text_[7]->text()};
    v.unit = {Label_[9]->text(), Text_[8]->text()};
    v.unitPrice = {Label_[10]->text(), Text_[9]->text()};
    v.quantity = {Label_[11]->text(), Text_[10]->text()};
    v.amount = {Label_[13]->text(), Text_[1]->text()};
    v.handler = {Label_[12]->text(), Text_[11]->text()};
    return v;
}

} // namespace tillora
