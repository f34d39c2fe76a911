#pragma once
// Window behaviour many windows share: the process-wide toolbar texture, topmost on and off,
// and the colour cycler that makes a title label blink.
#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace platform::ui {

// Makes brush the background of every toolbar of the process, present and future, replacing
// the brush of the previous call (the texture belongs to the toolbar class, not to one
// toolbar). It is kept on the application object, so the copies of this code in the plugins
// share it.
void SetBackgroundBrush(QToolBar *toolbar, const QBrush &brush);
// The brush toolbars paint with now (none before the first call).
QBrush toolbarBrush();

// A list window's load step: a pattern brush from picture's pixmap handed to
// SetBackgroundBrush, then every window repainted.
void PaintToolbarBackground(QLabel *picture, QToolBar *toolbar);

// The texture picture the list windows keep in their hidden picture box.
QPixmap toolbarTexture();

// A password box: every typed character shows as "*" (Qt's own styles show a dot).
void maskWithStars(QLineEdit *box);

// Enter anywhere in window presses defaultButton and Esc presses cancelButton (either may be
// null), as a dialog's default and cancel buttons do, also in windows that are no dialog. A
// focused button takes Enter itself; a disabled or hidden button ignores the key.
void setDefaultButtons(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton);

// The toolbar's buttons can be reached by keyboard: Tab comes to them (the window still opens
// with the focus on its first other control), and Space or Enter presses the focused one. Set
// up when window is first shown.
void reachToolbarByKeys(QWidget *window, QToolBar *toolbar);

// A line reached by the arrow keys (or Home, End, Page Up/Down) in list is picked as a click on
// it picks it: pick runs for the new current line when the key is let go. Lines made current by
// the program are not picked.
void pickByKeys(QTreeWidget *list, std::function<void(QTreeWidgetItem *)> pick);

// A window opened without a position of its own: centred over the program's main window when
// it is first shown, or over the screen when no main window is open.
void centreOverMainWindow(QWidget *window);

// Above all other windows, or not; the window is shown again when it was visible.
void setTopmost(QWidget *window, bool topmost);
bool isTopmost(const QWidget *window);

// The 16-colour palette of the colour numbers 0 to 15.
QColor paletteColour(int number);

// Next colour of the label's cycle first → second → third → first, kept in the label's "Tag"
// property; a Tag holding none of the three starts at first.
void cycleColour(QLabel *label, int first, int second, int third);

} // namespace platform::ui
