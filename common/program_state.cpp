/*
 * Sets up the process state around one component folder, by default the program folder.
 */
#include "common/program_state.h"

#include "common/program_folder.h"

namespace tillora {

Module1::Module1(const QString &componentFolder) : components_(componentFolder) {}

Module1::Module1() : Module1(common::programFolder()) {}

} // namespace tillora
