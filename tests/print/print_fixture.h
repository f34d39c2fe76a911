#pragma once
// What the print tests share: a list view filled like a list window fills it, a view.cfg in a
// throwaway program folder, and the drawing of a recording surface picked apart.
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/printer/recording_surface.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/list_view.h"
#include "print/print_job.h"
#include "tests/support/printed_pdf.h"
#include "tests/support/temp_program_folder.h"

namespace printtest {

struct Column {
    QString caption;
    double width;
    int alignment = platform::ui::ListView::lvwColumnLeft;
};

std::unique_ptr<platform::ui::ListView> makeGrid(const QList<Column> &columns, const QList<QStringList> &rows);
// Rows "1", "2", … in the first column and the other columns empty.
std::unique_ptr<platform::ui::ListView> numberedGrid(int rows);

// A program folder of its own whose view.cfg holds the [ListView] lines given (GBK).
class ProgramFolder {
public:
    explicit ProgramFolder(const QStringList &listViewLines = {});
    ~ProgramFolder();
    void writeViewCfg(const QByteArray &gbkText) const;
    QString path() const { return folder_.path(); }

private:
    testsupport::TempProgramFolder folder_;
};

// Answers the print dialog while it lives and keeps the requests it was shown.
class PrintDialogAnswer {
public:
    using Answer = std::function<std::optional<platform::ui::PrintDialogRequest>(platform::ui::PrintDialogRequest)>;
    explicit PrintDialogAnswer(Answer answer);
    ~PrintDialogAnswer();
    QList<platform::ui::PrintDialogRequest> requests;
};

// Loads the page set "ListView" into the job for grid and counts its pages.
void prepare(tillora::PrintJob &job, platform::ui::ListView &grid);

// The recorded lines of one kind ("text", "box", "font", …), of one 0-based page or all.
QStringList drawn(const platform::printer::RecordingSurface &surface, const QString &kind, int page = -1);

} // namespace printtest
