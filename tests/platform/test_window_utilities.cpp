#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include "platform/ui/window_utilities.h"

using namespace platform::ui;

class TestWindowUtilities : public QObject {
    Q_OBJECT

    static QPixmap solid(QColor colour)
    {
        QPixmap p(4, 4);
        p.fill(colour);
        return p;
    }

private Q_SLOTS:
    void textureBelongsToEveryToolbarAndTheLastCallWins()
    {
        QMainWindow first, second;
        auto *bar1 = first.addToolBar(QStringLiteral("Toolbar1"));
        auto *bar2 = second.addToolBar(QStringLiteral("Toolbar1"));
        QLabel picture1, picture2;
        picture1.setPixmap(solid(Qt::red));
        picture2.setPixmap(solid(Qt::blue));

        PaintToolbarBackground(&picture1, bar1);
        PaintToolbarBackground(&picture2, bar2);
        for (QToolBar *bar : {bar1, bar2})
            QCOMPARE(bar->palette().brush(QPalette::Window).texture().toImage().pixelColor(0, 0), QColor(Qt::blue));

        // A toolbar made afterwards picks the current texture up when it is polished.
        QMainWindow third;
        auto *bar3 = third.addToolBar(QStringLiteral("Toolbar1"));
        third.show();
        QVERIFY(QTest::qWaitForWindowExposed(&third));
        QCOMPARE(bar3->palette().brush(QPalette::Window).texture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    void controlsOnATexturedToolbarKeepTheirFaces()
    {
        // The preview's zoom list sits on its toolbar; a style shades a face from the brush's
        // colour, which a bare texture brush leaves black.
        QMainWindow window;
        auto *bar = window.addToolBar(QStringLiteral("Tbar"));
        auto *zoom = new QComboBox;
        bar->addWidget(zoom);
        const QColor light(224, 228, 236);
        QLabel picture;
        picture.setPixmap(solid(light));
        PaintToolbarBackground(&picture, bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage face = zoom->grab().toImage();
        QVERIFY(qGray(face.pixel(face.width() / 3, face.height() / 2)) > 160);
        // The bar itself still shows the texture.
        const QBrush background = bar->palette().brush(bar->backgroundRole());
        QCOMPARE(background.textureImage().pixelColor(0, 0), light);
        QCOMPARE(background.color(), light);
    }

    void topmostOnAndOffKeepsTheWindowShown()
    {
        QWidget window;
        window.show();
        setTopmost(&window, true);
        QVERIFY(isTopmost(&window));
        QVERIFY(window.isVisible());
        setTopmost(&window, false);
        QVERIFY(!isTopmost(&window));
        QVERIFY(window.isVisible());
    }

    void colourCycleRunsFirstSecondThird_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("next");
        QTest::newRow("empty starts at first") << "" << 1;
        QTest::newRow("first to second") << "1" << 4;
        QTest::newRow("second to third") << "4" << 8;
        QTest::newRow("third back to first") << "8" << 1;
        QTest::newRow("other number starts at first") << "5" << 1;
        QTest::newRow("text starts at first") << "x" << 1;
    }
    void colourCycleRunsFirstSecondThird()
    {
        QFETCH(QString, tag);
        QFETCH(int, next);
        QLabel label;
        label.setProperty("Tag", tag);
        cycleColour(&label, 1, 4, 8);
        QCOMPARE(label.property("Tag").toString(), QString::number(next));
        QCOMPARE(label.palette().color(QPalette::WindowText), paletteColour(next));
    }

    void paletteHoldsTheSixteenColours()
    {
        QCOMPARE(paletteColour(1), QColor(0, 0, 128));
        QCOMPARE(paletteColour(4), QColor(128, 0, 0));
        QCOMPARE(paletteColour(8), QColor(128, 128, 128));
        QCOMPARE(paletteColour(15), QColor(255, 255, 255));
    }
};

QTEST_MAIN(TestWindowUtilities)
#include "test_window_utilities.moc"
