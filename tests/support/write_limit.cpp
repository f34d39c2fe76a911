/*
 * Runs a test scenario in a second process, so that a lowered file-size limit and an abrupt exit
 * leave the test run itself untouched. The parent starts its own executable with a flag, the
 * scenario name and a program folder, then turns the child's exit code, stderr and JSON from
 * stdout into a report. The child looks the scenario up, records its message boxes and visible
 * windows, prints them and exits.
 */
#include "tests/support/write_limit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include "common/program_folder.h"

namespace testsupport {

namespace {

const char kChildFlag[] = "--limited-child";

} // namespace

ChildReport runChild(const QString &scenario, const QString &programFolder)
{
    QProcess child;
    // The card file of the child's program folder, whatever this run names.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TILLORA_RF_CARD_FILE"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), scenario, programFolder});
    ChildReport report;
    // A child that fails to start or is still running after 120 seconds ends up here, and exitCode
    // keeps its default of -1.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        report.errors = QStringLiteral("the child did not end");
        return report;
    }
    report.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    report.errors = QString::fromUtf8(child.readAllStandardError());
    // Output that is not a JSON object parses to an empty one, so boxes and windows stay empty.
    const QJsonObject out = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    for (const QJsonValue &box : out.value(QLatin1String("boxes")).toArray()) {
        const QJsonObject o = box.toObject();
        report.boxes.append({o.value(QLatin1String("text")).toString(), o.value(QLatin1String("style")).toInt(),
                             o.value(QLatin1String("title")).toString()});
    }
    for (const QJsonValue &title : out.value(QLatin1String("windows")).toArray())
        report.windows.append(title.toString());
    return report;
}

void limitFileSize(qint64 bytes)
{
    // The signal's default action would end the process before the write could return its error.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; a value above the hard limit makes setrlimit fail for an
    // unprivileged process, and the child exits with 3.
    limit.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        std::_Exit(3);
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isChildRun(int argc, char **argv) { return argc == 4 && std::strcmp(argv[1], kChildFlag) == 0; }

// Needs the four arguments isChildRun checks for, since args.at(3) is read unguarded.
int runChildScenario(const Scenarios &scenarios)
{
    const QStringList args = QCoreApplication::arguments();
    const auto scenario = scenarios.find(args.at(2));
    if (scenario == scenarios.end()) {
        std::fprintf(stderr, "no scenario %s\n", qPrintable(args.at(2)));
        return 2;
    }
    common::setProgramFolder(args.at(3));
    QJsonArray boxes;
    platform::ui::setMessageBoxHook([&boxes](const platform::ui::MessageBoxCall &call) {
        boxes.append(QJsonObject{{QStringLiteral("text"), call.text}, {QStringLiteral("style"), call.style},
                                 {QStringLiteral("title"), call.title}});
        return int(platform::ui::OK);
    });
    scenario->second();
    QJsonArray windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.append(w->windowTitle());
    const QByteArray out = QJsonDocument(QJsonObject{{QStringLiteral("boxes"), boxes}, {QStringLiteral("windows"), windows}})
                               .toJson(QJsonDocument::Compact);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // _Exit does not flush stdio buffers, so without this the report could be lost.
    std::fflush(stdout);
    // The scenario's windows may refer to state it has left: nothing is torn down.
    std::_Exit(0);
}

} // namespace testsupport
