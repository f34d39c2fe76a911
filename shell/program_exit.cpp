/*
 * Ends the program by asking the Qt event loop to stop with code 0, unless a hook is installed to
 * run instead.
 */
#include "shell/program_exit.h"

#include <QCoreApplication>

namespace tillora {

namespace {
std::function<void()> &hook()
{
    static std::function<void()> installed;
    return installed;
}
} // namespace

void endProgram()
{
    if (hook()) {
        hook()();
        return;
    }
    QCoreApplication::exit(0);
}

void setEndProgramHook(std::function<void()> installed) { hook() = std::move(installed); }

} // namespace tillora
