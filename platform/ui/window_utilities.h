#pragma once
// Window behaviour many windows share: the process-wide toolbar texture, topmost on and off,
// and the colour cycler that makes a title label blink.
#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QRect>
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

// Runs run once, when window is first shown.
void onFirstShow(QWidget *window, std::function<void()> run);

// The focused button or check box is pressed by Enter as by Space.
void pressByEnter(QAbstractButton *button);

// The toolbar's buttons can be reached by keyboard: Tab comes to them (the window still opens
// with the focus on its first other control), and Space or Enter presses the focused one. Set
// up when window is first shown.
void reachToolbarByKeys(QWidget *window, QToolBar *toolbar);

// A line reached by the arrow keys (or Home, End, Page Up/Down) in list is picked as a click on
// it picks it: pick runs for the new current line when the key is let go. Space or Enter picks
// the current line as it stands. Lines made current by the program are not picked.
void pickByKeys(QTreeWidget *list, std::function<void(QTreeWidgetItem *)> pick);

// Where a window opens: centred over the program's main window (over the screen when no main
// window is open), or centred on its screen. Done when the window is first shown, once its
// layout has given it its size; then it is moved inside its screen.
enum class Placement { OverMainWindow, ScreenCentre };
void placeOnFirstShow(QWidget *window, Placement placement);
// A window opened without a position of its own.
void centreOverMainWindow(QWidget *window);

// frame moved into area; a frame larger than area keeps its top-left corner in it.
QRect insideArea(QRect frame, const QRect &area);
// On its first show a window larger than the available area of its screen is made as small as
// the area, frame included, and its minimum size allow.
void fitToScreenOnFirstShow(QWidget *window);
// From now on every window and dialog of the process, message boxes and Qt's own dialogs
// included, is moved inside its screen when it is first shown, after its own placement.
void keepWindowsInsideScreen();

// Above all other windows, or not; the window is shown again when it was visible.
void setTopmost(QWidget *window, bool topmost);
bool isTopmost(const QWidget *window);

// The 16-colour palette of the colour numbers 0 to 15.
QColor paletteColour(int number);

// Next colour of the label's cycle first → second → third → first, kept in the label's "Tag"
// property; a Tag holding none of the three starts at first.
void cycleColour(QLabel *label, int first, int second, int third);

} // namespace platform::ui
