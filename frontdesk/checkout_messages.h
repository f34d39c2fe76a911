#pragma once
// The message boxes of the checkout and its dialogs: the library's title, and how a database
// failure is told.
#include <QString>

#include "platform/ui/message_box.h"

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

} // namespace tilvex
