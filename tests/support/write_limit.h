#pragma once
// Writes that fail as on a full disk. The test program runs one of its scenarios again in a
// child process, which lowers its file-size limit (writes past it fail with EFBIG; SIGXFSZ is
// ignored) right before the write under test. The child reports the message boxes it showed
// and the windows it left open; the parent checks the files.
//
//     TILLORA_TEST_MAIN_WITH_CHILDREN(TestX, scenarios)   // in place of QTEST_MAIN
//
// where scenarios() gives the child's scenarios by name.
#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <map>

#include "platform/ui/message_box.h"

namespace testsupport {

struct ChildReport {
    int exitCode = -1;  // 0 once the scenario ran to its end
    QString errors;     // what the child wrote on stderr
    QList<platform::ui::MessageBoxCall> boxes;
    QStringList windows;  // titles of the windows visible at its end
};

// Parent: runs the scenario in a child whose program folder is `programFolder`.
ChildReport runChild(const QString &scenario, const QString &programFolder);

// Child: from here on, every write past `bytes` bytes of a file fails.
void limitFileSize(qint64 bytes);

// Parent: what a file holds after the child's writes; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

using Scenarios = std::map<QString, std::function<void()>>;

bool isChildRun(int argc, char **argv);
// Child: runs the scenario its arguments name, then reports and ends the process.
int runChildScenario(const Scenarios &scenarios);

} // namespace testsupport

#define TILLORA_TEST_MAIN_WITH_CHILDREN(TestObject, scenarios)                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (testsupport::isChildRun(argc, argv)) {                                                 \
            QApplication app(argc, argv);                                                          \
            return testsupport::runChildScenario(scenarios());                                     \
        }                                                                                          \
        QTEST_MAIN_SETUP()                                                                         \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
