#pragma once
// Ending the program at once (退出, the main window's close box, 取消 of the login), without
// closing anything first. Tests install a hook so that the test process goes on.
#include <functional>

namespace tillora {

void endProgram();

// An empty hook restores the real end of the program.
void setEndProgramHook(std::function<void()> hook);

} // namespace tillora
