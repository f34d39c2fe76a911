#pragma once
// The layout the small dialogs of the shell share: labelled text boxes in a grid and a row of
// buttons under them, each control named for tests and for the window's code.
#include <initializer_list>
#include <utility>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tillora {

QLineEdit *makeTextBox(QWidget *parent, const char *name);
QPushButton *makePushButton(QWidget *parent, const char *name, const char *text);

// rows: label text and box; buttons right-aligned under them. The dialog keeps its size.
void layOutDialog(QDialog *dialog, std::initializer_list<std::pair<const char *, QLineEdit *>> rows,
                  std::initializer_list<QPushButton *> buttons);

} // namespace tillora
