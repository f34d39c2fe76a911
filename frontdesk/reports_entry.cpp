#include "frontdesk/reports_entry.h"

#include "frontdesk/daily_report_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_spending_window.h"
#include "frontdesk/sales_lines_window.h"
#include "platform/ui/window_show.h"

namespace tilvex {

namespace {

// One window of each kind per library: an open one is brought forward as it is.
template <typename W>
bool showReport(bool show)
{
    if (show)
        platform::ui::showWindow<W>(LibraryState::instance());
    return false;
}

} // namespace

bool hymx(bool hyForm) { return showReport<Form5>(hyForm); }
bool yybb(bool yyForm) { return showReport<Form6>(yyForm); }
bool xsmx(bool xsForm) { return showReport<Form7>(xsForm); }

} // namespace tilvex
