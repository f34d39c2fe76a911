#include "platform/printer/qprinter_surface.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <cmath>

#include "platform/printer/surface_fonts.h"

namespace platform::printer {

namespace {

const QString &printerFace()
{
    static const QString face = QStringLiteral("SimSun");
    return face;
}

} // namespace

QStringList printerNames() { return QPrinterInfo::availablePrinterNames(); }

bool selectPrinter(QPrinter &printer, int index)
{
    const QStringList names = printerNames();
    if (index < 0 || index >= names.size())
        return false;
    selectPrinter(printer, names[index]);
    return true;
}

void selectPrinter(QPrinter &printer, const QString &name)
{
    // A file chosen before would still take the pages: a printer keeps its output file name
    // whatever its format.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
}

bool selectPdfFile(QPrinter &printer, const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return true;
}

QPageSize exactPaper(double width, double height)
{
    // Matched exactly: a size that is a standard paper to the whole point (11907 × 16840 twips
    // is A4) becomes that paper, any other keeps its own size in millimetres. The surface still
    // lays out on the twips asked for.
    constexpr double mmPerTwip = 25.4 / 1440;
    return QPageSize(QSizeF(width * mmPerTwip, height * mmPerTwip), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QSizeF paperTwips(const QPageSize &paper)
{
    const QSizeF defined = paper.definitionSize();
    double perUnit = 0;
    switch (paper.definitionUnits()) {
    case QPageSize::Millimeter: perUnit = 1440 / 25.4; break;
    case QPageSize::Point: perUnit = 20; break;
    case QPageSize::Inch: perUnit = 1440; break;
    case QPageSize::Pica: perUnit = 240; break;
    default: {
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        return {mm.width() * 1440 / 25.4, mm.height() * 1440 / 25.4};
    }
    }
    // To a hundredth of a twip: 595.35 points are 11907 twips, not 11906.999….
    const auto twips = [perUnit](double v) { return std::round(v * perUnit * 100) / 100; };
    return {twips(defined.width()), twips(defined.height())};
}

QPrinterSurface::QPrinterSurface(QPrinter &printer)
    : printer_(printer), metrics_(twipsFont(Font{}, printerFace()), &printer)
{
    printer_.setFullPage(true);
}

void QPrinterSurface::fontChanged(const Font &font)
{
    metrics_ = QFontMetricsF(twipsFont(font, printerFace()), &printer_);
}

double QPrinterSurface::textWidth(const QString &text) { return metrics_.horizontalAdvance(text); }
double QPrinterSurface::textHeight(const QString &) { return metrics_.height(); }

void QPrinterSurface::endDocument()
{
    if (list_.isEmpty())
        return;  // nothing drawn: no document at all
    const auto drop = qScopeGuard([this] { list_.clear(); });
    replay();
}

void QPrinterSurface::replay()
{
    const QString target = printer_.outputFormat() == QPrinter::PdfFormat ? printer_.outputFileName()
                                                                          : printer_.printerName();
    // A PDF printer without a file (Qt's stand-in when there is no printer at all) would fail to
    // begin and yet stay active, refusing every later set-up: it is not begun.
    if (target.isEmpty())
        throw SurfaceError{QStringLiteral("没有可用的打印机。")};
    QPainter painter;
    if (!painter.begin(&printer_)) {
        if (printer_.printerState() == QPrinter::Active)
            printer_.abort();
        throw SurfaceError{QStringLiteral("无法开始打印：%1").arg(target)};
    }
    const double scale = printer_.resolution() / 1440.0;
    painter.scale(scale, scale);
    int lineWidth = 1;
    LineStyle lineStyle = LineStyle::Solid;
    const auto setPen = [&] { painter.setPen(surfacePen(lineWidth, lineStyle, scale)); };
    setPen();
    painter.setBrush(Qt::NoBrush);
    painter.setFont(twipsFont(Font{}, printerFace()));
    double ascent = QFontMetricsF(painter.font(), &printer_).ascent();

    // A document that breaks off half way is not left behind: the job is cancelled, the file
    // removed.
    const auto fail = [&](const QString &message) {
        printer_.abort();
        if (painter.isActive())
            painter.end();
        if (printer_.outputFormat() == QPrinter::PdfFormat)
            QFile::remove(printer_.outputFileName());
        throw SurfaceError{message};
    };

    int page = 0;
    for (const DrawOp &op : list_.ops()) {
        if (op.draws() && op.page != page) {
            if (!printer_.newPage())
                fail(QStringLiteral("打印机无法开始新的一页：%1").arg(target));
            page = op.page;
        }
        switch (op.kind) {
        case DrawOp::SetFont:
            painter.setFont(twipsFont(op.font, printerFace()));
            ascent = QFontMetricsF(painter.font(), &printer_).ascent();
            break;
        case DrawOp::SetLineWidth:
            lineWidth = op.lineWidth;
            setPen();
            break;
        case DrawOp::SetLineStyle:
            lineStyle = op.lineStyle;
            setPen();
            break;
        case DrawOp::Text:
            painter.drawText(QPointF(op.x1, op.y1 + ascent), op.text);
            break;
        case DrawOp::Line: painter.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)); break;
        case DrawOp::Box: painter.drawRect(QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2))); break;
        }
    }
    if (!painter.end())
        fail(QStringLiteral("打印没有完成：%1").arg(target));
}

void QPrinterSurface::setOrientation(int orientation)
{
    printer_.setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void QPrinterSurface::setCopies(int copies) { printer_.setCopyCount(std::max(1, copies)); }

void QPrinterSurface::setPaperSize(double width, double height)
{
    // Qt keeps the paper upright and turns it by the orientation.
    const bool portrait = printer_.pageLayout().orientation() == QPageLayout::Portrait;
    const QSizeF upright = portrait ? QSizeF(width, height) : QSizeF(height, width);
    askedPaper_ = upright;
    printer_.setPageSize(exactPaper(upright.width(), upright.height()));
}

void QPrinterSurface::setPaperSizeCode(int code)
{
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom || !printer_.setPageSize(QPageSize(id)))
        throw SurfaceError{QStringLiteral("打印机不支持纸张大小 %1。").arg(code)};
}

// CUPS keeps a printer's input slots out of Qt's public printer API, so no printer offers a
// source here and the printer's own stays in force.
QList<int> QPrinterSurface::paperBins() const { return {}; }

void QPrinterSurface::setPaperBin(int) {}

QSizeF QPrinterSurface::paper() const
{
    const QPageLayout layout = printer_.pageLayout();
    QSizeF upright = paperTwips(layout.pageSize());
    if (askedPaper_ && layout.pageSize().sizePoints() == exactPaper(askedPaper_->width(), askedPaper_->height()).sizePoints())
        upright = *askedPaper_;
    return layout.orientation() == QPageLayout::Portrait ? upright : upright.transposed();
}

double QPrinterSurface::pageWidth() const { return paper().width(); }
double QPrinterSurface::pageHeight() const { return paper().height(); }

} // namespace platform::printer
