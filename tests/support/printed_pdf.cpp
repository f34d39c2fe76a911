/*
 * Reads back what was printed by running the Poppler command-line tools on a PDF and parsing their
 * standard output, and finds the PDFs that a CUPS test queue leaves in a folder. The pdf functions
 * go through run() and turn a failed tool into an empty result. For the queue, a test prints under
 * a title from uniqueTitle() and passes the same title to waitForJob(), which maps it to a file
 * name.
 */
#include "tests/support/printed_pdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QThread>
#include <QXmlStreamReader>
#include <atomic>
#include <optional>

namespace testsupport {

namespace {

// Gives nullopt when the program cannot start, takes over 20 seconds, crashes or exits with a
// non-zero code. A successful run without output gives an empty array instead, so callers can tell
// the two apart.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QString outFolder() { return qEnvironmentVariable("TILLORA_TEST_CUPS_OUT"); }

QString jobFile(const QString &title) { return QDir(outFolder()).filePath(title + QStringLiteral(".pdf")); }

} // namespace

QString pdfText(const QString &path)
{
    // The final "-" sends the text to standard output instead of a file beside the PDF.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                                 .value_or(QByteArray()));
}

QList<PdfWord> pdfWords(const QString &path)
{
    QList<PdfWord> words;
    const auto html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!html)
        return words;
    QXmlStreamReader xml(*html);
    // Raised at each page element, so words on the first page get page 0.
    int page = -1;
    // A parse error also ends the loop, and the words read up to then are returned.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            // Taken before readElementText(), which moves the reader on to the end of the word
            // element.
            const auto a = xml.attributes();
            const QPointF from(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF to(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            words.append({xml.readElementText(), QRectF(from, to), page});
        }
    }
    return words;
}

// The size is in points, 1/72 inch: "Page size: 595 x 842 pts" gives 595 by 842. Without a match
// the result is an invalid QSizeF.
QSizeF pdfPageSize(const QString &path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}).value_or(QByteArray()));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Renders the first page alone, in grey; with no output name given, pdftoppm writes the image to
// standard output. A page 595 points wide is about 1190 pixels wide at 144 dpi.
QImage pdfPageImage(const QString &path, int dpi)
{
    const auto pgm = run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                                      QStringLiteral("-r"), QString::number(dpi), path});
    return pgm ? QImage::fromData(*pgm, "PGM") : QImage();
}

bool CupsQueue::named()
{
    return !qEnvironmentVariableIsEmpty("CUPS_SERVER") && !name().isEmpty() && !outFolder().isEmpty();
}

QString CupsQueue::name() { return qEnvironmentVariable("TILLORA_TEST_CUPS_QUEUE"); }

// Gives -1 when Qt does not list the queue.
int CupsQueue::index() { return QPrinterInfo::availablePrinterNames().indexOf(name()); }

QString CupsQueue::uniqueTitle(const QString &what)
{
    // The queue keeps letters, digits and underscores of a title and lower-cases them.
    static std::atomic<int> counter = 0;
    // The process id separates parallel test programs and the counter separates jobs within one:
    // "Receipt" as third title of process 4711 gives receipt_4711_3.
    return QStringLiteral("%1_%2_%3").arg(what.toLower()).arg(QCoreApplication::applicationPid()).arg(++counter);
}

QString CupsQueue::waitForJob(const QString &title, int timeoutMs)
{
    const QString file = jobFile(title);
    qint64 lastSize = -1;
    // Counts the sleeps, not the time pdfinfo takes, so the real wait can exceed timeoutMs. The
    // first look has no earlier size to compare with, so success takes at least two looks, 200 ms
    // apart.
    for (int waited = 0; waited < timeoutMs; waited += 200) {
        const QFileInfo info(file);
        // Whole once its size holds still and it reads as a PDF.
        if (info.exists() && info.size() > 0 && info.size() == lastSize && run(QStringLiteral("pdfinfo"), {file}))
            return file;
        lastSize = info.exists() ? info.size() : -1;
        QThread::msleep(200);
    }
    return {};
}

// Tests mere existence, so it can be true while the file is still being written.
bool CupsQueue::arrived(const QString &title) { return QFileInfo::exists(jobFile(title)); }

} // namespace testsupport
