#pragma once
// What the checkout window and its dialogs share: the message title and how a database failure
// is told, and the named controls they are built from.
#include <QString>

#include "platform/ui/message_box.h"

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::db {
class Error;
}

namespace tilvex {

inline const QString kCheckoutTitle = QStringLiteral("QuenloTillora");

// A card whose number no member holds (a card reported lost has left the members table).
inline const QString kUnknownCardText = QStringLiteral("没有找到此会员卡的会员资料，此卡可能已经挂失！");

void tell(const QString &text, QWidget *parent, int icon = platform::ui::Information);

// "错误代码：<number>\r\n<description>", then what became of the step.
void showCheckoutError(const platform::db::Error &error, QWidget *parent, const QString &consequence = {});

// Controls with their object names, as tests and the other windows find them.
QLabel *namedLabel(const char *name, const QString &text, QWidget *parent);
QLineEdit *namedBox(const char *name, QWidget *parent);
QPushButton *namedButton(const char *name, const QString &text, QWidget *parent);
QGroupBox *namedFrame(const char *name, QWidget *parent, const QString &title = {});

// The 确定 (Command1, the default button) and 取消 (Command2) row at the end of a dialog.
void addOkCancelRow(QBoxLayout *layout, QWidget *parent, QPushButton *&Command1, QPushButton *&Command2);

} // namespace tilvex
