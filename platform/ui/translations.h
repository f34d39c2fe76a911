#pragma once
class QCoreApplication;

namespace platform::ui {

// Chinese texts of Qt's standard buttons and dialogs (确定, 取消, 是, 否 …), and the font
// substitutions that let 宋体/SimSun/黑体 render with the installed CJK font.
void installChineseUi(QCoreApplication &app);

} // namespace platform::ui
