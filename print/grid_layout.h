#pragma once
// The pieces of a page's layout that the printout and the preview share.
#include <QList>
#include <QString>

#include "platform/ui/list_view.h"

namespace platform::printer {
class PrintSurface;
}

namespace tillora {

class PrintJob;
struct PageSettings;

// value × zoom × factor to the nearest whole number, halves to even.
qint32 ScaleTwips(qint32 value, double zoom, double factor);

// Replaces &yyyy, &mm, &dd (no leading zeros), &Time, &Date, &Now, &PageCount, &Page and
// &UserData, letters in any case. Page 0 stands for the page the preview shows. Texts are put
// in literally and not looked at again, so a user text holding "&Page" stays as it is.
QString ExpandPlaceholders(const PrintJob &job, const QString &text, qint32 page);

// The grid's columns as a run lays them out: each drawn column widened by 284 twips, hidden
// ones (width 0) kept at 0.
struct GridColumns {
    QStringList captions;
    QList<qint32> widths;
    QList<int> alignments;
    qint64 total = 0;  // unscaled sum of the widths

    int count() const { return int(widths.size()); }
};
// Throws PrintFailure for a grid without a column to draw.
GridColumns PrepareColumns(const platform::ui::ListView &grid);

// The grid's left edge in page twips: the left margin, or centred on the page when the page
// set asks and there is room (measured with the unscaled total).
qint32 GridLeft(const PageSettings &settings, qint64 total);

// The text a cell shows in `available` twips: whole when it fits (width at most available) or
// shortening is off; otherwise its longest beginning whose width with "..." is strictly below
// available, or failing that its first character and ".".
struct FittedText {
    QString text;
    double width = 0;  // measured
    bool shortened = false;
};
FittedText FitCellText(platform::printer::PrintSurface &surface, const QString &text, double available,
                       bool shorten);

} // namespace tillora
