/*
 * Hands out the library's one LibraryState, obtained through common::libraryInstance.
 */
#include "suppliers/library_state.h"

#include "common/library_instance.h"

namespace supvane {

LibraryState &LibraryState::instance() { return common::libraryInstance<LibraryState>(); }

} // namespace supvane
