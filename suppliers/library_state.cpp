#include "suppliers/library_state.h"

#include <QCoreApplication>

namespace supvane {

LibraryState &LibraryState::instance()
{
    // Ended with the application object, not with the library's static objects: by then the
    // Qt Sql registry that lists its connection is gone.
    static LibraryState *state = nullptr;
    if (!state) {
        state = new LibraryState;
        qAddPostRoutine([] {
            delete state;
            state = nullptr;
        });
    }
    return *state;
}

} // namespace supvane
