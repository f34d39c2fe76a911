#include "common/database_error.h"

#include "platform/db/error.h"
#include "platform/ui/message_box.h"

namespace tillora {

void showDatabaseError(const platform::db::Error &error, QWidget *parent)
{
    platform::ui::messageBox(QStringLiteral("数据库错误 %1：%2").arg(error.number()).arg(error.description()),
                             platform::ui::Critical, QStringLiteral("Tillora"), parent);
}

} // namespace tillora
