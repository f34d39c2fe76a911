#pragma once
// The standard show of a window of the program: a window of that class that is already open
// is brought forward; otherwise a new one is made, loaded and shown. Closed windows delete
// themselves, so the next show loads afresh.
#include <QApplication>
#include <QWidget>
#include <utility>

namespace platform::ui {

// The open (visible) top-level window of class W, or null.
template <typename W>
W *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<W *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

inline void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// W(args...) makes the window and runs its load step; a load step that throws leaves no window.
template <typename W, typename... Args>
W *showWindow(Args &&...args)
{
    if (W *open = openWindow<W>()) {
        bringForward(open);
        return open;
    }
    auto *window = new W(std::forward<Args>(args)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    bringForward(window);
    return window;
}

} // namespace platform::ui
