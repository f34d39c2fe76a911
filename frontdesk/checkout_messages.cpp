/*
 * Shows the checkout's messages under one shared title; a database error gets the critical icon
 * and its number and description, with the consequence on a further line only when one is given.
 */
#include "frontdesk/checkout_messages.h"

#include "platform/db/error.h"

namespace tilvex {

void tell(const QString &text, QWidget *parent, int icon)
{
    platform::ui::messageBox(text, icon, kCheckoutTitle, parent);
}

void showCheckoutError(const platform::db::Error &error, QWidget *parent, const QString &consequence)
{
    QString text = QStringLiteral("错误代码：") + QString::number(error.number()) + QStringLiteral("\r\n") + error.description();
    if (!consequence.isEmpty())
        text += QStringLiteral("\r\n") + consequence;
    platform::ui::messageBox(text, platform::ui::Critical, kCheckoutTitle, parent);
}

} // namespace tilvex
