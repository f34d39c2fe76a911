/*
 * Creates the widgets that the member windows share and fills them from database rows. The
 * functions keep no state of their own: widgets belong to their Qt parents, and what must be found
 * again later is stored in the widgets as object names or item data. A toolbar key therefore has
 * to be spelled alike where the bar is built and where its buttons are enabled. For the gift list,
 * columns come first, then the rows, each carrying its gift's id for later lookups. Queries need a
 * lease that has already been taken, which loadListWindow does for the list windows.
 */
#include "common/period_listing.h"
#include "members/window_support.h"

#include "common/config_settings.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "members/library_state.h"
#include "members/member_data.h"
#include "platform/db/connection_lease.h"
#include "platform/db/error.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/caption_icons.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

using platform::ui::ListView;
using platform::ui::TwipsPerPixel;

void setWindowButtons(QWidget *window, bool minimise)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimise)
        flags |= Qt::WindowMinimizeButtonHint;
    // setWindowFlags replaces the whole set, so a stay-on-top hint already present is carried
    // over; otherwise this call would undo it. Qt also hides a visible window when its flags
    // change, so call this before showing.
    window->setWindowFlags(flags | (window->windowFlags() & Qt::WindowStaysOnTopHint));
}

void placeWindow(QWidget *window, int widthTwips, int heightTwips)
{
    window->resize(int(widthTwips / TwipsPerPixel), int(heightTwips / TwipsPerPixel));
    platform::ui::placeOnFirstShow(window, platform::ui::Placement::ScreenCentre);
}

void setLightYellowBackground(QWidget *widget)
{
    // A child widget does not paint its palette's window colour by default; without this the new
    // colour could stay invisible.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    widget->setPalette(palette);
}

// Each key serves as caption, icon name and object name at once, so renaming a button also changes
// what click receives and what toolbarButton searches for.
QToolBar *keyedToolbar(QWidget *window, const QStringList &keys, const std::function<void(const QString &)> &click)
{
    auto *toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &key : keys) {
        QAction *button = toolbar->addAction(platform::ui::captionIcon(key), key);
        button->setObjectName(key);
        // The lambda copies click and key because both references are gone by the time a button is
        // pressed. With window as context, the connection ends when the window is destroyed.
        QObject::connect(button, &QAction::triggered, window, [click, key] { click(key); });
    }
    platform::ui::reachToolbarByKeys(window, toolbar);
    return toolbar;
}

QAction *toolbarButton(QToolBar *toolbar, const QString &key)
{
    // Finds the action by the object name set in keyedToolbar, where the toolbar became its
    // parent; gives null for an unknown key.
    return toolbar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

void enableButtons(QToolBar *toolbar, const QStringList &keys, bool enabled)
{
    // Keys without a button are skipped silently, so a misspelt key shows up only as a button that
    // does not change.
    for (const QString &key : keys)
        if (QAction *button = toolbarButton(toolbar, key))
            button->setEnabled(enabled);
}

QLabel *texturePicture(QWidget *window)
{
    auto *picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(platform::ui::toolbarTexture());
    picture->hide();
    return picture;
}

QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QFrame *boxFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Constructing the layout with the frame installs it. labelledBox and MemberBoxes cast the
    // frame's layout to QGridLayout unchecked, so it must stay a grid.
    new QGridLayout(frame);
    return frame;
}

QLineEdit *labelledBox(QFrame *frame, int row, int column, const QString &labelName, const QString &text,
                       const QString &boxName)
{
    auto *grid = static_cast<QGridLayout *>(frame->layout());
    // Each pair takes two grid columns: pair column 1 puts its label in grid column 2 and its box
    // in 3.
    grid->addWidget(caption(labelName, text, frame), row, column * 2);
    QLineEdit *box = textBox(boxName, frame);
    grid->addWidget(box, row, column * 2 + 1);
    return box;
}

// The frame must not have a layout yet, since Qt does not install a second one; a frame from
// boxFrame does not fit here.
ListView *listIn(QWidget *frame)
{
    auto *list = new ListView(frame);
    list->setObjectName(QStringLiteral("ListView1"));
    (new QVBoxLayout(frame))->addWidget(list);
    return list;
}

// Leaves the operator's name in the shared state, where other windows read it too: Form2 writes it
// into its log rows.
void loadListWindow(LibraryState &state, platform::db::ConnectionLease &lease, QLabel *picture, QToolBar *toolbar)
{
    platform::ui::PaintToolbarBackground(picture, toolbar);
    state.OperatorName = common::readOperatorName();
    lease.take(configuredTarget());
}

