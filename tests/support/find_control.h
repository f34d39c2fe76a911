#pragma once
// A window's control by its object name; a missing one ends the test at once, with its name.
// Closing every window between tests.
#include <QApplication>
#include <QString>
#include <QWidget>

namespace testsupport {

template <typename T>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Closes every open window and deletes those that delete themselves on close, so that no
// window of one test outlives the state it refers to.
inline void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testsupport
