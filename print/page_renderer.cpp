/*
 * Places the bands of a page from the top down with a running position, and the bottom band from
 * the lower edge of the page. drawPage sets the order and hands the work to bandText, cellRow and
 * sumRow, which turn page-set lengths into drawn ones through length and column widths through
 * span. Font and line width are state of the surface, so they are set before the text and boxes
 * that use them; text is measured in the current font too. The sum object, where there is one,
 * collects each row as it is drawn and is asked for its texts afterwards.
 */
#include "print/page_renderer.h"

#include "common/number_text.h"
#include "print/print_job.h"

namespace tillora {

using platform::printer::Font;

namespace {
// Twips between the edge of a cell and its text.
constexpr double CellInset = 60;
// Grid rows count from 0, so -1 cannot be mistaken for one.
constexpr int CaptionRow = -1;
} // namespace

// Job, surface, grid and columns are held by reference and have to outlive the renderer; the
// geometry is copied.
PageRenderer::PageRenderer(const PrintJob &job, platform::printer::PrintSurface &surface,
                           const platform::ui::ListView &grid, const GridColumns &columns,
                           const PageGeometry &geometry)
    : job_(job), surface_(surface), grid_(grid), columns_(columns), geometry_(geometry),
      gridLeft_(GridLeft(job.PageSettings, columns.total))
{
    // Without both switches sums_ stays null, and drawPage leaves out the adding as well as the
    // sum rows.
    if (job.features.pageSums && job.PrintTotalsFlag == 1)
        sums_ = std::make_unique<SumRows>(job.PageSettings, columns);
}

PageRenderer::~PageRenderer() = default;

// A length of the page set as drawn: zoomed in the preview, unchanged on paper.
double PageRenderer::length(double twips) const
{
    // The cast drops any fraction, so preview lengths are scaled from whole twips.
    return geometry_.preview ? ScaleTwips(qint32(twips), geometry_.zoom, 1) : twips;
}

// A width of the grid as drawn: scaled to the printable width (and zoomed).
double PageRenderer::span(qint64 width) const
{
    // On paper a width of 1440 at scale 1.25 becomes 1800, with fractions kept; cellRow does the
    // rounding.
    return geometry_.preview ? ScaleTwips(qint32(width), geometry_.zoom, geometry_.scale)
                             : double(width) * geometry_.scale;
}

Font PageRenderer::bandFont(const Font &font) const
{
    if (!geometry_.preview)
        return font;
    // The preview draws in its page's own face, at a whole number of points.
    Font zoomed = font;
    zoomed.name.clear();
    // The size is rounded before it is zoomed, with halves going to the even number, so 10.5
    // points are scaled as 10.
    zoomed.size = ScaleTwips(qint32(common::roundHalfEven(font.size)), geometry_.zoom, 1);
    return zoomed;
}

void PageRenderer::bandText(const Font &font, const QString &text, double top, qint32 height,
                            qint32 align, bool bottomBand)
{
    const PageSettings &s = job_.PageSettings;
    surface_.setFont(bandFont(font));
    // An empty band still takes up its height, because drawPage places the next band from the page
    // set and not from what was drawn.
    if (text.isEmpty())
        return;
    // Measured in the font just set, which is already zoomed in the preview, so these two sizes do
    // not go through length again.
    const double w = surface_.textWidth(text);
    const double h = surface_.textHeight(text);
    const double page = geometry_.pageWidth;
    float x;
    // Centring works between the margins: on paper 16840 wide with margins of 567, a text 1706
    // wide starts at 567 + (15706 - 1706) / 2 = 7567. Values other than 1 and 2 align left, which
    // for the bottom band means the page edge and not the margin.
    switch (align) {
    case 1: x = float(length(page - s.Right) - w); break;
    case 2: x = float(length(s.Left) + (length(page - s.Left - s.Right) - w) / 2); break;
    default: x = bottomBand ? 0.0f : float(length(s.Left)); break;
    }
    // A text taller than its band gives a negative offset and sticks out equally above and below.
    const float y = float(length(top) + (length(height) - h) / 2);
    surface_.drawText(x, y, text);
}

void PageRenderer::cellRow(int row, double top, double bottom, bool shorten)
{
    const double inset = length(CellInset);
    double x = length(gridLeft_);
    for (int c = 0; c < columns_.count(); ++c) {
        const qint32 width = columns_.widths[c];
        // A column of width 0 gets no text and no box, and the next column takes its place.
        if (width == 0)
            continue;
        // Paper edges are rounded to whole units, so 567 + 100.4 ends at 667. The next cell starts
        // from that rounded edge, which keeps the border between neighbours in one place.
        const double right = geometry_.preview ? x + span(width) : double(common::roundHalfEven(x + span(width)));
        // On paper the inset comes off the scaled width, in the preview before scaling.
        const double available = geometry_.preview ? span(width - qint64(CellInset))
                                                   : double(float(span(width) - CellInset));
        const QString text = row == CaptionRow ? columns_.captions[c] : grid_.cellText(row, c);
        if (!text.isEmpty()) {
            const FittedText fitted = FitCellText(surface_, text, available, shorten);
            double tx = x + inset;
            // Only text that was not shortened follows the column's alignment; shortened text
            // stays at the left inset.
            if (!fitted.shortened && columns_.alignments[c] == platform::ui::ListView::lvwColumnRight)
                tx = right - fitted.width - inset;
            else if (!fitted.shortened && columns_.alignments[c] == platform::ui::ListView::lvwColumnCenter)
                tx = x + (right - x - fitted.width) / 2;
            const double ty = top + (bottom - top - surface_.textHeight(fitted.text)) / 2;
            surface_.drawText(tx, ty, fitted.text);
        }
        // The box is drawn for empty cells too, so the grid lines have no gaps.
        surface_.drawBox(x, top, right, bottom);
        x = right;
    }
}

// Draws one box across all columns, with the caption at the left and the sums ending at the right
// inset, so a longer sum text grows towards the caption.
void PageRenderer::sumRow(const QString &caption, const QString &text, double top, double height)
{
    const double left = length(gridLeft_);
    const double right = left + span(columns_.total);
    const double inset = length(CellInset);
    surface_.drawText(left + inset, top + (height - surface_.textHeight(caption)) / 2, caption);
    if (!text.isEmpty())
        surface_.drawText(right - inset - surface_.textWidth(text), top + (height - surface_.textHeight(text)) / 2,
                          text);
    surface_.drawBox(left, top, right, top + height);
}

void PageRenderer::drawPage(qint32 page)
{
    const PageSettings &s = job_.PageSettings;
    // In the preview the placeholder follows the job's CurrentPreviewPage, so 0 is passed in place
    // of a page number.
    const qint32 placeholderPage = geometry_.preview ? 0 : page;

    bandText(s.PageTop.Font, ExpandPlaceholders(job_, s.PageTop.Text, placeholderPage), s.Top,
             s.PageTop.Height, s.PageTop.Align, false);

    const bool title = page == 1 || s.PageHeadline.AllPage;
    if (title)
        bandText(s.PageHeadline.Font, ExpandPlaceholders(job_, job_.PrintHeadline, placeholderPage),
                 double(s.Top) + s.PageTop.Height, s.PageHeadline.Height, s.PageHeadline.Align, false);

    surface_.setFont(bandFont(s.PageGridHeadLine.Font));
    surface_.setLineWidth(s.PageGridHeadLine.LineWidth);
    // Without a title the grid moves up by the title's height: with a top margin of 567 and bands
    // of 255 the captions start at 822 instead of 1077. The rows per page stay the same.
    const double captionTop = length(double(s.Top) + s.PageTop.Height + (title ? s.PageHeadline.Height : 0));
    double top = captionTop + length(s.PageGridHeadLine.Height);
    cellRow(CaptionRow, captionTop, top, s.PageGridHeadLine.TextShorten);

    surface_.setFont(bandFont(s.PageGrid.Font));
    surface_.setLineWidth(s.PageGrid.LineWidth);
    const double rowHeight = length(s.PageGrid.Height);
    // With 20 rows per page, page 2 covers rows 20 to 39, and page 3 of a 45-row grid stops after
    // row 44. The 64-bit product keeps large page numbers from overflowing.
    const qint64 first = qint64(page - 1) * job_.RowsPerPage;  // 0-based rows
    const qint64 last = std::min<qint64>(qint64(page) * job_.RowsPerPage, grid_.listItemCount());
    // Has to come before the first addRow, so that the page sum covers this page's rows alone.
    if (sums_)
        sums_->startPage();
    for (qint64 row = std::max<qint64>(first, 0); row < last; ++row) {
        cellRow(int(row), top, top + rowHeight, s.PageGrid.TextShorten);
        // This can throw on a cell of a summed column, after the row itself has been drawn.
        if (sums_)
            sums_->addRow(grid_, int(row));
        top += rowHeight;
    }

    // The sum rows follow the last data row directly, so they sit higher on a short page. When the
    // page sum is off, top does not move and the grand total takes its place.
    if (sums_) {
        surface_.setFont(bandFont(s.PageAmount.Font));
        surface_.setLineWidth(s.PageAmount.LineWidth);
        if (s.PageAmount.AmountSwitch) {
            const double height = length(s.PageAmount.Height);
            sumRow(QStringLiteral("本页合计"), sums_->pageSumText(), top, height);
            top += height;
        }
        surface_.setFont(bandFont(s.AllAmount.Font));
        surface_.setLineWidth(s.AllAmount.LineWidth);
        if (job_.drawsGrandTotal() && page == job_.PageCount)
            sumRow(QStringLiteral("总计"), sums_->grandTotalText(grid_), top, length(s.AllAmount.Height));
    }

    // Measured up from the lower edge, whatever the rows above took: a height of 11907 with a
    // margin of 567 and a band of 255 puts it at 11085.
    bandText(s.PageBottom.Font, ExpandPlaceholders(job_, s.PageBottom.Text, placeholderPage),
             geometry_.pageHeight - s.Bottom - s.PageBottom.Height, s.PageBottom.Height, s.PageBottom.Align, true);
}

} // namespace tillora
