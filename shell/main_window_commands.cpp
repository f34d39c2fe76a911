/*
 * Holds the one fixed table behind the main window's menus and buttons, where a row ties a command
 * identifier to its widget names, caption, optional library call and administrator mark.
 * mainCommands hands out the whole table as a view and mainCommand looks up a single row, so both
 * lead to the same constant rows, which live as long as the program and are never copied or freed
 * here.
 */
#include "shell/main_window_commands.h"

#include <array>

namespace tillora {

namespace {

using enum CommandId;

// The member, cashier-management and system commands are the administrator's (a clerk's main
// window hides and disables them); 关于 and 退出 stay open to everyone who reaches them.
// The business-details component's method is its first one: it is called by an empty name.
constexpr std::array kCommands = {
    MainCommand{Checkout, "qtyy", "Command1", "前台营业", kTilvexGridPrintClass, "tilvex", false},
    MainCommand{Categories, "spfl", "Command16", "商品分类", nullptr, nullptr, false},
    MainCommand{Products, "spzl", "Command9", "商品资料", nullptr, nullptr, false},
    MainCommand{StockIn, "sprk", "Command14", "商品入库", nullptr, nullptr, false},
    MainCommand{Ledger, "crkmx", "Command15", "出人库明细表", nullptr, nullptr, false},
    MainCommand{Suppliers, "gysgl", "Command17", "供应商管理", kSupvaneClass1, "supvane", false},
    MainCommand{StockList, "kcmx", "Command19", "库存明细", nullptr, nullptr, false},
    MainCommand{Members, "mebrin1", "Command7", "会员管理", kMebrinClass1, "mebrin", true},
    MainCommand{TopUpRecords, "czjl", "Command21", "充值记录", nullptr, nullptr, true},
    MainCommand{MemberSpending, "xfjl", "Command22", "消费记录", kTilvexGridPrintClass, "hymx", true},
    MainCommand{Points, "jfgl", "Command24", "积分管理", kMebrinClass1, "jfgl", true},
    MainCommand{DailyReport, "yyrbb", "Command10", "营业日报表", kTilvexGridPrintClass, "yybb", true},
    MainCommand{SalesLines, "xsmxb", "Command8", "销售明细表", kTilvexGridPrintClass, "xsmx", true},
    MainCommand{Operators, "czygl", "Command6", "操作员管理", nullptr, nullptr, true},
    MainCommand{Backup, "sjkbf", "Command11", "数据库备份", nullptr, nullptr, true},
    MainCommand{Restore, "hysjk", "Command12", "还原数据库", nullptr, nullptr, true},
    MainCommand{ServerSettings, "fwqpz", "Command13", "服务器配置", nullptr, nullptr, true},
    MainCommand{BusinessDetails, "jbzl", "Command18", "基本资料", kBusinessDetailsClass, "", true},
    MainCommand{CardIdentifier, "hykcssz", "Command20", "会员卡初始设置", nullptr, nullptr, true},
    MainCommand{ClearAll, nullptr, "Command23", "清除所有数据", nullptr, nullptr, true},
    MainCommand{About, "gy", nullptr, "关于", nullptr, nullptr, false},
    MainCommand{Exit, "tc", nullptr, "退出", nullptr, nullptr, false},
};

} // namespace

// The span takes its length from the array, so a new row reaches the callers with no count to keep
// in step.
std::span<const MainCommand> mainCommands() { return kCommands; }

const MainCommand &mainCommand(CommandId id)
{
    // The search goes by identifier, not by position, so the rows need not follow the order of the
    // enum.
    for (const MainCommand &c : kCommands)
        if (c.id == id)
            return c;
    // An identifier without a row gets the last one, which is Exit; a row added below Exit would
    // become this fallback instead.
    return kCommands.back();
}

} // namespace tillora
