#pragma once
// PagrVisual, caption "打印预览": the print preview of a list grid, modal over the list window
// that printed it, or of the stock-in voucher, modeless beside the stock-in window. One page at
// a time on a white page in a scrolling viewport, with zoom, dragging, page keys, the print
// dialog and printing.
#include <QDialog>
#include <QPageSize>
#include <functional>
#include <optional>

#include "platform/printer/page_image_surface.h"
#include "print/grid_print.h"
#include "print/preview_layout.h"
#include "print/voucher.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolBar;

namespace tillora {

class PagrVisual : public QDialog {
    Q_OBJECT
public:
    // The preview of the grid job holds (PrintPage has loaded and counted it).
    explicit PagrVisual(PrintJob &job, QWidget *parent = nullptr);
    // The preview of a stock-in note's voucher, drawn from the note as source gives it now; the
    // printout reads source again. The job's voucher mode lasts until the voucher was printed or
    // this window closes.
    PagrVisual(PrintJob &job, VoucherSource source, QWidget *parent = nullptr);
    ~PagrVisual() override;

    PrintJob &job() const { return job_; }
    bool isVoucherPreview() const { return voucher_.has_value(); }
    bool voucherPrinted() const { return voucherPrinted_; }

    // The print dialog (toolbar key "PrintSetup"): printer or PDF file, page range, copies,
    // orientation and paper, all of which the printing then follows.
    void PrintSetupDialog();

    // Where Print and the print dialog send their pages: the job's current printer unless a
    // test hands in another. The printer outlives the window.
    void setPrinter(platform::printer::PrinterSurface *printer) { printer_ = printer; }

    // What the window shows, for tests and screenshots.
    const QImage &pageImage() { return surface_.image(); }
    const preview::Layout &layout() const { return layout_; }
    const PreviewPage &previewPage() const { return window_; }
    double zoom() const { return zoom_; }

    // The open preview window of job, if any.
    static PagrVisual *find(const PrintJob &job);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void load();
    void zoomTo(double zoom);
    void layOut();
    void apply(const preview::Layout &layout);
    void drawPage();
    void navigate(const QString &key);
    void showNavigation();
    void showPanels();
    void print();
    void printGrid(qint32 first, qint32 last);
    // Lays the grid out again on the orientation and paper the print dialog chose.
    bool changePage(qint16 orientation, const std::optional<QPageSize> &paper);
    void printVoucher(int orientation, int copies);
    void endVoucherMode();
    bool withPrinter(const std::function<bool(platform::printer::PrinterSurface &)> &run);
    double viewportWidth() const;
    double viewportHeight() const;
    void pagePressed(QPointF pos);
    void pageMoved(QPointF pos, Qt::MouseButtons buttons);
    void pageReleased();

    PrintJob &job_;
    VoucherSource voucherSource_;
    std::optional<StockInVoucher> voucher_;  // as the preview shows it
    bool voucherPrinted_ = false;
    bool voucherModeEnded_ = false;
    platform::printer::PrinterSurface *printer_ = nullptr;

    platform::printer::PageImageSurface surface_;
    PreviewPage window_;   // PageWidth, PageHeight and the Next/Last state of the drawn page
    preview::Layout layout_;
    double zoom_ = 1;
    qint32 DragStartX = 0;
    qint32 DragStartY = 0;

    QToolBar *Tbar = nullptr;
    QComboBox *CB = nullptr;
    QStatusBar *SBar = nullptr;
    QLabel *panel1_ = nullptr;
    QLabel *panel2_ = nullptr;
    QWidget *P1 = nullptr;
    QWidget *PicPage = nullptr;
    QScrollBar *HS = nullptr;
    QScrollBar *VS = nullptr;
    QPushButton *Co = nullptr;
};

// Makes PagrVisual the job's preview: PrintPage then shows it modally and returns when it
// closes. A voucher preview still open is closed first. The deliverable's own job (printJob())
// has it from its first use.
void installPreviewWindow(PrintJob &job = printJob());

// The stock-in window's print command: voucher mode on and the voucher preview shown modeless.
// A voucher preview already open and not yet printed is brought to the front as it is. Nothing
// (and no window) in a build without the voucher, or while a grid preview is open.
PagrVisual *openVoucherPreview(PrintJob &job, VoucherSource source);

} // namespace tillora
