#include "platform/printer/qprinter_surface.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/printer/surface_fonts.h"

namespace platform::printer {

namespace {

// What a file made by an ordinary program gets; the file beside it starts as the owner's alone.
constexpr QFileDevice::Permissions kPdfPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

const QString &printerFace()
{
    static const QString face = QStringLiteral("SimSun");
    return face;
}

// Whether the PDF file ends as a whole document does: its last line "%%EOF", after a startxref
// that points at the cross-reference table. A write that failed on the way (a full disk) cuts
// the file or leaves a gap, and either moves the table away from where the writer counted it.
bool isWholePdf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64 || !file.seek(file.size() - 64))
        return false;
    const QByteArray tail = file.read(64);
    const qsizetype eof = tail.lastIndexOf("%%EOF");
    const qsizetype start = tail.lastIndexOf("startxref");
    if (eof < 0 || start < 0 || start > eof || !tail.mid(eof + 5).trimmed().isEmpty())
        return false;
    bool number = false;
    const qint64 table = tail.mid(start + 9, eof - start - 9).trimmed().toLongLong(&number);
    return number && table >= 0 && file.seek(table) && file.read(4) == "xref";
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
    const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat;
    const QString target = toFile ? printer_.outputFileName() : printer_.printerName();
    // A PDF printer without a file (Qt's stand-in when there is no printer at all) would fail to
    // begin and yet stay active, refusing every later set-up: it is not begun.
    if (target.isEmpty())
        throw SurfaceError{QStringLiteral("没有可用的打印机。")};
    // Qt's PDF writer never notices a write that fails, and would leave a cut file in place of
    // the chosen one. The pages go to a file beside it, which takes its place once it is whole.
    std::optional<QTemporaryFile> pages;
    if (toFile) {
        pages.emplace(target + QStringLiteral(".XXXXXX"));
        if (!pages->open())
            throw SurfaceError{QStringLiteral("无法开始打印：%1").arg(target)};
        pages->close();
        printer_.setOutputFileName(pages->fileName());
    }
    const auto chosen = qScopeGuard([&] {
        if (toFile)
            printer_.setOutputFileName(target);
    });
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

    // A document that breaks off half way is not left behind: the job is cancelled, the pages
    // written so far go with the file beside the chosen one.
    const auto fail = [&](const QString &message) {
        printer_.abort();
        if (painter.isActive())
            painter.end();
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
    if (toFile) {
        if (!isWholePdf(pages->fileName()) || !pages->setPermissions(kPdfPermissions)
            || std::rename(QFile::encodeName(pages->fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            throw SurfaceError{QStringLiteral("无法写入文件 %1，磁盘可能已满；原有的文件没有改动。").arg(target)};
        pages->setAutoRemove(false);
    }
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
