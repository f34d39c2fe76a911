// PagrVisual, caption "打印预览".
#include "print/preview_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/printer/qprinter_surface.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

namespace {

// Layout, scroll positions and drag points are kept in twips; pixels appear only where a widget is
// placed or measured. Both directions use this factor: pixels() and pixelRect() divide by it, the
// viewport sizes and mouse positions multiply by it.
constexpr double TwipsPerPixel = platform::printer::ScreenTwipsPerPixel;
constexpr double StatusPanelWidth = 1500;  // panel 1, twips
constexpr int ScrollArrowStep = 300;       // twips

// For lengths only: a negative length becomes 0.
int pixels(double twips) { return std::max(0, int(std::lround(twips / TwipsPerPixel))); }

// The corner is not held at 0 as the size is: a scrolled page lies partly left of or above its
// viewport. Scroll position 300 puts the page's edge at 120 − 300 = −180 twips.
QRect pixelRect(const preview::Rect &r)
{
    return {int(std::lround(r.left / TwipsPerPixel)), int(std::lround(r.top / TwipsPerPixel)), pixels(r.width),
            pixels(r.height)};
}

// The page surface: shows the page image as it was last drawn.
class PageView : public QWidget {
public:
    // Keeps a reference, so the surface must outlive every paint. Drawing on the surface does not
    // repaint the widget; drawPage() calls update() for that.
    PageView(platform::printer::PageImageSurface &surface, QWidget *parent) : QWidget(parent), surface_(surface) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, surface_.image());
    }

private:
    platform::printer::PageImageSurface &surface_;
};

// The style has no printer among its pictures.
QIcon printerIcon()
{
    // Painted back to front: the sheet going in, the body over its lower edge, then the sheet
    // coming out over the body.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 3.5, 9, 7));
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(3.5, 9.5, 17, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 14.5, 9, 6));
    return QIcon(pixmap);
}

// key is at once the action's object name, the word its click handler compares, and the name
// showNavigation() and printVoucher() look the action up by. Renaming one means changing all of
// these.
struct ToolbarKey {
    const char *key;
    const char16_t *toolTip;
    QStyle::StandardPixmap icon;  // SP_CustomBase: the printer
};

constexpr ToolbarKey NavigationKeys[] = {
    {"First", u"转到第一页", QStyle::SP_MediaSkipBackward},
    {"previous", u"上一页", QStyle::SP_ArrowLeft},
    {"Next", u"下一页", QStyle::SP_ArrowRight},
    {"Last", u"转到最后一页", QStyle::SP_MediaSkipForward},
};
constexpr ToolbarKey PrintKeys[] = {
    {"PrintSetup", u"打印机设置", QStyle::SP_FileDialogDetailedView},
    {"Print", u"打印预览内容", QStyle::SP_CustomBase},
};
constexpr ToolbarKey ExitKey = {"Exit", u"关闭打印预览", QStyle::SP_DialogCloseButton};

} // namespace

// Controls first, then load(): the first zoom and drawing are set off by a change of CB's index,
// which needs the box, its connection and a laid-out viewport. PageCount of a list is taken as the
// job already holds it; nothing is counted here.
PagrVisual::PagrVisual(PrintJob &job, QWidget *parent) : QDialog(parent), job_(job)
{
    buildControls();
    load();
}

// voucher_ is filled by calling voucherSource_, so voucherSource_ has to be declared before it in
// the class: members are initialised in declaration order, whatever this list says. A filled
// voucher_ is what marks the window as a voucher preview in all the later branches.
PagrVisual::PagrVisual(PrintJob &job, VoucherSource source, QWidget *parent)
    : QDialog(parent), job_(job), voucherSource_(std::move(source)), voucher_(voucherSource_())
{
    job_.VoucherPrintMode = true;
    buildControls();
    load();
}

// Covers a window destroyed without passing through done(); after done() the call has no effect.
PagrVisual::~PagrVisual() { endVoucherMode(); }

