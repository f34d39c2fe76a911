/*
 * Gives a window its fixed frame and size, and builds its toolbar from a list of keys. Each key
 * becomes an action's caption, object name and data; button() looks up the data, and a click hands
 * the key to the caller's function.
 */
#include "platform/ui/list_window.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QWidget>
#include <cmath>

#include "platform/ui/caption_icons.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"

namespace platform::ui {

void placeListWindow(QWidget *window, int widthTwips, int heightTwips)
{
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Rounds to the nearest pixel: 7000 twips / 15 = 466.67 gives 467.
    window->setFixedSize(int(std::lround(widthTwips / TwipsPerPixel)), int(std::lround(heightTwips / TwipsPerPixel)));
    placeOnFirstShow(window, Placement::ScreenCentre);
}

QAction *KeyedToolbar::button(const QString &key) const
{
    for (QAction *action : Toolbar1->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

KeyedToolbar makeKeyedToolbar(QWidget *window, const QStringList &keys,
                              std::function<void(const QString &key)> ButtonClick)
{
    KeyedToolbar bar;
    bar.Toolbar1 = new QToolBar(window);
    bar.Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    bar.Toolbar1->setMovable(false);
    bar.Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &key : keys) {
        QAction *action = bar.Toolbar1->addAction(captionIcon(key), key);
        action->setObjectName(key);
        action->setData(key);
        // Captured by value, since the caller's list and these parameters may be gone by the time
        // of a click.
        QObject::connect(action, &QAction::triggered, bar.Toolbar1, [ButtonClick, key] { ButtonClick(key); });
    }
    reachToolbarByKeys(window, bar.Toolbar1);
    // Owned by the toolbar but not added as an action; PaintToolbarBackground can read its pixmap
    // while it stays hidden.
    bar.Picture1 = new QLabel(bar.Toolbar1);
    bar.Picture1->setObjectName(QStringLiteral("Picture1"));
    bar.Picture1->setPixmap(toolbarTexture());
    bar.Picture1->hide();
    return bar;
}

} // namespace platform::ui
