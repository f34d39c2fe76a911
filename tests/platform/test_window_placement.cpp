// Windows open wholly inside the screen they open on, frame included, whatever the main
// window's size and place: on a 1024 x 768 and a 1280 x 1024 screen side by side.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "platform/ui/list_window.h"
#include "platform/ui/window_utilities.h"

using namespace platform::ui;

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Inside, or, for a frame larger than the area, with its top-left corner inside.
bool liesInside(const QRect &frame, const QRect &area)
{
    if (frame.width() > area.width() || frame.height() > area.height())
        return area.contains(frame.topLeft());
    return area.contains(frame);
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(screenNamed(QStringLiteral("small")) && screenNamed(QStringLiteral("large")),
                 "the test's two screens (two_screens.json) are not there");
        keepWindowsInsideScreen();
    }

    void frameMovedIntoTheArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        const QRect area(0, 0, 1024, 768), right(1024, 0, 1280, 1024);
        QTest::newRow("inside stays") << area << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("above") << area << QRect(12, -67, 1000, 705) << QRect(12, 0, 1000, 705);
        QTest::newRow("left and below") << area << QRect(-30, 700, 400, 300) << QRect(0, 468, 400, 300);
        QTest::newRow("right") << area << QRect(900, 40, 400, 300) << QRect(624, 40, 400, 300);
        QTest::newRow("exactly the area") << area << area << area;
        QTest::newRow("taller than the area") << area << QRect(100, -40, 600, 900) << QRect(100, 0, 600, 900);
        QTest::newRow("larger than the area") << area << QRect(300, 200, 1100, 800) << QRect(0, 0, 1100, 800);
        QTest::newRow("area not at the origin") << right << QRect(1000, -10, 300, 200) << QRect(1024, 0, 300, 200);
    }
    void frameMovedIntoTheArea()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(insideArea(frame, area), expected);
    }

    // The stock-in (1000 x 680) and products (960 x 600) windows once opened above the screen,
    // centred over a main window shorter than they are.
    void centredOverTheMainWindowAndInside_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QRect>("mainWindow");  // relative to the screen
        QTest::addColumn<QSize>("size");
        QTest::newRow("stock-in, main window at the top") << "large" << QRect(0, 0, 1091, 520) << QSize(1000, 680);
        QTest::newRow("products, main window at the top") << "small" << QRect(0, 0, 1000, 520) << QSize(960, 600);
        QTest::newRow("stock-in, small screen") << "small" << QRect(4, 30, 1010, 520) << QSize(1000, 680);
        QTest::newRow("main window in the bottom right corner") << "large" << QRect(900, 800, 600, 400) << QSize(700, 500);
        QTest::newRow("main window partly off the left") << "small" << QRect(-500, 200, 800, 400) << QSize(500, 300);
        QTest::newRow("larger than the screen") << "small" << QRect(0, 0, 800, 500) << QSize(1100, 800);
    }
    void centredOverTheMainWindowAndInside()
    {
        QFETCH(QString, screen);
        QFETCH(QRect, mainWindow);
        QFETCH(QSize, size);
        const QRect area = screenNamed(screen)->availableGeometry();
        QMainWindow main;
        main.setGeometry(mainWindow.translated(area.topLeft()));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QWidget window;
        window.resize(size);
        centreOverMainWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.frameGeometry() != window.geometry());  // the frame is part of the check
        QVERIFY2(liesInside(window.frameGeometry(), area),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
        // Moved only as far as it must: still centred over the main window where there is room.
        const QPoint centre = window.frameGeometry().center(), over = main.frameGeometry().center();
        if (window.frameGeometry().left() > area.left() && window.frameGeometry().right() < area.right())
            QCOMPARE(centre.x(), over.x());
    }

    // A fixed list window centred on a screen smaller than it keeps its title bar on the screen.
    void listWindowLargerThanItsScreen()
    {
        QWidget window;
        placeListWindow(&window, 16500, 12000);  // 1100 x 800
        window.setScreen(screenNamed(QStringLiteral("small")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().topLeft(), screenNamed(QStringLiteral("small"))->availableGeometry().topLeft());
    }

    // Windows that place nothing themselves (message boxes, a window put off the screen) are
    // moved inside as they are first shown; one the user moves later stays where it is put.
    void everyWindowIsKeptInsideWhenFirstShown()
    {
        const QRect area = screenNamed(QStringLiteral("large"))->availableGeometry();
        QMainWindow main;
        main.setGeometry(area.right() - 200, area.bottom() - 60, 500, 120);  // mostly off the screen
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(liesInside(main.frameGeometry(), area));

        QMessageBox box(QMessageBox::Information, QStringLiteral("QuenloTillora"), QStringLiteral("结账成功！"),
                        QMessageBox::Ok, &main);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(liesInside(box.frameGeometry(), area));

        QWidget plain;
        plain.resize(400, 300);
        plain.move(area.left() + 100, area.top() - 150);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QVERIFY(liesInside(plain.frameGeometry(), area));
        plain.hide();
        plain.move(area.left() + 100, area.top() - 20);
        plain.show();
        QCOMPARE(plain.pos(), QPoint(area.left() + 100, area.top() - 20));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