void PagrVisual::buildControls()
{
    setObjectName(QStringLiteral("PagrVisual"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    Tbar = new QToolBar(this);
    Tbar->setObjectName(QStringLiteral("Tbar"));
    Tbar->setMovable(false);
    // The click handler copies key because it outlives this call. A key that is none of the three
    // named ones goes to navigate().
    const auto addKey = [this](const ToolbarKey &k) {
        const QString key = QString::fromLatin1(k.key);
        const QIcon icon = k.icon == QStyle::SP_CustomBase ? printerIcon() : style()->standardIcon(k.icon);
        QAction *action = Tbar->addAction(icon, QString::fromUtf16(k.toolTip));
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(QString::fromUtf16(k.toolTip));
        connect(action, &QAction::triggered, this, [this, key] {
            if (key == QLatin1String("PrintSetup"))
                PrintSetupDialog();
            else if (key == QLatin1String("Print"))
                print();
            else if (key == QLatin1String("Exit"))
                close();
            else
                navigate(key);
        });
    };
    for (const ToolbarKey &k : NavigationKeys)
        addKey(k);
    // The order of the calls is the order on the toolbar: the zoom box stands between the
    // navigation and the print keys.
    CB = new QComboBox(Tbar);
    CB->setObjectName(QStringLiteral("CB"));
    Tbar->addWidget(CB);
    for (const ToolbarKey &k : PrintKeys)
        addKey(k);
    Tbar->addSeparator();
    addKey(ExitKey);
    platform::ui::reachToolbarByKeys(this, Tbar);

    P1 = new QWidget(this);
    P1->setObjectName(QStringLiteral("P1"));
    // A plain child widget does not fill its own background; without this the grey around the page
    // would not show.
    P1->setAutoFillBackground(true);
    QPalette around = P1->palette();
    around.setColor(QPalette::Window, QColor(128, 128, 128));
    P1->setPalette(around);
    // eventFilter() lays the page out again on each resize of P1, and turns the mouse events of
    // PicPage into dragging.
    P1->installEventFilter(this);

    PicPage = new PageView(surface_, P1);
    PicPage->setObjectName(QStringLiteral("PicPage"));
    PicPage->installEventFilter(this);

    HS = new QScrollBar(Qt::Horizontal, P1);
    HS->setObjectName(QStringLiteral("HS"));
    VS = new QScrollBar(Qt::Vertical, P1);
    VS->setObjectName(QStringLiteral("VS"));
    Co = new QPushButton(P1);
    Co->setObjectName(QStringLiteral("Co"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // this corner piece.
    Co->setAutoDefault(false);
    Co->setFocusPolicy(Qt::NoFocus);
    for (QScrollBar *bar : {HS, VS}) {
        bar->setSingleStep(ScrollArrowStep);
        bar->hide();
    }
    Co->hide();
    // Runs when the bar itself is moved; apply() blocks the signal while it sets the bars. The new
    // edge is written to layout_ as well, since the next layout starts from the page's place
    // there.
    connect(HS, &QScrollBar::valueChanged, this, [this](int value) {
        layout_.horizontal.value = value;
        layout_.page.left = preview::EdgeAt(value);
        PicPage->move(pixelRect(layout_.page).topLeft());
    });
    connect(VS, &QScrollBar::valueChanged, this, [this](int value) {
        layout_.vertical.value = value;
        layout_.page.top = preview::EdgeAt(value);
        PicPage->move(pixelRect(layout_.page).topLeft());
    });

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    panel1_ = new QLabel(SBar);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedWidth(pixels(StatusPanelWidth));
    panel2_ = new QLabel(SBar);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // never widens the window
    SBar->addWidget(panel1_);
    SBar->addWidget(panel2_, 1);  // the rest of the bar

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Tbar);
    column->addWidget(P1, 1);
    column->addWidget(SBar);

    // The design size is only a floor: at it a page at 100 % shows barely a few rows.
    resize(pixels(7905), pixels(4155));
    // Each side takes the larger of the design size and 80 % of the screen's available area: an
    // area of 1920 × 1040 asks for at least 1536 × 832.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(size().expandedTo(screen->availableGeometry().size() * 0.8));
    platform::ui::placeOnFirstShow(this, platform::ui::Placement::ScreenCentre);
    // Gives P1 its real size now, before the window is shown. load() measures the viewport right
    // after this, and would otherwise lay the page out for a size P1 does not keep.
    column->activate();

    connect(CB, &QComboBox::currentIndexChanged, this,
            [this](int index) { zoomTo(preview::ZoomFactor(CB->itemText(index))); });
}

// Sets the starting state, then lets the zoom box draw the page. A voucher is one page of fixed
// size, set here because zoomTo() reads the page size from the page set only for a list.
void PagrVisual::load()
{
    job_.CurrentPreviewPage = 1;
    // One reading serves both fields; two readings around midnight could pair one day's date with
    // the other day's time.
    const QDateTime now = QDateTime::currentDateTime();
    job_.PrintCreationDate = now.date();
    job_.PrintCreationTime = now.time();
    if (voucher_) {
        job_.PageCount = 1;
        window_.PageWidth = VoucherPageWidth;
        window_.PageHeight = VoucherPageHeight;
    }
    // Only the corner counts here; zoomTo() works out the size.
    layout_.page = {preview::PageInset, preview::PageInset, 0, 0};
    showNavigation();
    {
        // Unblocked, the page would first be drawn at the first entry's zoom. The box still stands
        // at index 0 afterwards, so the step from 0 to 2 below emits the change that draws the
        // page. A default index of 0 would emit nothing and leave the page undrawn.
        const QSignalBlocker quiet(CB);  // filling selects the first entry
        CB->addItems(preview::ZoomChoices());
    }
    CB->setCurrentIndex(preview::DefaultZoomIndex);  // zooms and draws the page
    showPanels();
}

void PagrVisual::zoomTo(double zoom)
{
    zoom_ = zoom;
    if (!voucher_) {
        window_.PageWidth = job_.PageSettings.pageWidth();
        window_.PageHeight = job_.PageSettings.pageHeight();
    }
    layout_.page = preview::ZoomedPage(layout_.page, window_.PageWidth, window_.PageHeight, zoom, viewportWidth(),
                                       viewportHeight());
    surface_.resize(layout_.page.width, layout_.page.height);
    layOut();
    drawPage();
}

double PagrVisual::viewportWidth() const { return P1->contentsRect().width() * TwipsPerPixel; }
double PagrVisual::viewportHeight() const { return P1->contentsRect().height() * TwipsPerPixel; }

// The current place of the page goes in and comes back corrected, so a resize keeps the page where
// it was scrolled to, as far as the new reach allows.
void PagrVisual::layOut()
{
    apply(preview::LayOutPreview(viewportWidth(), viewportHeight(), layout_.page));
}

// The one place where a whole layout reaches the widgets; scrolling and dragging in between only
// move the page and its fields in layout_.
void PagrVisual::apply(const preview::Layout &layout)
{
    layout_ = layout;
    PicPage->setGeometry(pixelRect(layout.page));
    const auto place = [](QScrollBar *bar, const preview::ScrollBar &state) {
        // A changed range or value would otherwise run the bar's handler, which puts the page's
        // edge at 120 − value. A page that has just been centred because its bar went away would
        // jump to 120.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, state.maximum);
        bar->setPageStep(state.pageStep);
        bar->setValue(state.value);
        bar->setGeometry(pixelRect(state.geometry));
        bar->setVisible(state.visible);
    };
    place(HS, layout.horizontal);
    place(VS, layout.vertical);
    Co->setGeometry(pixelRect(layout.corner));
    Co->setVisible(layout.cornerVisible);
    // The page may reach under the bars and the corner, so these are kept on top of it.
    for (QWidget *w : {static_cast<QWidget *>(HS), static_cast<QWidget *>(VS), static_cast<QWidget *>(Co)})
        w->raise();
    PicPage->setCursor(layout.moveCursor ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

// The results are not looked at: the widget is repainted either way, so a page that failed halfway
// shows as far as it got.
void PagrVisual::drawPage()
{
    if (voucher_)
        ShowPreviewVoucher(*voucher_, surface_, window_, zoom_);
    else
        ShowPreviewPage(job_, surface_, window_, job_.CurrentPreviewPage, zoom_);
    PicPage->update();
}

void PagrVisual::showNavigation()
{
    // From the page count, before the page is drawn: a page that fails to draw leaves them right.
    const preview::Navigation open = preview::NavigationFor(job_.CurrentPreviewPage, job_.PageCount);
    // Looked up by the object names addKey() gives; findChild() returns null for a name no action
    // carries.
    findChild<QAction *>(QStringLiteral("First"))->setEnabled(open.First);
    findChild<QAction *>(QStringLiteral("previous"))->setEnabled(open.previous);
    findChild<QAction *>(QStringLiteral("Next"))->setEnabled(open.Next);
    findChild<QAction *>(QStringLiteral("Last"))->setEnabled(open.Last);
    window_.NextLastEnabled = open.Next;
}

void PagrVisual::showPanels()
{
    panel1_->setText(preview::PagePanelText(job_.CurrentPreviewPage));
    panel2_->setText(preview::CountPanelText(job_.PageCount, job_.PrintCreationDate, job_.PrintCreationTime));
}

// The page number changes first, since the keys, the drawing and the panel all read it from the
// job. A voucher's single page needs no new drawing, and the second panel depends on nothing that
// changes here.
void PagrVisual::navigate(const QString &key)
{
    job_.CurrentPreviewPage = preview::NavigatedPage(key, job_.CurrentPreviewPage, job_.PageCount);
    showNavigation();
    if (!voucher_)
        drawPage();
    panel1_->setText(preview::PagePanelText(job_.CurrentPreviewPage));
}

// Runs on printer_ when one is set, otherwise on a surface around the job's current printer. That
// surface lives only for this call, so run must not keep a reference to it.
bool PagrVisual::withPrinter(const std::function<bool(platform::printer::PrinterSurface &)> &run)
{
    if (printer_)
        return run(*printer_);
    platform::printer::QPrinterSurface paper(job_.CurrentPrinter());
    return run(paper);
}

// Prints without a dialog: a voucher in portrait, one copy; a list from page 1 to the last (0).
void PagrVisual::print()
{
    if (voucher_)
        printVoucher(1, 1);
    else
        printGrid(1, 0);
}

void PagrVisual::printGrid(qint32 first, qint32 last)
{
    // The result can be dropped because PrintGridPages shows its own failures.
    withPrinter([&](platform::printer::PrinterSurface &paper) { return PrintGridPages(job_, paper, first, last); });
}

// Fills the dialog from the present state, then takes the answer over in steps: the destination
// first, then paper and orientation, and the page range last, because a new paper can change the
// number of pages.
void PagrVisual::PrintSetupDialog()
{
    if (voucherPrinted_)
        return;
    QPrinter &current = job_.CurrentPrinter();
    const PageSettings &s = job_.PageSettings;
    platform::ui::PrintDialogRequest request;  // the voucher's page count is 1 from the load
    const bool toFile = current.outputFormat() == QPrinter::PdfFormat;
    request.destination = toFile ? platform::ui::PrintDialogRequest::PdfFile : platform::ui::PrintDialogRequest::Printer;
    // indexOf gives −1 when the current printer's name is not in the list.
    request.printerIndex = platform::printer::printerNames().indexOf(current.printerName());
    // The proposed name is the PDF file now in use, else the one the job remembers, else a default
    // in the documents folder.
    request.fileName = toFile && !current.outputFileName().isEmpty() ? current.outputFileName() : job_.PrintFileName;
    if (request.fileName.isEmpty())
        request.fileName = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                               .filePath(QStringLiteral("打印.pdf"));
    request.minPage = 1;
    request.maxPage = job_.PageCount;
    request.fromPage = 1;
    request.toPage = job_.PageCount;
    request.allPages = true;
    // A voucher starts at one copy whatever number the job remembers.
    request.copies = voucher_ ? 1 : job_.PrintCopies;
    const bool portrait = voucher_ || s.Orientation == 1;
    request.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    // The voucher goes on the printer's paper as it is; a list on the page set's.
    request.paper = voucher_ ? current.pageLayout().pageSize() : platform::printer::exactPaper(s.Width, s.Height);

    const std::optional<platform::ui::PrintDialogRequest> chosen = platform::ui::printDialog(request, this);
    // Up to here nothing of the job or the printer has been changed, so cancelling leaves no
    // trace.
    if (!chosen)
        return;
    // Where the pages go: the printer picked, or the PDF file named (kept for the next dialog).
    if (chosen->destination == platform::ui::PrintDialogRequest::PdfFile) {
        if (!platform::printer::selectPdfFile(current, chosen->fileName)) {
            platform::ui::messageBox(QStringLiteral("没有选择要打印到的 PDF 文件。"), platform::ui::Exclamation,
                                     QStringLiteral("打印预览"));
            return;
        }
        job_.PrintFileName = chosen->fileName;
    } else if (!platform::printer::selectPrinter(current, chosen->printerIndex)) {
        // Not the printer or the file used before: they were not chosen.
        platform::ui::messageBox(QStringLiteral("没有找到选择的打印机。"), platform::ui::Exclamation,
                                 QStringLiteral("打印预览"));
        return;
    }
    // Reached only once the destination has been accepted; a refused printer or file leaves the
    // number of copies as it was.
    job_.PrintCopies = chosen->copies;
    const qint16 orientation = chosen->orientation == QPageLayout::Portrait ? 1 : 2;
    // Compared by size, not by name: picking a paper of the same size is no change, and the page
    // set keeps its own paper code.
    const bool otherPaper = chosen->paper.isValid() && !chosen->paper.isEquivalentTo(request.paper);
    if (voucher_) {
        if (otherPaper)
            current.setPageSize(chosen->paper);
        job_.PrintFromPage = job_.PrintToPage = 1;
        printVoucher(orientation, chosen->copies);
        return;
    }
    // On false changePage() has already had the refusal shown and put the old page set back.
    if (!changePage(orientation, otherPaper ? std::optional<QPageSize>(chosen->paper) : std::nullopt))
        return;
    // The range was chosen from the pages counted before; a start past the pages counted now
    // prints nothing, and says so.
    const qint32 from = chosen->allPages ? 1 : chosen->fromPage;
    // Pages 4 to 5 chosen of 5, with 3 left after the new count: 4 is past 3, so the message comes
    // and nothing is printed.
    if (from > job_.PageCount) {
        platform::ui::messageBox(QStringLiteral("重新分页后只有 %1 页，没有第 %2 页起的内容可以打印。")
                                     .arg(job_.PageCount)
                                     .arg(from),
                                 platform::ui::Exclamation, QStringLiteral("打印预览"));
        return;
    }
    job_.PrintFromPage = from;
    // Cut to the new count: 2 to 5 chosen with 3 pages left prints 2 to 3.
    job_.PrintToPage = chosen->allPages ? job_.PageCount : std::min(chosen->toPage, job_.PageCount);
    printGrid(job_.PrintFromPage, job_.PrintToPage);
}

// True when the page is unchanged or rows fit on the new one; counts, keys and drawing then match
// it. False when no row fits, with the former page set restored.
bool PagrVisual::changePage(qint16 orientation, const std::optional<QPageSize> &paper)
{
    PageSettings &s = job_.PageSettings;
    if (orientation == s.Orientation && !paper)
        return true;
    // A full copy, because orientation, width, height and paper code may all change below.
    const PageSettings previous = s;
    s.Orientation = orientation;
    if (paper) {
        // The paper picked replaces the page set's: its size, and no paper code over it.
        const QSizeF twips = platform::printer::paperTwips(*paper);
        s.Width = qint32(std::lround(twips.width()));
        s.Height = qint32(std::lround(twips.height()));
        s.PaperSize = 255;
    }
    // Another page holds another number of rows: count again, or a portrait page set would run
    // off a landscape page.
    if (CountPages(job_, job_.PrintControlKind)) {
        // With page 5 on show and 3 pages left, page 3 is shown. This comes before the keys and
        // the drawing, which both use the number.
        job_.CurrentPreviewPage = std::min(job_.CurrentPreviewPage, job_.PageCount);
        showNavigation();
        zoomTo(zoom_);
        showPanels();
        return true;
    }
    // No row fits that way: the run refuses and says so, and the preview stays as it was.
    job_.RowsPerPage = 0;
    printGrid(1, 0);
    // Restored before counting: the count works on the job's page set, and the row and page
    // numbers must belong to the page still on show.
    s = previous;
    CountPages(job_, job_.PrintControlKind);
    return false;
}

// A voucher can be printed successfully once per window. The source is asked again here, so what
// is printed is what it gives now, not the copy fetched for the preview.
void PagrVisual::printVoucher(int orientation, int copies)
{
    if (voucherPrinted_)
        return;
    const bool printed = withPrinter([&](platform::printer::PrinterSurface &paper) {
        return PrintVoucher(voucherSource_(), paper, orientation, copies);
    });
    if (!printed)
        return;  // shown; the voucher can be printed again
    // Set only after success. The flag also stops later calls that do not come through the two
    // disabled keys.
    voucherPrinted_ = true;
    endVoucherMode();
    findChild<QAction *>(QStringLiteral("PrintSetup"))->setEnabled(false);
    findChild<QAction *>(QStringLiteral("Print"))->setEnabled(false);
}

// Clears the job's flag at most once per window. A closed preview that deletes itself is destroyed
// later, perhaps after a new voucher window has set the flag again; without voucherModeEnded_ its
// destructor would switch off the new window's mode. For a list preview this does nothing.
void PagrVisual::endVoucherMode()
{
    if (!voucher_ || voucherModeEnded_)
        return;
    voucherModeEnded_ = true;
    job_.VoucherPrintMode = false;
}

// Esc, the Exit key and the title bar's close button all end here, so the mode is over as soon as
// the window closes, not only when it is destroyed.
void PagrVisual::done(int result)
{
    endVoucherMode();
    QDialog::done(result);
}

// Only watches: the events are passed on to the base class. A resize lays the page out but does
// not redraw it, as its image depends on the zoom and not on the viewport.
bool PagrVisual::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == P1 && event->type() == QEvent::Resize) {
        layOut();
    } else if (watched == PicPage) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: pagePressed(static_cast<QMouseEvent *>(event)->position()); break;
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            pageMoved(move->position(), move->buttons());
            break;
        }
        case QEvent::MouseButtonRelease: pageReleased(); break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PagrVisual::pagePressed(QPointF pos)
{
    // The grip is a point on the page, not in the viewport; pageMoved() relies on this.
    DragStartX = qint32(std::lround(pos.x() * TwipsPerPixel));
    DragStartY = qint32(std::lround(pos.y() * TwipsPerPixel));
}

void PagrVisual::pageMoved(QPointF pos, Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton) || !(layout_.horizontal.visible || layout_.vertical.visible))
        return;
    // Positions are relative to PicPage, which moves along, so the distance from the grip is just
    // the step still missing. Gripped at 1000 and now at 1150, the page goes 150 twips right, and
    // a pointer at rest then reads 1000 again. The grip therefore stays unchanged during the drag.
    layout_.page.left += std::lround(pos.x() * TwipsPerPixel) - DragStartX;
    layout_.page.top += std::lround(pos.y() * TwipsPerPixel) - DragStartY;
    PicPage->move(pixelRect(layout_.page).topLeft());
}

// During the drag the page may go past its limits and the bars stand still; here the page settles
// and the bars take up its position.
void PagrVisual::pageReleased() { apply(preview::DroppedPage(viewportWidth(), viewportHeight(), layout_.page)); }

// Matches the very same job object, by address. A closed window still waiting for its deletion is
// not visible and so is not found.
PagrVisual *PagrVisual::find(const PrintJob &job)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *preview = qobject_cast<PagrVisual *>(w);
        if (preview && &preview->job_ == &job && preview->isVisible())
            return preview;
    }
    return nullptr;
}

void installPreviewWindow(PrintJob &job)
{
    // The open preview is closed before the new window is built, so a voucher's mode has ended
    // when the list loads. exec() returns only when the preview is closed, and so does the
    // launcher.
    job.PreviewLauncher = [](PrintJob &shown) {
        // One preview at a time: a voucher preview left open gives way to the list's.
        if (PagrVisual *open = PagrVisual::find(shown))
            open->close();
        PagrVisual window(shown);
        window.exec();
    };
}

// Null when the voucher feature is off or a list preview of this job is open. An unprinted voucher
// preview is brought to the front and returned, and the new source is not used; a printed one is
// closed and replaced.
PagrVisual *openVoucherPreview(PrintJob &job, VoucherSource source)
{
    if (!job.features.voucher)
        return nullptr;
    if (PagrVisual *open = PagrVisual::find(job)) {
        if (!open->isVoucherPreview())
            return nullptr;
        if (!open->voucherPrinted()) {
            open->raise();
            open->activateWindow();
            return open;
        }
        open->close();
    }
    auto *window = new PagrVisual(job, std::move(source));
    // The window deletes itself on closing, so the returned pointer is valid only until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace tillora
