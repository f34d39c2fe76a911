/*
 * Supplies the library's one LibraryState and builds the connection target from server settings
 * read at each call.
 */
#include "members/library_state.h"

#include "common/config_settings.h"
#include "common/library_instance.h"

namespace mebrin {

LibraryState &LibraryState::instance() { return common::libraryInstance<LibraryState>(); }

platform::db::Target configuredTarget() { return common::connectionTarget(common::readServerSettings()); }

} // namespace mebrin
