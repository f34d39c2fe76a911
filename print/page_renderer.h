#pragma once
// Draws one page of the grid, band by band, on paper or on the preview page. The preview
// differs from paper only where its zoom enters (lengths through ScaleTwips, fonts in the
// page's own face at a zoomed whole size) and in taking the page size from the page set.
#include <memory>

#include "platform/printer/print_surface.h"
#include "platform/ui/list_view.h"
#include "print/grid_layout.h"
#include "print/sum_rows.h"

namespace tillora {

class PrintJob;

struct PageGeometry {
    bool preview = false;
    double zoom = 1;        // preview only
    double pageWidth = 0;   // the printer's page width, or the page set's in the preview
    double pageHeight = 0;
    double scale = 1;       // column scale
};

class PageRenderer {
public:
    PageRenderer(const PrintJob &job, platform::printer::PrintSurface &surface,
                 const platform::ui::ListView &grid, const GridColumns &columns, const PageGeometry &geometry);
    ~PageRenderer();

    // Throws PrintFailure (a cell of a summed column) or SurfaceError (the device).
    void drawPage(qint32 page);

private:
    double length(double twips) const;
    double span(qint64 width) const;
    platform::printer::Font bandFont(const platform::printer::Font &font) const;
    void bandText(const platform::printer::Font &font, const QString &text, double top, qint32 height,
                  qint32 align, bool bottomBand);
    void cellRow(int row, double top, double bottom, bool shorten);
    void sumRow(const QString &caption, const QString &text, double top, double height);

    const PrintJob &job_;
    platform::printer::PrintSurface &surface_;
    const platform::ui::ListView &grid_;
    const GridColumns &columns_;
    const PageGeometry geometry_;
    const qint32 gridLeft_;
    std::unique_ptr<SumRows> sums_;  // only while the sum rows are switched on
};

} // namespace tillora
