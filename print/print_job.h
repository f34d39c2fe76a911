#pragma once
// The print job state of the engine: what the entry, the page renderer, the printer run and
// the preview window share. Each deliverable that carries the engine has its own.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>

#include "platform/ui/list_view.h"
#include "print/page_settings.h"

class QPrinter;

namespace tillora {

// The optional parts of the engine. The program's build has them all; the front-desk
// library's build has none.
struct Features {
    bool pageSums = false;     // the 本页合计 row, switched on by PrintTotalsFlag
    bool grandTotals = false;  // the 总计 row on the last page
    bool voucher = false;      // the stock-in voucher mode of the preview

    static constexpr Features program() { return {true, true, true}; }
    static constexpr Features frontDesk() { return {}; }
};

class PrintJob {
public:
    explicit PrintJob(Features features);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    const Features features;

    QString PrintHeadline;                          // the title band's text, set by the caller
    tillora::PageSettings PageSettings;             // the page set loaded last
    QPointer<platform::ui::ListView> GridControl;   // held only while PrintPage runs
    qint16 PrintControlKind = 0;                    // 1 once a list view was accepted
    qint32 RowsPerPage = 0;
    qint32 PageCount = 0;
    qint32 CurrentPreviewPage = 0;
    qint32 PrintFromPage = 0;
    qint32 PrintToPage = 0;
    qint32 PrintCopies = 1;
    QString PrintUserData;
    QDate PrintCreationDate;
    QTime PrintCreationTime;
    qint16 PrintTotalsFlag = 0;     // the sum rows are drawn only while it is 1 (pageSums)
    bool VoucherPrintMode = false;  // the preview shows the stock-in voucher (voucher)

    // Opens the preview window modally on this job and returns when it closes; installed by
    // the preview window. Without one, a preview request shows nothing and PrintPage fails.
    std::function<void(PrintJob &)> PreviewLauncher;

    // Set by a print run or preview page that failed (and showed why).
    bool DrawingFailed = false;

    // The printer the grid is printed on; its set-up stays in force between runs.
    QPrinter &CurrentPrinter();
    // The PDF file the print dialog chose last; offered again while the program runs.
    QString PrintFileName;

    // The 总计 row closes the last page.
    bool drawsGrandTotal() const;

private:
    std::unique_ptr<QPrinter> printer_;
};

// The job state of the deliverable this engine is built into.
PrintJob &printJob();

// Rows per page for the page set, and the page count of GridControl when kind is 1. False
// (and nothing counted) when the bands leave no room for a single row.
bool CountPages(PrintJob &job, int kind);

} // namespace tillora
