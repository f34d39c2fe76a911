#include "members/library_state.h"

#include "common/config_settings.h"

namespace mebrin {

LibraryState &LibraryState::instance()
{
    static LibraryState state;
    return state;
}

ConnectionLease::ConnectionLease(LibraryState &state) : state_(state)
{
    state_.SharedConnection.open(common::connectionTarget(common::readServerSettings()));
}

ConnectionLease::~ConnectionLease() { release(); }

void ConnectionLease::release()
{
    if (!held_)
        return;
    held_ = false;
    state_.SharedConnection.close();
}

QString readOperatorName()
{
    return common::readSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), common::kConfigValueBytes);
}

} // namespace mebrin
