// Times the print engine on a long list: paginating and drawing a 10 000-row grid of eight
// columns on the recording surface (against drawing the same cells straight onto it), and drawing
// one preview page at 100 % on the page image.
// Run by hand: build/tillora-printbench [rows]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "common/program_folder.h"
#include "platform/printer/page_image_surface.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/list_view.h"
#include "print/grid_print.h"

namespace {

double bestOf(int runs, const auto &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir folder;  // no view.cfg: every default
    common::setProgramFolder(folder.path());

    platform::ui::ListView grid;
    const QStringList captions{"序号", "商品类别", "商品名称", "商品编码", "规格", "单位", "单价", "金额"};
    for (int c = 0; c < captions.size(); ++c)
        grid.addColumnHeader(captions[c], c == 2 ? 2400 : 1100, c >= 6 ? 1 : c == 0 ? 0 : 2);
    for (int r = 1; r <= rows; ++r)
        grid.addListItem(QString::number(r), {QStringLiteral("饮料"), QStringLiteral("矿泉水（大瓶装）第%1号").arg(r),
                                              QStringLiteral("SP%1").arg(r, 6, 10, QLatin1Char('0')),
                                              QStringLiteral("550ml"), QStringLiteral("瓶"), QStringLiteral("1.50"),
                                              QString::number(r * 1.5, 'f', 2)});

    tillora::PrintJob job(tillora::Features::program());
    job.PrintHeadline = QStringLiteral("商品资料明细表");
    job.GridControl = &grid;
    tillora::LoadPageSet(job.PageSettings, QStringLiteral("ListView"));
    tillora::CountPages(job, 1);
    job.CurrentPreviewPage = 1;

    int pages = 0;
    const double printMs = bestOf(5, [&] {
        platform::printer::RecordingSurface paper;
        tillora::PrintGridPages(job, paper, 1, 0);
        pages = paper.pageCount();
    });

    // Raw: the same cells drawn straight onto the surface, a box and a text each, a page at a
    // time, with no layout work at all.
    const int perPage = std::max(1, job.RowsPerPage);
    const double rawMs = bestOf(5, [&] {
        platform::printer::RecordingSurface paper;
        paper.setFont({});
        for (int r = 0; r < grid.listItemCount(); ++r) {
            if (r > 0 && r % perPage == 0)
                paper.newPage();
            const double y = 1440 + (r % perPage) * 300;
            double x = 1000;
            for (int c = 0; c < grid.columnHeaderCount(); ++c) {
                const double w = grid.columnHeaderWidth(c);
                paper.drawBox(x, y, x + w, y + 300);
                paper.drawText(x + 60, y + 40, grid.cellText(r, c));
                x += w;
            }
        }
        paper.endDocument();
    });

    platform::printer::PageImageSurface page;
    page.resize(job.PageSettings.pageWidth(), job.PageSettings.pageHeight());
    tillora::PreviewPage window;
    const double previewMs = bestOf(20, [&] {
        tillora::ShowPreviewPage(job, page, window, 1, 1.0);
        page.image();  // finish the painting
    });

    std::printf("grid of %d rows × 8 columns, %d pages: paginated and drawn in %.1f ms, raw %.1f ms, %.2fx\n", rows, pages,
                printMs, rawMs, printMs / rawMs);
    std::printf("preview page 1 at 100 %% (%d rows): drawn in %.2f ms\n", job.RowsPerPage, previewMs);
    return 0;
}
