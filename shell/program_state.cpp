/*
 * Builds the process state; the default constructor delegates to the other one, so the two print
 * flag references are bound in one place.
 */
#include "shell/program_state.h"

#include "common/program_folder.h"
#include "print/print_job.h"

namespace tillora {

Module1::Module1(const QString &componentFolder)
    : PrintTotalsFlag(printJob().PrintTotalsFlag), VoucherPrintMode(printJob().VoucherPrintMode),
      components_(componentFolder)
{
}

Module1::Module1() : Module1(common::programFolder()) {}

} // namespace tillora
