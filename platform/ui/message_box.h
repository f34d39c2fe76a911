#pragma once
// Message boxes with the VB-style style number: buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore,
// 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel) plus icon (16 critical, 32 question,
// 48 exclamation, 64 information), plus 256 to make the second button the default one (Enter).
// Returns the button pressed with the VB numbers below.
// Tests install a hook that records every box and answers it, so no test blocks on a modal box.
#include <QString>
#include <functional>

class QWidget;

namespace platform::ui {

enum Button { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum Style {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256,
};

struct MessageBoxCall {
    QString text;
    int style = 0;
    QString title;
};

using MessageBoxHook = std::function<int(const MessageBoxCall &)>;

// Shows the box (modal) and returns the button pressed.
int messageBox(const QString &text, int style, const QString &title, QWidget *parent = nullptr);

// Installs a hook that answers every box instead of showing it; an empty hook removes it.
void setMessageBoxHook(MessageBoxHook hook);

} // namespace platform::ui
