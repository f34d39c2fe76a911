/*
 * Supplies the print tests with filled list views, a temporary program folder with its view.cfg, a
 * scripted print dialog and a filter for recorded drawing lines. ProgramFolder and
 * PrintDialogAnswer change program-wide state in their constructors and reset it in their
 * destructors, so each has to live as long as the code that relies on it. The folder has to exist
 * before prepare(), which loads the page set.
 */
#include "tests/print/print_fixture.h"

#include <QFile>
#include <QTest>

#include "common/program_folder.h"
#include "platform/profile/profile_file.h"
#include "print/page_settings.h"

namespace printtest {

std::unique_ptr<platform::ui::ListView> makeGrid(const QList<Column> &columns, const QList<QStringList> &rows)
{
    auto grid = std::make_unique<platform::ui::ListView>();
    for (const Column &c : columns)
        grid->addColumnHeader(c.caption, c.width, c.alignment);
    for (const QStringList &row : rows)
        grid->addListItem(row.value(0), row.mid(1));
    return grid;
}

std::unique_ptr<platform::ui::ListView> numberedGrid(int rows)
{
    QList<QStringList> cells;
    for (int i = 1; i <= rows; ++i)
        cells << QStringList{QString::number(i)};
    return makeGrid({{QStringLiteral("序号"), 1000}, {QStringLiteral("名称"), 2000}}, cells);
}

ProgramFolder::ProgramFolder(const QStringList &listViewLines)
{
    common::setProgramFolder(folder_.path());
    if (!listViewLines.isEmpty())
        writeViewCfg(platform::profile::toGbk(QStringLiteral("[ListView]\r\n") + listViewLines.join(QStringLiteral("\r\n"))
                                              + QStringLiteral("\r\n")));
}

// Runs before folder_ is destroyed, so the program folder setting is reset while the directory
// still exists.
ProgramFolder::~ProgramFolder() { common::setProgramFolder(QString()); }

void ProgramFolder::writeViewCfg(const QByteArray &gbkText) const
{
    QFile file(folder_.file(QStringLiteral("view.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gbkText);
}

PrintDialogAnswer::PrintDialogAnswer(Answer answer)
{
    // The hook keeps a pointer to this object, which is why the destructor removes it. Requests
    // are stored before the answer is worked out, so a cancelled dialog is recorded too.
    platform::ui::setPrintDialogHook([this, answer](const platform::ui::PrintDialogRequest &request) {
        requests << request;
        return answer(request);
    });
}

PrintDialogAnswer::~PrintDialogAnswer() { platform::ui::setPrintDialogHook({}); }

void prepare(tillora::PrintJob &job, platform::ui::ListView &grid)
{
    // The job only points to the grid, which must therefore outlive its use. The settings come
    // before CountPages(), which computes from them.
    job.GridControl = &grid;
    job.PrintControlKind = 1;
    tillora::LoadPageSet(job.PageSettings, QStringLiteral("ListView"));
    QVERIFY(tillora::CountPages(job, 1));
}

QStringList drawn(const platform::printer::RecordingSurface &surface, const QString &kind, int page)
{
    QStringList out;
    for (const platform::printer::DrawOp &op : surface.ops()) {
        const QString line = op.toString();
        // The blank after the kind keeps "text" from matching a longer kind that begins the same
        // way.
        if ((page < 0 || op.page == page) && line.startsWith(kind + QLatin1Char(' ')))
            out << line;
    }
    return out;
}

} // namespace printtest
