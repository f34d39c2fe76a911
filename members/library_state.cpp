#include "members/library_state.h"

#include "common/config_settings.h"

namespace mebrin {

LibraryState &LibraryState::instance()
{
    static LibraryState state;
    return state;
}

platform::db::Target configuredTarget() { return common::connectionTarget(common::readServerSettings()); }

QString readOperatorName()
{
    return common::readSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), common::kConfigValueBytes);
}

} // namespace mebrin
