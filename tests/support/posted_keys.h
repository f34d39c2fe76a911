#pragma once
// Keys as a scanner or a fast typist sends them: each press and release posted into the event
// queue, none handled until the event loop runs; and one turn of the loop, as it turns between
// the keys of a person typing.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void postKey(QWidget *box, int key, const QString &text)
{
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// ASCII characters, then Enter when asked.
inline void postKeys(QWidget *box, const QString &keys, bool enter = false)
{
    for (const QChar c : keys)
        postKey(box, c.toUpper().unicode(), QString(c));  // an ASCII character's Qt key is its upper case
    if (enter)
        postKey(box, Qt::Key_Return, QStringLiteral("\r"));
}

// Hands out what is queued, then what that queued in turn (a search waiting for the keys).
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace testsupport
