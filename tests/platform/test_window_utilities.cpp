/*
 * Builds small windows from real widgets, applies one helper of platform::ui to them, then sends
 * keys or shows the window and checks focus, clicks, colours, positions or drawn pixels. Tests
 * that send keys first wait until the window is active, since keyboard focus takes effect only
 * there. The toolbar texture is shared by all toolbars and outlives the call that set it, so each
 * test that looks at it sets its own first. Signal spies and weak pointers show what happened, how
 * often and when.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/caption_icons.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"

using namespace platform::ui;

class TestWindowUtilities : public QObject {
    Q_OBJECT

    static QPixmap solid(QColor colour)
    {
        // One flat colour, so a single pixel read back is enough to tell which picture a brush
        // holds.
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

        // Red goes first and blue second, each with a different toolbar. Blue on bar1 as well can
        // only come from the second call, which was not given bar1.
        PaintToolbarBackground(&picture1, bar1);
        PaintToolbarBackground(&picture2, bar2);
        for (QToolBar *bar : {bar1, bar2})
            QCOMPARE(bar->palette().brush(QPalette::Window).texture().toImage().pixelColor(0, 0), QColor(Qt::blue));

        // A toolbar made afterwards picks the current texture up when it is polished.
        QMainWindow third;
        auto *bar3 = third.addToolBar(QStringLiteral("Toolbar1"));
        // Showing the window polishes its toolbar, and the texture is read only after that; no
        // PaintToolbarBackground call names bar3.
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
        // The combo box is already on the toolbar when the texture is set, so the change reaches
        // it as a child that could inherit the brush.
        PaintToolbarBackground(&picture, bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage face = zoom->grab().toImage();
        // A point a third across and halfway down lies in the face, clear of the border and the
        // arrow at the right end. The texture's own grey is about 227 and black is 0, so 160
        // leaves a style room to shade the face but catches a dark one.
        QVERIFY(qGray(face.pixel(face.width() / 3, face.height() / 2)) > 160);
        // The bar itself still shows the texture.
        const QBrush background = bar->palette().brush(bar->backgroundRole());
        QCOMPARE(background.textureImage().pixelColor(0, 0), light);
        // The brush must carry the picture's colour beside its texture, because that colour is
        // what a style shades from.
        QCOMPARE(background.color(), light);
    }

    void topmostOnAndOffKeepsTheWindowShown()
    {
        QWidget window;
        window.show();
        // Qt hides a widget whose flags are changed with setWindowFlags, so visibility is checked
        // after switching on and again after switching off.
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
        // 5 is a number but none of the three, and the next row's text is no number at all; both
        // fall back to the first colour instead of failing.
        QTest::newRow("other number starts at first") << "5" << 1;
        QTest::newRow("text starts at first") << "x" << 1;
    }
    void colourCycleRunsFirstSecondThird()
    {
        QFETCH(QString, tag);
        QFETCH(int, next);
        QLabel label;
        // The label's place in the cycle is kept as text in its dynamic property "Tag". With "4",
        // the call below finds the second of 1, 4, 8, stores "8" and sets the text to
        // paletteColour(8), a mid grey.
        label.setProperty("Tag", tag);
        cycleColour(&label, 1, 4, 8);
        QCOMPARE(label.property("Tag").toString(), QString::number(next));
        QCOMPARE(label.palette().color(QPalette::WindowText), paletteColour(next));
    }

    // A window that is no dialog: a box, a multi-line box, 确定 and 取消.
    void enterAndEscPressTheWindowsButtons_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<int>("okClicks");
        QTest::addColumn<int>("cancelClicks");
        QTest::newRow("Enter in the box") << "box" << int(Qt::Key_Return) << true << 1 << 0;
        QTest::newRow("keypad Enter in the box") << "box" << int(Qt::Key_Enter) << true << 1 << 0;
        QTest::newRow("Esc in the box") << "box" << int(Qt::Key_Escape) << true << 0 << 1;
        // A disabled 确定 swallows nothing and passes nothing on: neither button is clicked, so
        // Enter does not fall through to 取消.
        QTest::newRow("Enter with 确定 disabled") << "box" << int(Qt::Key_Return) << false << 0 << 0;
        // The focused button goes before the default one, so Enter here cancels and must not
        // confirm.
        QTest::newRow("Enter on the focused 取消") << "cancel" << int(Qt::Key_Return) << true << 0 << 1;
        QTest::newRow("Enter in the multi-line box is a new line") << "notes" << int(Qt::Key_Return) << true << 0 << 0;
        QTest::newRow("Enter on a check box presses 确定, leaves the tick") << "check" << int(Qt::Key_Return) << true << 1 << 0;
        QTest::newRow("Esc on a check box presses 取消") << "check" << int(Qt::Key_Escape) << true << 0 << 1;
    }
    void enterAndEscPressTheWindowsButtons()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, okEnabled);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *box = new QLineEdit(&window);
        auto *notes = new QPlainTextEdit(&window);
        auto *check = new QCheckBox(QStringLiteral("清除"), &window);
        auto *ok = new QPushButton(QStringLiteral("确定"), &window);
        auto *cancel = new QPushButton(QStringLiteral("取消"), &window);
        // The casts give the braced list one element type; with five different pointer types the
        // loop would not compile.
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(notes), static_cast<QWidget *>(check),
                           static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
            layout->addWidget(w);
        setDefaultButtons(&window, ok, cancel);
        // Disabled after setDefaultButtons has run, so what counts is the button's state when the
        // key arrives, not when the helper was called.
        ok->setEnabled(okEnabled);
        QSignalSpy okClicks(ok, &QPushButton::clicked), cancelClicks(cancel, &QPushButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *target = focus == u"box" ? static_cast<QWidget *>(box)
                        : focus == u"notes" ? static_cast<QWidget *>(notes)
                        : focus == u"check" ? static_cast<QWidget *>(check) : static_cast<QWidget *>(cancel);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // QTEST compares with the data column of that name, so the counts need no QFETCH, whose
        // variables would clash with the spies. The cast matches the column's int type.
        QTEST(int(okClicks.count()), "okClicks");
        QTEST(int(cancelClicks.count()), "cancelClicks");
        QVERIFY(!check->isChecked());
        // 确定 stays the default in each row, also when it is disabled or the focus was on 取消.
        QVERIFY(ok->isDefault());
    }

    // Toolbar buttons by keyboard: Tab after the window's boxes, Space or Enter presses one.
    void toolbarButtonsByKeys()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The toolbar is made and laid out before the boxes, yet it has to come after them in the
        // Tab order; reachToolbarByKeys must bring that about.
        auto *toolbar = new QToolBar(&window);
        QAction *add = toolbar->addAction(QStringLiteral("增加"));
        QAction *save = toolbar->addAction(QStringLiteral("保存"));
        layout->addWidget(toolbar);
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        reachToolbarByKeys(&window, toolbar);
        QSignalSpy added(add, &QAction::triggered), saved(save, &QAction::triggered);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), first);  // typing still starts in the first box
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Tab);  // round to the toolbar
        QCOMPARE(QApplication::focusWidget(), toolbar->widgetForAction(add));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(added.count(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toolbar->widgetForAction(save));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(saved.count(), 1);
        // Enter pressed only the focused 保存; the count of 增加 is still the one from Space.
        QCOMPARE(added.count(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        save->setEnabled(false);  // a disabled button is passed over
        // Backwards from the first box the order wraps to the toolbar's end. That would be 保存, but
        // it is disabled, so the focus lands on 增加.
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), toolbar->widgetForAction(add));
    }

    // A list's line by keyboard: Tab brings the focus to the first line without picking it;
    // Space or Enter picks it (the only line could not be reached by the arrows), an arrow picks
    // the line it moves to, and a key let go here that was pressed elsewhere picks nothing.
    void listLinePickedByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("picked");  // the line picked, -1 none
        QTest::addRow("Space on the only line") << int(Qt::Key_Space) << 1 << 0;
        QTest::addRow("Enter on the only line") << int(Qt::Key_Return) << 1 << 0;
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << 1 << 0;
        QTest::addRow("Down to the second line") << int(Qt::Key_Down) << 2 << 1;
        // The current line does not change when there is none below, so the arrow picks nothing.
        QTest::addRow("Down past the only line") << int(Qt::Key_Down) << 1 << -1;
    }
    void listLinePickedByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, lines);
        QFETCH(int, picked);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QLineEdit(&window);
        auto *list = new QTreeWidget(&window);
        layout->addWidget(box);
        layout->addWidget(list);
        for (int i = 0; i < lines; ++i)
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i + 1)}));
        QList<QTreeWidgetItem *> picks;
        // Each call is recorded, so a line picked twice by one key would show as two entries and
        // fail the comparison below.
        pickByKeys(list, [&picks](QTreeWidgetItem *line) { picks.append(line); });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(picks.isEmpty());
        // A release without its press, as when a key pressed in another window is let go after the
        // focus came here. The keyClick further down sends both halves and must pick once.
        QTest::sendKeyEvent(QTest::KeyAction::Release, list, Qt::Key(key), QString(), Qt::NoModifier);
        QVERIFY(picks.isEmpty());
        QTest::keyClick(list, Qt::Key(key));
        if (picked < 0) {
            QVERIFY(picks.isEmpty());
            return;
        }
        // For Down on two lines, the first line holds the focus after Tab, the arrow moves to
        // index 1, and that line is the single entry expected.
        QCOMPARE(picks, QList<QTreeWidgetItem *>({list->topLevelItem(picked)}));
        QVERIFY(list->topLevelItem(picked)->isSelected());
    }

    void windowWithoutAPositionOpensOverTheMainWindow()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        {
            // The inner block destroys this window before a main window exists. Without a main
            // window to centre over, the screen's centre is used.
            QWidget alone;
            alone.resize(200, 100);
            centreOverMainWindow(&alone);
            alone.show();
            QVERIFY(QTest::qWaitForWindowExposed(&alone));
            QCOMPARE(alone.frameGeometry().center(), screen.center());
        }
        QMainWindow main;
        // Near the screen's top-left corner, so that being centred over this window differs from
        // being centred on the screen. The 200 x 100 window fits within it and needs no shift to
        // stay on the screen.
        main.setGeometry(screen.left() + 40, screen.top() + 60, 600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget window;
        window.resize(200, 100);
        centreOverMainWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry().center(), main.frameGeometry().center());
        // Moved by the user and shown again: it stays where it was put.
        window.hide();
        // For a top-level window move and pos both count the frame, so the two points can be
        // compared directly.
        window.move(screen.topLeft());
        window.show();
        QCOMPARE(window.pos(), screen.topLeft());
    }

    // A row held as its values shows each cell in its column's text, drawn and printed alike,
    // and an edited cell changes alone.
    void rowHeldAsValuesShowsItsColumnsTexts()
    {
        const CellText twoDecimals = [](const QVariant &v) { return QString::number(v.toDouble(), 'f', 2); };
        const CellText quoted = [](const QVariant &v) -> QString { return QLatin1Char('<') + v.toString() + QLatin1Char('>'); };
        ListView list;
        list.addColumnHeader(QStringLiteral("名称"), 1500);
        list.addColumnHeader(QStringLiteral("金额"), 1500, ListView::lvwColumnRight);
        const auto texts = std::make_shared<const QList<CellText>>(QList<CellText>{quoted, twoDecimals});
        list.addTopLevelItems(QList<QTreeWidgetItem *>{new ListItem({QStringLiteral("可乐"), 2.5}, texts),
                                                       new ListItem({QStringLiteral("茶"), 3}, texts)});

        QCOMPARE(list.cellText(0, 0), QStringLiteral("<可乐>"));
        QCOMPARE(list.cellText(1, 1), QStringLiteral("3.00"));
        QCOMPARE(list.cellText(1, 1), QStringLiteral("3.00"));  // made once, read again
        QCOMPARE(list.topLevelItem(0)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
        // The rows have two values, so column 2 is past the end and must give an invalid QVariant.
        QCOMPARE(list.topLevelItem(0)->data(2, Qt::DisplayRole), QVariant());

        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        // Setting the text a cell already shows must not report a change, which would cause
        // needless redrawing. The cell held 2.5, so the comparison is with its text, not its
        // value.
        list.topLevelItem(0)->setText(1, QStringLiteral("2.50"));  // the text it already has
        QCOMPARE(changed.count(), 0);
        list.topLevelItem(0)->setText(1, QStringLiteral("9.00"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.cellText(0, 0), QStringLiteral("<可乐>"));
        QCOMPARE(list.cellText(0, 1), QStringLiteral("9.00"));
        QCOMPARE(list.cellText(1, 1), QStringLiteral("3.00"));
    }

    // The last search hit is drawn blue and is the selected row; the highlight must not hide it.
    void ownTextColourShowsOnTheSelectedRow()
    {
        ListView list;
        list.resize(300, 120);
        list.addColumnHeader(QStringLiteral("名称"), 4000);
        list.addListItem(QStringLiteral("可乐"));
        QTreeWidgetItem *hit = list.addListItem(QStringLiteral("可比克可比克"));
        hit->setForeground(0, QBrush(QColor(0, 0, 255)));
        list.setCurrentItem(hit);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // With the focus the selected row is drawn in its active highlight, the case in which the
        // item's own colour could be lost.
        list.setFocus();
        QVERIFY(hit->isSelected());

        const QImage shown = list.viewport()->grab(list.visualItemRect(hit)).toImage();
        int blue = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // The comparison adds 1 for each strongly blue pixel. Pure blue (0, 0, 255)
                // counts; white fails on red, and a lighter highlight such as (48, 140, 198) fails
                // on green, so the background is not taken for text.
                blue += c.blue() > 180 && c.red() < 90 && c.green() < 90;
            }
        // More than 10 pixels are asked for, not an exact number, because fonts and smoothing
        // differ. On failure the count is printed.
        QVERIFY2(blue > 10, qPrintable(QString::number(blue)));
    }

    // A new search's hits go on screen before the old ones are given back, and nothing is kept
    // longer: not by a list that is not drawn, nor past the next search, nor past the list.
    void hitListGivesReplacedRowsBackOnceTheNewOnesAreDrawn_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    void hitListGivesReplacedRowsBackOnceTheNewOnesAreDrawn()
    {
        QFETCH(bool, shown);
        auto list = std::make_unique<HitList>();
        list->addColumnHeader(QStringLiteral("品名"), 1500);
        if (shown) {
            list->show();
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        }
        const auto rows = [&list](const QString &name) {
            // The text function takes a share of held, and the local share ends with this lambda.
            // After that the weak pointer expires exactly when the list lets go of the function,
            // which makes the release visible to the test.
            auto held = std::make_shared<QString>(name);
            list->setRows(2, [held](int row, int) { return *held + QString::number(row); });
            return std::weak_ptr<QString>(held);
        };
        // Delivers only the calls queued for the list. Nothing is painted by it, so the test
        // decides when drawing happens and can tell the two steps apart.
        const auto queuedTurn = [&list] { QCoreApplication::sendPostedEvents(list.get(), QEvent::MetaCall); };

        const auto first = rows(QStringLiteral("旧"));
        const auto second = rows(QStringLiteral("新"));
        QCOMPARE(list->cellText(1, 0), QStringLiteral("新1"));
        QVERIFY(!first.expired());
        queuedTurn();
        // A hidden list will not be drawn, so its old rows go at the next queued turn; a shown one
        // still has them, since the new rows are not on screen yet.
        QCOMPARE(first.expired(), !shown);
        if (shown) {
            // repaint draws at once, but the release is only queued by it, so another turn is
            // needed before the old rows are gone.
            list->viewport()->repaint();
            queuedTurn();
            QVERIFY(first.expired());
        }

        const auto third = rows(QStringLiteral("再"));
        QVERIFY(!second.expired());
        // Nothing was drawn since the third set came in. At most one replaced set is kept: the
        // fourth pushes out the second and leaves the third waiting.
        const auto fourth = rows(QStringLiteral("末"));
        QVERIFY(second.expired());  // older than the last replaced: at once
        QVERIFY(!third.expired());
        // Destroying the list frees both the waiting third set and the current fourth without
        // another draw or queued turn.
        list.reset();
        QVERIFY(third.expired());
        QVERIFY(fourth.expired());
    }

    void captionsFindThemePicturesAndUnknownOnesAFallback_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("themeName");
        QTest::newRow("保存") << "保存" << "document-save";
        // The shortcut in brackets is no part of the lookup: 数量(F2) finds the picture for 数量.
        QTest::newRow("key in brackets") << "数量(F2)" << "accessories-calculator";
        QTest::newRow("main window button") << "数据库备份" << "document-export";
        QTest::newRow("unknown caption") << "不存在的按钮" << "";
    }
    void captionsFindThemePicturesAndUnknownOnesAFallback()
    {
        QFETCH(QString, caption);
        QFETCH(QString, themeName);
        const QIcon icon = captionIcon(caption);
        QVERIFY(!icon.isNull());
        // An icon can carry a name and still have no picture to draw, so a pixmap is asked for as
        // well.
        QVERIFY(!icon.pixmap(24, 24).isNull());
        if (themeName.isEmpty())  // the style's picture of a plain file
            QCOMPARE(icon.name(), QApplication::style()->standardIcon(QStyle::SP_FileIcon).name());
        else
            QCOMPARE(icon.name(), themeName);
    }

    void paletteHoldsTheSixteenColours()
    {
        // 1, 4 and 8 are the numbers the colour cycle test uses; 15 is the last of the sixteen,
        // counted from 0.
        QCOMPARE(paletteColour(1), QColor(0, 0, 128));
        QCOMPARE(paletteColour(4), QColor(128, 0, 0));
        QCOMPARE(paletteColour(8), QColor(128, 128, 128));
        QCOMPARE(paletteColour(15), QColor(255, 255, 255));
    }
};

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(TestWindowUtilities)
#include "test_window_utilities.moc"
