// The About window: version line, support lines from config.ini, and the blinking title.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "shell/about_window.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/temp_program_folder.h"

using namespace tillora;
using platform::ui::showWindow;

// Builds the about window from settings in a temporary program folder and checks its texts, its
// closing by key and its title colours. init() points the program folder at folder_ before each
// test; folder_ is one member for the whole run, so settings written by one test are still there
// for the next. cleanup() closes the windows a test left open.
class TestAboutWindow : public QObject {
    Q_OBJECT

    testsupport::TempProgramFolder folder_;

private Q_SLOTS:
    void init() { common::setProgramFolder(folder_.path()); }
    void cleanup() { shelltest::closeAllWindows(); }

    void showsVersionAndSupportLines()
    {
        // Both settings are written before the window is built, because the label is compared
        // straight after construction.
        common::writeSetting(QStringLiteral("about"), QStringLiteral("support_phone"), QStringLiteral("0571-8888 6666"));
        common::writeSetting(QStringLiteral("about"), QStringLiteral("support_email"), QStringLiteral("help@tillora.example"));
        qngy window;
        QCOMPARE(window.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("QuenloTillora"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("版本 " TILLORA_VERSION));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("ggl"))->text(),
                 QStringLiteral("\r\n感谢你对本软件的支持与厚爱，你如果对本软件有任何意见和建议请来信告诉我，谢谢！\r\n\r\n\r\n"
                                "客服电话：0571-8888 6666\r\n\r\n E-MAIL： help@tillora.example"));
        QVERIFY(!platform::ui::isTopmost(&window));
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), QStringLiteral("返回"));
    }

    void enterAndEscClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void enterAndEscClose()
    {
        QFETCH(int, key);
        qngy *window = showWindow<qngy>();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // With no focused child the key goes to the window itself.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key(key));
        // Read before the deferred deletions are flushed, while the pointer is still good.
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Dark blue, dark red, grey, dark blue …, from dark blue again at each opening.
    void titleBlinksInThreeColours()
    {
        // The second pass shows that a new window starts at colour 1 again instead of going on
        // from 4.
        for (int opening = 0; opening < 2; ++opening) {
            qngy *window = showWindow<qngy>();
            auto *title = window->findChild<QLabel *>(QStringLiteral("lblTitle"));
            auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
            QCOMPARE(timer->interval(), 300);
            QVERIFY(timer->isActive());
            for (int colour : {1, 4, 8, 1, 4}) {
                // timeout is a private signal, so it is invoked by name. Five beats would
                // otherwise take 1500 ms, and no event loop runs here to add a tick.
                QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
                QCOMPARE(title->palette().color(QPalette::WindowText), platform::ui::paletteColour(colour));
            }
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
