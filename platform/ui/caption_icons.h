#pragma once
// Pictures of the toolbar and picture buttons. Each comes from the installed icon theme by the
// standard icon name that fits the button's caption (the Breeze theme when the desktop names
// none that has them); without such an icon the running style's picture of the same kind is
// taken, so a button never shows an empty picture. Captions stay on the buttons.
#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace platform::ui {

// The picture for a caption; a key in brackets, "数量(F2)", is not part of it.
QIcon captionIcon(const QString &caption);

// A captioned push button with its picture, named for the window's code and tests.
QPushButton *pictureButton(const QString &name, const QString &caption, QWidget *parent);

} // namespace platform::ui
