/*
 * Turns a request structure into a Qt dialog and the user's answer back into a path or a new
 * request. Each dialog function first asks its hook; a hook that is set answers in place of the
 * dialog, and no window opens. The hooks are process-wide state. Printing passes through a
 * QPrinter: the request is written into it, the dialog edits it, and the choices are read back
 * from it.
 */
#include "platform/ui/file_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTimer>

namespace platform::ui {

namespace {
// The hook is a local static, so it is built on first use and can be set from other static
// initialisers. It starts empty, which means the real dialog.
FileDialogHook &fileHook()
{
    static FileDialogHook hook;
    return hook;
}
PrintDialogHook &printHook()
{
    static PrintDialogHook hook;
    return hook;
}
} // namespace

// Passing an empty function brings the real dialog back.
void setFileDialogHook(FileDialogHook hook) { fileHook() = std::move(hook); }
void setPrintDialogHook(PrintDialogHook hook) { printHook() = std::move(hook); }

QString qtFilter(const QString &vbFilter)
{
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the pieces in pairs: "A|*.bmp;*.jpg|B|*.*" splits into four and becomes "A (*.bmp
    // *.jpg);;B (*.*)". A last description without a pattern is dropped by the i + 1 test.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns inside the brackets with spaces.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> fileDialog(const FileDialogRequest &request, QWidget *parent)
{
    if (fileHook())
        return fileHook()(request);

    QFileDialog dialog(parent, request.title, request.folder, qtFilter(request.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the labels below are Qt's own dialog's
    dialog.setAcceptMode(request.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, request.kind == FileDialogRequest::Save ? QStringLiteral("保存")
                                                                                      : QStringLiteral("打开"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // A save must accept a name that does not exist yet, so mustExist counts only for an open.
    dialog.setFileMode(request.kind == FileDialogRequest::Save
                           ? QFileDialog::AnyFile
                           : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<PrintDialogRequest> printDialog(const PrintDialogRequest &request, QWidget *parent)
{
    if (printHook())
        return printHook()(request);

    QPrinter printer(QPrinter::HighResolution);
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // An index outside the list, such as -1, leaves the printer QPrinter picked by default.
    if (request.printerIndex >= 0 && request.printerIndex < printers.size())
        printer.setPrinterName(printers[request.printerIndex].printerName());
    // Without any installed printer the output goes to PDF even if the request asked for a
    // printer.
    if (request.destination == PrintDialogRequest::PdfFile || printers.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(request.fileName);
    }
    printer.setPageOrientation(request.orientation);
    if (request.paper.isValid())
        printer.setPageSize(request.paper);
    printer.setCopyCount(request.copies);
    // From 0 to 0 is Qt's way of saying the whole document.
    printer.setFromTo(request.allPages ? 0 : request.fromPage, request.allPages ? 0 : request.toPage);

    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (toFile) {
        // Qt's dialog opens on a printer whatever the printer holds, so a file chosen last would
        // be left by a plain 打印. Its file entry joins the list when the dialog shows.
        QTimer::singleShot(0, &dialog, [&dialog] {
            // Qt's print dialog is searched by the object name of its printer list. If the list or
            // the entry is not found, the selection stays as Qt made it.
            auto *list = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
            const int file = list ? list->findText(QPrintDialog::tr("Print to File (PDF)")) : -1;
            if (file >= 0)
                list->setCurrentIndex(file);
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    // Starting from the request carries over what the dialog does not give back, such as the page
    // limits.
    PrintDialogRequest chosen = request;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        chosen.destination = PrintDialogRequest::PdfFile;
        chosen.fileName = printer.outputFileName();
    } else {
        chosen.destination = PrintDialogRequest::Printer;
        // The position is looked up by name in the list taken before the dialog opened; it stays
        // -1 when the chosen printer is not in it.
        chosen.printerIndex = -1;
        for (int i = 0; i < printers.size(); ++i)
            if (printers[i].printerName() == printer.printerName())
                chosen.printerIndex = i;
    }
    chosen.allPages = printer.printRange() != QPrinter::PageRange;
    // With all pages chosen the printer's own range is 0 to 0, so the limits of the request are
    // given instead.
    chosen.fromPage = chosen.allPages ? request.minPage : printer.fromPage();
    chosen.toPage = chosen.allPages ? request.maxPage : printer.toPage();
    chosen.copies = printer.copyCount();
    chosen.orientation = printer.pageLayout().orientation();
    // The paper offered stays as it was unless another one was picked.
    const QPageSize picked = printer.pageLayout().pageSize();
    if (!request.paper.isValid() || !picked.isEquivalentTo(request.paper))
        chosen.paper = picked;
    return chosen;
}

} // namespace platform::ui
