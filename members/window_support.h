#pragma once
// The pieces the member windows are built from: window buttons and placement, the keyed toolbar
// with its texture picture, the member boxes of the top-up and points windows, the gift list,
// and the report of a database failure.
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;

namespace platform::db {
class ConnectionLease;
class Error;
class Recordset;
}
namespace platform::ui {
class ListView;
}

namespace mebrin {

class LibraryState;

// Close box always; no maximise button; a minimise button only where asked.
void setWindowButtons(QWidget *window, bool minimise);
// Sized to the client area in twips and centred on the screen.
void placeWindow(QWidget *window, int widthTwips, int heightTwips);
void setLightYellowBackground(QWidget *widget);

// A toolbar whose buttons carry keys equal to their captions; a click hands the key on.
QToolBar *keyedToolbar(QWidget *window, const QStringList &keys, const std::function<void(const QString &)> &click);
QAction *toolbarButton(QToolBar *toolbar, const QString &key);
void enableButtons(QToolBar *toolbar, const QStringList &keys, bool enabled);
// The hidden picture box Picture1 that holds the toolbar texture.
QLabel *texturePicture(QWidget *window);

QLineEdit *textBox(const QString &name, QWidget *parent);
QLabel *caption(const QString &name, const QString &text, QWidget *parent);
// Frame1 holding label and box pairs on a grid, and one pair at a row and column of pairs.
QFrame *boxFrame(QWidget *parent);
QLineEdit *labelledBox(QFrame *frame, int row, int column, const QString &labelName, const QString &text,
                       const QString &boxName);
// The report-view list ListView1, filling the frame it sits in.
platform::ui::ListView *listIn(QWidget *frame);

// The load steps the list windows share: the toolbar texture, the operator, the connection lease.
void loadListWindow(LibraryState &state, platform::db::ConnectionLease &lease, QLabel *picture, QToolBar *toolbar);

// The member boxes of the top-up and points windows in Frame1, two columns; the last box holds
// the balance or the points, as lastCaption says.
struct MemberBoxes {
    MemberBoxes(QWidget *parent, const QString &lastCaption);
    // The card box takes the block text; the others the member's fields, the last one lastField.
    void fill(const QString &cardText, const platform::db::Recordset &member, const QString &lastField);

    QFrame *Frame1;
    QGridLayout *grid;  // three rows of label and box pairs; windows add theirs below
    QLineEdit *Text5, *Text1, *Text3, *Text6, *Text2, *Text4;
};

// Column headers whose widths are shares of the list's width: set now, and again from the width
// the window lays the list out with when it first shows.
struct ListColumn {
    QString title;
    double share;
    int alignment;
};
void addListColumns(platform::ui::ListView *list, const QList<ListColumn> &columns);

// The gift list of the points and gift list windows: 序号, 名称, 积分, 数量; each line keeps its
// gift's id.
void addGiftColumns(platform::ui::ListView *list);
void fillGiftList(platform::ui::ListView *list, platform::db::ConnectionLease &connection);
qint64 giftIdOf(const platform::ui::ListView *list, int row);
// Takes the line whose 序号 is number out of the list, if it is still listed (nothing is renumbered).
void removeNumberedLine(platform::ui::ListView *list, int number);
enum GiftColumn { GiftNumber = 0, GiftName = 1, GiftPoints = 2, GiftStock = 3 };

// A statement the database refused, under the library's title.
void showDatabaseError(const platform::db::Error &error, QWidget *parent);

} // namespace mebrin
