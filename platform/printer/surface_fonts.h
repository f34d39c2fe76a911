#pragma once
// Fonts of the Qt surfaces: sizes in twips (a point is 20 twips) for painters scaled to
// twips, and the Chinese faces of the settings mapped to the installed CJK font.
#include <QFont>

#include "platform/printer/print_surface.h"

namespace platform::printer {

// The font for a painter whose unit is the twip; an empty face takes defaultFace. 宋体, SimSun
// and 黑体 draw in WenQuanYi Micro Hei, the CJK font the installation brings.
QFont twipsFont(const Font &font, const QString &defaultFace);

} // namespace platform::printer
