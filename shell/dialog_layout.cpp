/*
 * Builds the text boxes and buttons of a small dialog and arranges them at a fixed size. Callers
 * make the controls first and then pass them to layOutDialog once, which adds the labels.
 */
#include "shell/dialog_layout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillora {

QLineEdit *makeTextBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(200);
    return box;
}

QPushButton *makePushButton(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void layOutDialog(QDialog *dialog, std::initializer_list<std::pair<const char *, QLineEdit *>> rows,
                  std::initializer_list<QPushButton *> buttons)
{
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &[label, box] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), dialog), row, 0);
        // The row number advances only here, after the label has used it, so label and box share a
        // row.
        grid->addWidget(box, row++, 1);
    }
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QPushButton *button : buttons)
        buttonRow->addWidget(button);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addLayout(buttonRow);
    // Must come last: the size hint covers only what is already in the layouts.
    dialog->setFixedSize(dialog->sizeHint());
}

} // namespace tillora
