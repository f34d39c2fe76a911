#pragma once
// The named controls the checkout window and its dialogs are built from; tests and the other
// windows find them by these names.
#include <QString>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tilvex {

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent);
QLineEdit *namedBox(const char *name, QWidget *parent);
QPushButton *namedButton(const char *name, const QString &text, QWidget *parent);
QGroupBox *namedFrame(const char *name, QWidget *parent, const QString &title = {});

// The 确定 (Command1) and 取消 (Command2) row at the end of a dialog: Enter presses 确定 and Esc
// presses 取消 anywhere in the dialog.
void addOkCancelRow(QBoxLayout *layout, QWidget *parent, QPushButton *&Command1, QPushButton *&Command2);

} // namespace tilvex
