#pragma once
// Fonts and pens of the Qt surfaces: font sizes in twips (a point is 20 twips) for painters
// scaled to twips, the Chinese faces of the settings mapped to the installed CJK font, and line
// widths in device pixels.
#include <QFont>
#include <QPen>

#include "platform/printer/print_surface.h"

namespace platform::printer {

// The font for a painter whose unit is the twip; an empty face takes defaultFace. 宋体, SimSun
// and 黑体 draw in WenQuanYi Micro Hei, the CJK font the installation brings.
QFont twipsFont(const Font &font, const QString &defaultFace);

// A black pen `pixels` device pixels wide, whatever the painter's scale. Dots and gaps are
// measured in screen pixels (1 on, 2 off, as a dotted pen draws on the screen) rather than in
// device pixels: a printer's pixel is so small that its dots run together into a solid line.
QPen surfacePen(int pixels, LineStyle style, double devicePixelsPerTwip);

} // namespace platform::printer
