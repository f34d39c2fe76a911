#pragma once
// What the shell's window tests share.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "tests/support/find_control.h"

namespace shelltest {

using testsupport::closeAllWindows;

// A row of a table that combines cases with the engines: "<case>/<engine>", with its
// "engine" column (the table's first) set.
inline QTestData &engineRow(const char *name, const QString &engine)
{
    return QTest::newRow(qPrintable(QString::fromUtf8(name) + QLatin1Char('/') + engine)) << engine;
}

} // namespace shelltest
