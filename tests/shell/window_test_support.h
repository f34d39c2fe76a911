#pragma once
// What the shell's window tests share.
#include <QApplication>
#include <QWidget>

namespace shelltest {

// Closes every open window and deletes those that delete themselves on close, so that no
// window of one test outlives the state it refers to.
inline void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace shelltest
