#pragma once
// What the list windows share: a fixed frame centred on the screen without minimise and
// maximise buttons, and a toolbar whose buttons have keys equal to their captions and a picture
// each, with the
// hidden picture box Picture1 holding the texture the toolbar is painted with
// (PaintToolbarBackground).
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QWidget;

namespace platform::ui {

// Client area in twips; the window keeps that size and opens centred on its screen.
void placeListWindow(QWidget *window, int widthTwips, int heightTwips);

struct KeyedToolbar {
    QToolBar *Toolbar1 = nullptr;
    QLabel *Picture1 = nullptr;

    QAction *button(const QString &key) const;  // null for an unknown key
};

// ButtonClick receives the key of the button pressed.
KeyedToolbar makeKeyedToolbar(QWidget *window, const QStringList &keys,
                              std::function<void(const QString &key)> ButtonClick);

} // namespace platform::ui
