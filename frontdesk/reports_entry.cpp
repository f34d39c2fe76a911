#include "frontdesk/reports_entry.h"

#include <stdexcept>

namespace tilvex {

namespace {
bool notYetAvailable(bool show)
{
    if (show)
        throw std::runtime_error("此功能的窗口尚未提供。");
    return false;
}
} // namespace

bool hymx(bool hyForm) { return notYetAvailable(hyForm); }
bool yybb(bool yyForm) { return notYetAvailable(yyForm); }
bool xsmx(bool xsForm) { return notYetAvailable(xsForm); }

} // namespace tilvex
