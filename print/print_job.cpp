/*
 * Holds the job state that preview and printing share, and works out how a list divides into
 * pages. printJob() builds one job on first use, with the features of the build, and installs the
 * preview window on it. CountPages() must run again after a change of the page set, because
 * RowsPerPage and PageCount are stored results.
 */
#include "print/print_job.h"

#include <QPrinter>
#include <limits>

#include "print/preview_window.h"

namespace tillora {

PrintJob::PrintJob(Features f) : features(f) {}
PrintJob::~PrintJob() = default;

QPrinter &PrintJob::CurrentPrinter()
{
    // The printer is created on first request and then kept, so settings made on it last as long
    // as the job.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

PrintJob &printJob()
{
#ifdef TL_PRINT_FRONT_DESK
    static PrintJob job(Features::frontDesk());
#else
    static PrintJob job(Features::program());
#endif
    static const bool previewInstalled = (installPreviewWindow(job), true);  // PrintPage previews in PagrVisual
    Q_UNUSED(previewInstalled);
    return job;
}

bool PrintJob::drawsGrandTotal() const
{
    return features.pageSums && features.grandTotals && PrintTotalsFlag == 1 && PageSettings.AllAmount.AmountSwitch;
}

bool CountPages(PrintJob &job, int kind)
{
    const PageSettings &s = job.PageSettings;
    const qint64 usable = qint64(s.pageHeight()) - s.Top - s.Bottom - s.PageTop.Height
                          - s.PageHeadline.Height - s.PageBottom.Height
                          - (s.PageAmount.AmountSwitch ? s.PageAmount.Height : 0) - s.PageGridHeadLine.Height;
    if (s.PageGrid.Height <= 0 || usable < s.PageGrid.Height)
        return false;
    job.RowsPerPage = qint32(std::min<qint64>(usable / s.PageGrid.Height, std::numeric_limits<qint32>::max()));
    if (kind == 1) {
        const qint64 rows = job.GridControl ? job.GridControl->listItemCount() : 0;
        // Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3 pages. An empty list still has
        // one page.
        qint64 pages = std::max<qint64>(1, (rows + job.RowsPerPage - 1) / job.RowsPerPage);
        // The grand total takes the room left on the last page; without room it starts a page of
        // its own rather than run into the bottom band.
        const qint64 lastPageRows = rows - (pages - 1) * job.RowsPerPage;
        if (job.drawsGrandTotal() && lastPageRows * s.PageGrid.Height + s.AllAmount.Height > usable)
            ++pages;
        job.PageCount = qint32(std::min<qint64>(pages, std::numeric_limits<qint32>::max()));
    }
    return true;
}

} // namespace tillora
