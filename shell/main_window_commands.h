#pragma once
// The commands of the main window: each menu item and its picture button run the same command.
// A command shows a window of the program, or creates a library class by its class identifier
// and calls one window method with True.
#include <QString>
#include <span>

namespace tillora {

enum class CommandId {
    Checkout, Categories, Products, StockIn, Ledger, Suppliers, StockList,
    Members, TopUpRecords, MemberSpending, Points,
    DailyReport, SalesLines,
    Operators, Backup, Restore, ServerSettings, BusinessDetails, CardIdentifier, ClearAll, About, Exit,
};

struct MainCommand {
    CommandId id;
    const char *menuItem;  // object name of the menu item, or null
    const char *button;    // object name of the picture button, or null
    const char *caption;
    const char *classId;   // library commands: the class to create …
    const char *method;    // … and the window method to call with True
    bool adminOnly;        // refused unless OperatorRights is 1
};

std::span<const MainCommand> mainCommands();
const MainCommand &mainCommand(CommandId id);

// Class identifiers of the libraries and of the business-details component outside the system.
inline constexpr const char *kTilvexGridPrintClass = "{ABB67BEA-E5FA-43A9-8C95-8B37F9848B5B}";
inline constexpr const char *kMebrinClass1 = "{FF44B9D0-F1C1-4C13-875D-89A8E7D63F14}";
inline constexpr const char *kSupvaneClass1 = "{7B2746B1-DC60-4BBA-B8E8-40128F0A8424}";
inline constexpr const char *kBusinessDetailsClass = "{904656EE-96F0-4F80-8906-29467519F8F2}";

} // namespace tillora
