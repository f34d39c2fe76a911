/*
 * Works out the positions, widths and texts from which a grid page is built. PrepareColumns reads
 * the grid and adds up the widened columns, and that unscaled total is what GridLeft needs to
 * place the grid. FitCellText measures on the target surface, so its result holds only for the
 * font set there at the time. ScaleTwips and ExpandPlaceholders stand apart and keep no state.
 */
#include "print/grid_layout.h"

#include <array>

#include "common/number_text.h"
#include "platform/printer/print_surface.h"
#include "print/page_settings.h"
#include "print/print_failure.h"
#include "print/print_job.h"

namespace tillora {

qint32 ScaleTwips(qint32 value, double zoom, double factor)
{
    // Rounds once, after both factors: 25 at zoom 0.5 and factor 1 is 12.5 and gives 12.
    return qint32(common::roundHalfEven(double(value) * zoom * factor));
}

QString ExpandPlaceholders(const PrintJob &job, const QString &text, qint32 page)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    const QDate date = job.PrintCreationDate;
    const QString time = job.PrintCreationTime.toString(QStringLiteral("hh:mm:ss"));
    const QString longDate = date.toString(QStringLiteral("yyyy年MM月dd日"));
    // Longer names first where one begins another (&PageCount before &Page).
    const std::array<std::pair<QString, QString>, 9> placeholders{{
        {QStringLiteral("&yyyy"), QString::number(date.year())},
        {QStringLiteral("&mm"), QString::number(date.month())},
        {QStringLiteral("&dd"), QString::number(date.day())},
        {QStringLiteral("&Time"), time},
        {QStringLiteral("&Date"), longDate},
        {QStringLiteral("&Now"), longDate + QLatin1Char(' ') + time},
        {QStringLiteral("&PageCount"), QString::number(job.PageCount)},
        {QStringLiteral("&Page"), QString::number(page == 0 ? job.CurrentPreviewPage : page)},
        {QStringLiteral("&UserData"), job.PrintUserData},
    }};
    QString out;
    out.reserve(text.size() + 16);
    // A single pass over the source text: on page 3 of 12, "&Page/&PageCount" becomes "3/12". An
    // ampersand that begins no known name is copied as it stands.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == QLatin1Char('&')) {
            for (const auto &[name, value] : placeholders) {
                if (QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

GridColumns PrepareColumns(const platform::ui::ListView &grid)
{
    GridColumns columns;
    for (int c = 0; c < grid.columnHeaderCount(); ++c) {
        const double width = grid.columnHeaderWidth(c);
        const qint32 widened = width == 0 ? 0 : qint32(common::roundHalfEven(width + 284));
        columns.captions << grid.columnHeaderText(c);
        columns.widths << widened;
        columns.alignments << grid.columnHeaderAlignment(c);
        columns.total += widened;
    }
    // Reached both by a grid without columns and by one whose columns are all hidden.
    if (columns.total == 0)
        throw PrintFailure{QStringLiteral("列表没有可以打印的列。")};
    return columns;
}

qint32 GridLeft(const PageSettings &s, qint64 total)
{
    if (!s.AllAmount.AutoGridCenter)
        return s.Left;
    const qint64 page = s.pageWidth();
    // Centres between the margins: on a page of 12000 with margins of 1000 and a total of 6000,
    // the left edge is 1000 + 4000 / 2 = 3000. A grid too wide for that space starts at the left
    // margin.
    if (s.Left < page - total - s.Right)
        return qint32(common::roundHalfEven(s.Left + double(page - s.Left - s.Right - total) / 2));
    return s.Left;
}

FittedText FitCellText(platform::printer::PrintSurface &surface, const QString &text, double available,
                       bool shorten)
{
    const double whole = surface.textWidth(text);
    if (text.isEmpty() || !shorten || whole <= available)
        return {text, whole, false};
    const QString dots = QStringLiteral("...");
    // Tries the longest beginning first, so the first that fits is the answer. With every
    // character 100 wide and 500 available, "ABCDEF" becomes "A...", as "AB..." measures exactly
    // 500 and is refused.
    for (qsizetype k = text.size(); k >= 1; --k) {
        if (k < text.size() && text[k - 1].isHighSurrogate())
            continue;  // never half a character
        const QString candidate = text.left(k) + dots;
        const double width = surface.textWidth(candidate);
        if (width < available)
            return {candidate, width, true};
    }
    // The last resort is not checked against available and may be wider than the cell. The text
    // has a first character here, since an empty one has already returned.
    const QString first = text.left(text[0].isHighSurrogate() ? 2 : 1) + QLatin1Char('.');
    return {first, surface.textWidth(first), true};
}

} // namespace tillora
