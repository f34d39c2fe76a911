#pragma once
// The one state object of a deliverable, ended with the application object rather than with
// the library's static objects: by then Qt's SQL registry, which lists its connections, is gone.
#include <QCoreApplication>

namespace common {

template <typename State>
State &libraryInstance()
{
    static State *state = nullptr;
    if (!state) {
        state = new State;
        qAddPostRoutine([] {
            delete state;
            state = nullptr;
        });
    }
    return *state;
}

} // namespace common
