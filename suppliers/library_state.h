#pragma once
// The state of the supvane library: one object per loaded library, outliving the windows and
// the released Class1 instances. Its connection is used by the supplier window only, which
// takes a lease when it loads and gives it back when it closes.
#include "platform/db/shared_connection.h"

namespace supvane {

class LibraryState {
public:
    LibraryState() = default;
    LibraryState(const LibraryState &) = delete;
    LibraryState &operator=(const LibraryState &) = delete;

    // The one object of the loaded library; Class1 uses it. Tests make their own.
    static LibraryState &instance();

    platform::db::SharedConnection SharedConnection;
};

} // namespace supvane
