#pragma once
// The preview's page: a white image on which the engine draws in twips, at the screen's
// ScreenTwipsPerPixel. Lengths arrive already zoomed; line widths are screen pixels.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/printer/print_surface.h"

namespace platform::printer {

class PageImageSurface : public PrintSurface {
public:
    // face: the page's own face, for fonts that name none.
    explicit PageImageSurface(const QString &face = QStringLiteral("SimSun"));
    ~PageImageSurface() override;

    // The page's size in twips; the drawing is lost.
    void resize(double widthTwips, double heightTwips);
    // The page as drawn so far.
    const QImage &image();

    void setFont(const Font &font) override;
    double textWidth(const QString &text) override;
    double textHeight(const QString &text) override;
    void drawText(double x, double y, const QString &text) override;
    void setLineWidth(int pixels) override;
    void setLineStyle(LineStyle style) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2) override;
    void clear() override;
    void newPage() override {}
    void endDocument() override {}
    void abortDocument() override {}

private:
    QPainter &painter();
    void endPainting();
    QPen pen() const;

    QString face_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    QFontMetricsF metrics_;
    int lineWidth_ = 1;
    LineStyle lineStyle_ = LineStyle::Solid;
};

} // namespace platform::printer
