/*
 * Shows a modal Qt message box described by a style number and turns the click back into a number.
 * messageBox offers the call to the installed hook first, and without one builds the box from what
 * buttonsOf and iconOf read out of the style. The list from buttonsOf both supplies the buttons
 * and translates the clicked one, so their order decides the default and the Esc answer.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

MessageBoxHook &hook()
{
    static MessageBoxHook installed;
    return installed;
}

struct ButtonSpec {
    QMessageBox::StandardButton standard;
    int answer;
};

QList<ButtonSpec> buttonsOf(int style)
{
    // The low three bits choose the buttons: 292 (256 + 32 + 4) leaves 4, Yes/No. The values 6 and
    // 7 fall back to OK alone.
    switch (style & 7) {
    case OKCancel: return {{QMessageBox::Ok, OK}, {QMessageBox::Cancel, Cancel}};
    case AbortRetryIgnore:
        return {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
    case YesNoCancel: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
    case YesNo: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}};
    case RetryCancel: return {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}};
    default: return {{QMessageBox::Ok, OK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // Exclamation (48) has the bits of both 16 and 32, so the masked value is compared whole, not
    // bit by bit.
    switch (style & 0x70) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

void setMessageBoxHook(MessageBoxHook installed) { hook() = std::move(installed); }

int messageBox(const QString &text, int style, const QString &title, QWidget *parent)
{
    if (hook())
        return hook()({text, style, title});

    QMessageBox box(iconOf(style), title, text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    const QList<ButtonSpec> buttons = buttonsOf(style);
    for (const ButtonSpec &b : buttons)
        box.addButton(b.standard);
    // A box with OK alone keeps that button as default even when the style carries 256.
    box.setDefaultButton(buttons.at((style & DefaultButton2) && buttons.size() > 1 ? 1 : 0).standard);
    if (buttons.size() > 1)
        box.setEscapeButton(buttons.last().standard);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec &b : buttons)
        if (b.standard == pressed)
            return b.answer;
    // Closed with Esc or the close box: the last button (Cancel or No) when there is a choice.
    return buttons.last().answer;
}

} // namespace platform::ui
