#pragma once
// File open/save and print dialogs behind one call each, with a test hook like the message box.
// Filters are given in the "描述|*.ext|描述|*.*" form the windows use.
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform::ui {

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString filter;          // "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*"
    QString fileName;        // proposed name (and folder)
    QString folder;          // where the dialog opens; empty: Qt's choice
    bool mustExist = false;  // open: only existing files
};

// The chosen path, or nothing when the user cancelled. A save asks before replacing a file.
// The dialog's own labels are Chinese, as the rest of the program.
std::optional<QString> fileDialog(const FileDialogRequest &request, QWidget *parent = nullptr);

using FileDialogHook = std::function<std::optional<QString>(const FileDialogRequest &)>;
void setFileDialogHook(FileDialogHook hook);

// Qt's filter text for the "描述|pattern" pairs: "备份文件(*.bak) (*.bak);;…".
QString qtFilter(const QString &vbFilter);

struct PrintDialogRequest {
    enum Destination { Printer, PdfFile };
    Destination destination = Printer;
    int printerIndex = -1;   // position in the printer list (Printer); -1 for the default one
    QString fileName;        // the PDF file (PdfFile)
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    bool allPages = true;
    int copies = 1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize paper;         // upright
};

// The choices made (where the pages go, which pages, how many, which way round, on what paper),
// or nothing when cancelled.
std::optional<PrintDialogRequest> printDialog(const PrintDialogRequest &request, QWidget *parent = nullptr);

using PrintDialogHook = std::function<std::optional<PrintDialogRequest>(const PrintDialogRequest &)>;
void setPrintDialogHook(PrintDialogHook hook);

} // namespace platform::ui