MemberBoxes::MemberBoxes(QWidget *parent, const QString &lastCaption)
{
    Frame1 = boxFrame(parent);
    grid = static_cast<QGridLayout *>(Frame1->layout());
    Text5 = labelledBox(Frame1, 0, 0, QStringLiteral("Label5"), QStringLiteral("卡号："), QStringLiteral("Text5"));
    Text1 = labelledBox(Frame1, 0, 1, QStringLiteral("Label7"), QStringLiteral("姓名："), QStringLiteral("Text1"));
    Text3 = labelledBox(Frame1, 1, 0, QStringLiteral("Label3"), QStringLiteral("联系电话："), QStringLiteral("Text3"));
    Text6 = labelledBox(Frame1, 1, 1, QStringLiteral("Label6"), QStringLiteral("身份证号："), QStringLiteral("Text6"));
    Text2 = labelledBox(Frame1, 2, 0, QStringLiteral("Label2"), QStringLiteral("地址："), QStringLiteral("Text2"));
    Text4 = labelledBox(Frame1, 2, 1, QStringLiteral("Label1"), lastCaption, QStringLiteral("Text4"));
    // Stands in the name box until fill replaces it, and remains there in Form2 when no member was
    // found.
    Text1->setText(QStringLiteral("Vip"));
}

// lastField has to match the caption given to the constructor, as nothing ties the two together:
// Form2 passes 余额： there and 余额 here.
void MemberBoxes::fill(const QString &cardText, const platform::db::Recordset &member, const QString &lastField)
{
    Text5->setText(cardText);
    Text1->setText(common::valueText(member.value(QStringLiteral("姓名"))));
    Text3->setText(common::valueText(member.value(QStringLiteral("联系电话"))));
    Text6->setText(common::valueText(member.value(QStringLiteral("身份证号"))));
    Text2->setText(common::valueText(member.value(QStringLiteral("联系地址"))));
    Text4->setText(common::valueText(member.value(lastField)));
}

void addListColumns(ListView *list, const QList<ListColumn> &columns)
{
    // Holds a copy of columns because it runs again on first show, after the caller's list may be
    // gone. Widths are set by index from 0, so the list must have no columns beforehand. For a
    // width of 6000 twips, a share of 1/15 gives 400.
    const auto widths = [list, columns](bool add) {
        const double width = list->widthTwips();
        for (int c = 0; c < columns.size(); ++c) {
            if (add)
                list->addColumnHeader(columns[c].title, width * columns[c].share, columns[c].alignment);
            else
                list->setColumnHeaderWidth(c, width * columns[c].share);
        }
    };
    widths(true);
    // Before the window is shown its list has no width of its own yet.
    platform::ui::onFirstShow(list, [widths] { widths(false); });
}

void addGiftColumns(ListView *list)
{
    // The order must follow GiftColumn, which indexes the cells. The shares add up to about 0.51,
    // so nearly half the width stays free: of 21000 twips the columns take 1400, 4200, 2100 and
    // 3000.
    addListColumns(list, {{QStringLiteral("序号"), 1.0 / 15, ListView::lvwColumnLeft},
                          {QStringLiteral("名称"), 1.0 / 5, ListView::lvwColumnCenter},
                          {QStringLiteral("积分"), 1.0 / 10, ListView::lvwColumnCenter},
                          {QStringLiteral("数量"), 1.0 / 7, ListView::lvwColumnCenter}});
}

void fillGiftList(ListView *list, platform::db::ConnectionLease &connection)
{
    // Queried before the list is cleared, so a statement that throws leaves the old lines in
    // place.
    platform::db::Recordset rows = connection.query(QStringLiteral("SELECT id, 名称, 积分, 数量 FROM lpgl ORDER BY id"));
    list->clearListItems();
    // Numbers count lines, not ids: gifts with ids 3, 7 and 8 appear as 1, 2 and 3.
    for (int number = 1; !rows.eof(); rows.moveNext(), ++number) {
        QTreeWidgetItem *line = list->addListItem(QString::number(number),
                                                  {common::valueText(rows.value(QStringLiteral("名称"))),
                                                   common::valueText(rows.value(QStringLiteral("积分"))),
                                                   common::valueText(rows.value(QStringLiteral("数量")))});
        line->setData(GiftNumber, Qt::UserRole, rows.value(QStringLiteral("id")));
    }
}

qint64 giftIdOf(const ListView *list, int row)
{
    const QTreeWidgetItem *line = list->topLevelItem(row);
    // A row without a line gives 0, so callers can test for that instead of a null item.
    return line ? line->data(GiftNumber, Qt::UserRole).toLongLong() : 0;
}

void removeNumberedLine(ListView *list, int number)
{
    // Searches by the displayed number because rows shift after a removal: taking 2 out of 1, 2, 3
    // leaves 3 at row 1.
    const QString text = QString::number(number);
    for (int row = 0; row < list->listItemCount(); ++row)
        if (list->cellText(row, 0) == text) {
            // takeTopLevelItem hands ownership to the caller, so the item must be deleted here.
            delete list->takeTopLevelItem(row);
            return;
        }
}

void showDatabaseError(const platform::db::Error &error, QWidget *parent)
{
    // The description is inserted last, so a percent sign followed by a digit inside it is not
    // taken for a placeholder.
    platform::ui::messageBox(QStringLiteral("数据库错误 %1：%2").arg(error.number()).arg(error.description()),
                             platform::ui::Critical, kTitle, parent);
}

} // namespace mebrin
