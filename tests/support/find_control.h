#pragma once
// A window's control by its object name; a missing one ends the test at once, with its name.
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

} // namespace testsupport
