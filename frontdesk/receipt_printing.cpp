#include "frontdesk/receipt_printing.h"

#include <memory>

#include "common/number_text.h"
#include "frontdesk/library_state.h"
#include "platform/printer/qprinter_surface.h"

namespace tilvex {

using platform::printer::Font;
using platform::printer::PrinterSurface;
using platform::printer::SurfaceError;

void ReceiptPen::size(double points)
{
    // Starts from a new Font each time, so nothing but the size carries over from one call to the
    // next.
    Font font;
    font.size = points;
    surface_.setFont(font);
}

void ReceiptPen::print(const QString &text)
{
    surface_.drawText(x, y, text);
    // Measured in the font set last, so size() must be called before the text it is meant for.
    const double height = surface_.textHeight(text);
    x = 0;
    y += height;
}

void ReceiptPen::printAt(double atX, double atY, const QString &text)
{
    x = atX;
    y = atY;
    print(text);
}

void ReceiptPen::line(double atY)
{
    if (!lineStyleSet_) {
        // Every line of the slip is dotted, width 1.
        surface_.setLineWidth(1);
        surface_.setLineStyle(platform::printer::LineStyle::Dotted);
        lineStyleSet_ = true;
    }
    surface_.drawLine(0, atY, kReceiptWidth, atY);
    x = kReceiptWidth;
    y = atY;
}

double ReceiptPen::wholeY() const
{
    // 1250.5 gives 1250 and 1251.5 gives 1252.
    return double(common::roundHalfEven(y));
}

double ReceiptPen::row()
{
    // y keeps its fraction and just the returned height is rounded, so rounding does not add up
    // over many rows.
    y += 100;
    return wholeY();
}

double ReceiptPen::centred(const QString &text)
{
    // Estimated from the number of characters, not measured: 4 characters start at 1615 − 520 =
    // 1095. From 13 characters on the start is negative, left of the paper.
    return 1615 - text.size() * 260 / 2.0;
}

QString printedNumber(double value)
{
    const QString text = common::numberText(value);
    return (value < 0 ? text : QLatin1Char(' ') + text) + QLatin1Char(' ');
}

std::optional<int> receiptPrinterIndex(const QString &text)
{
    const auto number = common::parseNumber(text);
    if (!number)
        return std::nullopt;
    // A number that toInt16() turns down counts as no index. A negative one passes, and
    // printSlip() deals with it.
    const auto index = common::toInt16(*number);
    if (!index)
        return std::nullopt;
    return int(*index);
}

void printSlip(LibraryState &state, const QString &printerIndexText, const std::function<void(ReceiptPen &)> &draw)
{
    const auto index = receiptPrinterIndex(printerIndexText);
    const QStringList names = state.printerNames();
    PrinterSurface *surface = nullptr;
    std::unique_ptr<platform::printer::QPrinterSurface> printer;
    if (index && state.ReceiptSurface) {
        surface = state.ReceiptSurface(*index);
    } else if (index && *index >= 0 && *index < names.size()) {
        platform::printer::selectPrinter(state.CurrentPrinter(), names[*index]);
        printer = std::make_unique<platform::printer::QPrinterSurface>(state.CurrentPrinter());
        surface = printer.get();
    }
    if (!surface && (!index || *index < 0))
        throw SurfaceError{QStringLiteral("还没有设置收银打印机。请在前台收银窗口点“设置”，在“前台收银打印机设置”中选择收银打印机。")};
    if (!surface)
        throw SurfaceError{QStringLiteral("没有找到收银打印机（打印机序号：%1），请在前台设置中选择收银打印机。")
                               .arg(printerIndexText)};
    try {
        ReceiptPen pen(*surface);
        draw(pen);
        surface->setPaperSize(kReceiptWidth, pen.y + kReceiptFoot);
        surface->endDocument();
    } catch (...) {
        surface->abortDocument();
        throw;
    }
}

} // namespace tilvex
