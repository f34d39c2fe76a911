#pragma once
// 会员消费明细 (Form5): the member-card spending log, this month's at load, by date range or by
// card number.
#include "frontdesk/report_window.h"

namespace tilvex {

class Form5 : public ReportWindow {
    Q_OBJECT
public:
    // Loads the window; a failure is thrown and leaves no lease behind.
    explicit Form5(LibraryState &state, QWidget *parent = nullptr);
};

} // namespace tilvex
