#pragma once
// The print entry every list window uses, the print run on a printer and the preview page.
#include <QObject>
#include <QString>

#include "platform/printer/print_surface.h"
#include "print/print_job.h"

namespace tillora {

class GridPrintClass {
public:
    explicit GridPrintClass(PrintJob &job = printJob()) : job_(job) {}

    // Prints iObject, which must be a ListView, laid out by the page set iPageSet of view.cfg:
    // in the preview window (PageVisualForm) or at once on the current printer. Any other
    // control is refused with "不支持 <type> 类型的控件！". False when the control is refused,
    // the page set does not load, the bands leave no room for a row, the grid has no column
    // to draw, a run fails (each shown under "错误"), or no preview window is installed.
    bool PrintPage(QObject *iObject, bool PageVisualForm = false, const QString &iPageSet = QStringLiteral("默认"),
                   const QString &iUserData = QString());

private:
    PrintJob &job_;
};

// Prints pages first to last (0: the last page) of GridControl as one document on printer,
// after setting it up from the page set. A failure drops the document, is shown under "错误"
// and gives false; nothing of the run reaches the printer then.
bool PrintGridPages(PrintJob &job, platform::printer::PrinterSurface &printer, qint32 first, qint32 last);
// The same on the job's current printer.
bool PrintGridPages(PrintJob &job, qint32 first, qint32 last);

// The preview window's fields that drawing a page sets.
struct PreviewPage {
    qint32 PageWidth = 0;   // the page at 100 %, in twips
    qint32 PageHeight = 0;
    bool NextLastEnabled = false;  // the "Next" and "Last" buttons; kept when drawing fails
};

// Clears PicPage and draws page `page` at zoom (1 is 100 %) as the printout will show it;
// "&Page" shows CurrentPreviewPage. The window sizes PicPage to PageWidth × zoom by
// PageHeight × zoom. A failure is shown under "错误" and leaves the page as far as it got.
bool ShowPreviewPage(PrintJob &job, platform::printer::PrintSurface &PicPage, PreviewPage &window, qint32 page,
                     double zoom);

} // namespace tillora
