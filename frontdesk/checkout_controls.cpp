/*
 * Creates labels, boxes, buttons and frames that carry an object name, and builds the closing
 * button row of a dialog from them. The parent given to each control owns it, so callers keep
 * plain pointers.
 */
#include "frontdesk/checkout_controls.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/window_utilities.h"

namespace tilvex {

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit *namedBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton *namedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QGroupBox *namedFrame(const char *name, QWidget *parent, const QString &title)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// Both references are filled before the default buttons are set. The parent must already sit in
// its dialog, because the keys are bound on parent->window(). addLayout hands the row to the given
// layout, which must belong to a widget or be added to one.
void addOkCancelRow(QBoxLayout *layout, QWidget *parent, QPushButton *&Command1, QPushButton *&Command2)
{
    auto *row = new QHBoxLayout;
    Command1 = namedButton("Command1", QStringLiteral("确定"), parent);
    Command2 = namedButton("Command2", QStringLiteral("取消"), parent);
    platform::ui::setDefaultButtons(parent->window(), Command1, Command2);
    row->addStretch();
    row->addWidget(Command1);
    row->addWidget(Command2);
    layout->addLayout(row);
}

} // namespace tilvex
