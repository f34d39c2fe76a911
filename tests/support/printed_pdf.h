#pragma once
// Reading printed pages back: the text of a PDF file and where its words stand, and the PDF queue
// of the tests' own CUPS server (scripts/with_cups.sh), whose jobs arrive as PDF files.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace testsupport {

// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
QString pdfText(const QString &path);

struct PdfWord {
    QString text;
    QRectF box;  // in points from the page's top-left corner
    int page = 0;  // 0-based
};
// Every word of a PDF file with its box (pdftotext -bbox).
QList<PdfWord> pdfWords(const QString &path);
// The page size of the first page in points (pdfinfo); empty when it cannot be read.
QSizeF pdfPageSize(const QString &path);
// The first page in grey at dpi (pdftoppm); null when it cannot be read.
QImage pdfPageImage(const QString &path, int dpi);

class CupsQueue {
public:
    // A server and its PDF queue are named (CUPS_SERVER, TILLORA_TEST_CUPS_QUEUE/_OUT).
    static bool named();
    static QString name();
    // The queue's position in the system's printer list; -1 when it is not there.
    static int index();
    // A job title no other job of this run bears.
    static QString uniqueTitle(const QString &what);
    // The PDF file of the job titled title once it has arrived whole; empty after timeoutMs.
    static QString waitForJob(const QString &title, int timeoutMs = 60000);
    // Whether a job titled title has arrived.
    static bool arrived(const QString &title);
};

} // namespace testsupport

// In a test function: skip unless the tests' CUPS server is named (CI always names one).
#define SKIP_WITHOUT_CUPS()                                                                                  \
    do {                                                                                                     \
        if (!testsupport::CupsQueue::named())                                                                \
            QSKIP("no CUPS server named (CUPS_SERVER); scripts/with_cups.sh starts one");                    \
    } while (false)
