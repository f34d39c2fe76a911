/*
 * Checks a print request, then either hands the job to the preview launcher or draws a range of
 * pages on a printer as one document. PrintPage fills the shared PrintJob with the grid, the page
 * set and the page count, and the drawing functions read them from there, so that setup has to
 * come first. Paper and preview both draw through PageRenderer and differ in the geometry they
 * give it. Failures arrive as PrintFailure or SurfaceError and end here as a message box, the
 * DrawingFailed flag and a false result.
 */
#include "print/grid_print.h"

#include <QDateTime>
#include <QScopeGuard>

#include "platform/printer/qprinter_surface.h"
#include "platform/ui/message_box.h"
#include "print/page_renderer.h"
#include "print/print_failure.h"

namespace tillora {

using platform::printer::SurfaceError;

namespace {

void showFailure(PrintJob &job, const QString &message)
{
    // PrintPage reads this flag after the preview launcher returns, since the launcher hands back
    // no result of its own.
    job.DrawingFailed = true;
    platform::ui::messageBox(message, platform::ui::Critical, QStringLiteral("错误"));
}

QString rowsDoNotFit() { return QStringLiteral("页面设置的页边距和各栏高度超出了纸张，一页放不下一行表格。"); }

// What a run needs before it draws: the grid, rows per page and the columns.
const platform::ui::ListView &checkedGrid(const PrintJob &job)
{
    if (!job.GridControl)
        throw PrintFailure{QStringLiteral("没有要打印的列表。")};
    // With 0 rows per page the row range in drawPage would be empty on every page, and the
    // printout would show no data.
    if (job.RowsPerPage <= 0)
        throw PrintFailure{rowsDoNotFit()};
    return *job.GridControl;
}

// Stretches or shrinks the columns to fill the width between the margins: a page 16840 wide with
// margins of 567 leaves 15706, so columns totalling 7853 get the scale 2. PrepareColumns has to
// run first, as total is the divisor.
double columnScale(const PageSettings &s, double pageWidth, const GridColumns &columns)
{
    return s.AllAmount.AutoColWidth ? (pageWidth - s.Left - s.Right) / double(columns.total) : 1.0;
}

void runPrint(PrintJob &job, platform::printer::PrinterSurface &printer, qint32 first, qint32 last)
{
    const platform::ui::ListView &grid = checkedGrid(job);
    const GridColumns columns = PrepareColumns(grid);
    const PageSettings &s = job.PageSettings;

    printer.setOrientation(s.Orientation);
    printer.setCopies(job.PrintCopies);
    // Width and Height describe the sheet in portrait, so any orientation but 1 swaps them: 11907
    // by 16840 is set as 16840 by 11907.
    if (s.Orientation == 1)
        printer.setPaperSize(s.Width, s.Height);
    else
        printer.setPaperSize(s.Height, s.Width);
    if (s.PaperSize != 255)
        printer.setPaperSizeCode(s.PaperSize);
    // A bin the printer does not list is passed over without a message, and the run goes on.
    if (printer.paperBins().contains(s.PaperBin))
        printer.setPaperBin(s.PaperBin);

    PageGeometry geometry;
    // The size is read only after orientation and paper are set, so that it belongs to the page
    // about to be printed.
    geometry.pageWidth = printer.pageWidth();
    geometry.pageHeight = printer.pageHeight();
    geometry.scale = columnScale(s, geometry.pageWidth, columns);
    if (last == 0)
        last = job.PageCount;

    // One renderer serves the whole run and keeps references to the grid and columns, so both
    // locals have to outlive it.
    PageRenderer renderer(job, printer, grid, columns, geometry);
    for (qint32 page = first; page <= last; ++page) {
        renderer.drawPage(page);
        printer.newPage();
    }
    printer.endDocument();
}

} // namespace

bool PrintGridPages(PrintJob &job, platform::printer::PrinterSurface &printer, qint32 first, qint32 last)
{
    // The text is carried out of the handlers so that both kinds of failure share one path: drop
    // the document, then report.
    QString failure;
    try {
        runPrint(job, printer, first, last);
        return true;
    } catch (const PrintFailure &f) {
        failure = f.message;
    } catch (const SurfaceError &e) {
        failure = e.message;
    }
    printer.abortDocument();
    showFailure(job, failure);
    return false;
}

bool PrintGridPages(PrintJob &job, qint32 first, qint32 last)
{
    platform::printer::QPrinterSurface printer(job.CurrentPrinter());
    return PrintGridPages(job, printer, first, last);
}

bool ShowPreviewPage(PrintJob &job, platform::printer::PrintSurface &PicPage, PreviewPage &window, qint32 page,
                     double zoom)
{
    const PageSettings &s = job.PageSettings;
    PicPage.clear();
    // The window gets its page size before anything can throw, so it is set even when the drawing
    // fails.
    window.PageWidth = s.pageWidth();
    window.PageHeight = s.pageHeight();
    try {
        const platform::ui::ListView &grid = checkedGrid(job);
        const GridColumns columns = PrepareColumns(grid);
        PageGeometry geometry;
        geometry.preview = true;
        geometry.zoom = zoom;
        // The size stays at 100 % here because PageRenderer applies the zoom to each length
        // itself; a zoomed size would be scaled twice.
        geometry.pageWidth = window.PageWidth;
        geometry.pageHeight = window.PageHeight;
        geometry.scale = columnScale(s, geometry.pageWidth, columns);
        PageRenderer(job, PicPage, grid, columns, geometry).drawPage(page);
    } catch (const PrintFailure &f) {
        showFailure(job, f.message);
        return false;
    } catch (const SurfaceError &e) {
        showFailure(job, e.message);
        return false;
    }
    // This compares CurrentPreviewPage and not the page argument, so the caller has to keep the
    // two in step.
    window.NextLastEnabled = job.CurrentPreviewPage < job.PageCount;
    return true;
}

bool GridPrintClass::PrintPage(QObject *iObject, bool PageVisualForm, const QString &iPageSet,
                               const QString &iUserData)
{
    PrintJob &job = job_;
    job.PrintUserData = iUserData;
    const QString type = platform::ui::controlTypeName(iObject);
    auto *grid = qobject_cast<platform::ui::ListView *>(iObject);
    // Both the reported type name and the cast have to agree; the refusal comes before GridControl
    // is touched.
    if (type != QLatin1String("ListView") || !grid) {
        platform::ui::messageBox(QStringLiteral("不支持 ") + type + QStringLiteral(" 类型的控件！"),
                                 platform::ui::Critical, QStringLiteral("错误"));
        return false;
    }
    job.GridControl = grid;
    job.PrintControlKind = 1;
    // The engine holds the caller's grid only for the length of this call.
    const auto release = qScopeGuard([&job] { job.GridControl = nullptr; });
    job.PrintCopies = 1;
    // A flag left over from an earlier job would make a good preview return false.
    job.DrawingFailed = false;

    // These checks come before the choice between preview and printer, so both refuse the same
    // input and no window opens for a grid that cannot be drawn. The page set has to be loaded
    // before the pages are counted from it.
    try {
        LoadPageSet(job.PageSettings, iPageSet);
        if (!CountPages(job, job.PrintControlKind))
            throw PrintFailure{rowsDoNotFit()};
        PrepareColumns(*grid);  // refuses a grid without a column to draw
    } catch (const PrintFailure &f) {
        showFailure(job, f.message);
        return false;
    }

    if (PageVisualForm) {
        if (!job.PreviewLauncher)
            return false;
        // The launcher has to stay in this call for as long as its window draws: GridControl is
        // cleared on return, and checkedGrid would then throw.
        job.PreviewLauncher(job);
        return !job.DrawingFailed;
    }
    job.CurrentPreviewPage = 1;
    // Date and time come from one reading, so a run at midnight cannot pair the old date with the
    // new time.
    const QDateTime now = QDateTime::currentDateTime();
    job.PrintCreationDate = now.date();
    job.PrintCreationTime = now.time();
    return PrintGridPages(job, 1, 0);
}

} // namespace tillora
