#pragma once
// What the shell's window tests share.
#include <QApplication>
#include <QTest>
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

// A row of a table that combines cases with the engines: "<case>/<engine>", with its
// "engine" column (the table's first) set.
inline QTestData &engineRow(const char *name, const QString &engine)
{
    return QTest::newRow(qPrintable(QString::fromUtf8(name) + QLatin1Char('/') + engine)) << engine;
}

} // namespace shelltest
