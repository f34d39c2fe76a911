#include "platform/printer/surface_fonts.h"

#include <cmath>
#include <mutex>

namespace platform::printer {

namespace {
void installFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
        for (const char16_t *face : {u"宋体", u"SimSun", u"新宋体", u"NSimSun", u"黑体", u"SimHei"})
            QFont::insertSubstitution(QString::fromUtf16(face), cjk);
    });
}
} // namespace

QFont twipsFont(const Font &font, const QString &defaultFace)
{
    installFontSubstitutions();
    QFont f(font.name.isEmpty() ? defaultFace : font.name);
    // A point size would be scaled by the device's resolution on top of the painter's scale.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

QPen surfacePen(int pixels, LineStyle style, double devicePixelsPerTwip)
{
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidth(std::max(1, pixels));
    if (style == LineStyle::Dotted) {
        // The pattern is in pen widths, so a wider pen keeps its dots round.
        const double dot = ScreenTwipsPerPixel * devicePixelsPerTwip;
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({dot, 2 * dot});
    }
    return pen;
}

} // namespace platform::printer
