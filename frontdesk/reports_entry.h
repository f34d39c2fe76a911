#pragma once
// The report windows' methods of GridPrintClass: each shows its window modeless when its
// argument is true and returns false; a failure while the window loads is thrown.
namespace tilvex {

bool hymx(bool hyForm); // 会员消费明细
bool yybb(bool yyForm); // 营业日报表
bool xsmx(bool xsForm); // 销售明细账

} // namespace tilvex
