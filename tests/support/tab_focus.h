#pragma once
// Moving the focus by keyboard as a user does.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Tab until `target` has the focus; false when `presses` Tabs did not bring it there.
inline bool tabTo(const QWidget *target, int presses)
{
    for (int i = 0; i < presses && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

} // namespace testsupport
