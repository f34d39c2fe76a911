// The main window: menus and panels, the status bar, a clerk's restrictions and the commands,
// with the libraries stood in for by a plugin registered under their class identifiers.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "platform/ui/window_show.h"
#include "shell/main_window.h"
#include "shell/program_exit.h"
#include "shell/server_settings_window.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_program_folder.h"

using namespace tillora;
using platform::ui::openWindow;

namespace {
// A recorded call reads as the class identifier, a dot, the method and its argument, so a test
// sees both which library was asked for and what it was told to do.
const QString kTilvex = QStringLiteral("{ABB67BEA-E5FA-43A9-8C95-8B37F9848B5B}");
const QString kMebrin = QStringLiteral("{FF44B9D0-F1C1-4C13-875D-89A8E7D63F14}");
const QString kSupvane = QStringLiteral("{7B2746B1-DC60-4BBA-B8E8-40128F0A8424}");

// Empties the list as it reads it, so each comparison covers only the calls since the last one.
// The list is a property of the application object, which the plugin and the test share.
QStringList takeLibraryCalls()
{
    const QStringList calls = qApp->property("libraryCalls").toStringList();
    qApp->setProperty("libraryCalls", QStringList());
    return calls;
}

// Object names of a menu's items in order, "-" for a separator, and their texts.
QString menuLayout(QMenu *menu)
{
    // Names, texts, separators and order all end up in one string, so a single comparison catches
    // an item that is moved, missing or renamed.
    QStringList items;
    for (QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + QLatin1Char('=') + action->text());
    return items.join(QLatin1Char(' '));
}
} // namespace

// Two folders are in play: the settings come from a temporary program folder, while Module1 is
// pointed at the folder with the test plugin.
class TestMainWindow : public QObject {
    Q_OBJECT

    testsupport::TempProgramFolder folder_;
    // Declared before window_, which is built on it, so the window is destroyed first.
    std::unique_ptr<Module1> state_;
    std::unique_ptr<Form4> window_;
    int programEnds_ = 0;

    // Puts the window in the state a login leaves it in. Rights must be set before any command is
    // run, since the commands look at them again.
    Form4 &openMain(qint16 rights)
    {
        state_ = std::make_unique<Module1>(QStringLiteral(TEST_LIBRARY_DIR));
        state_->OperatorName = QStringLiteral("张三");
        state_->OperatorRights = rights;
        window_ = std::make_unique<Form4>(*state_);
        // Any value but 1 is treated as a clerk, and the restriction comes before show so that the
        // window first appears without the buttons it loses.
        if (rights != 1)
            window_->restrictForClerk();
        window_->show();
        return *window_;
    }
    // Looks for the common button base class, so the exact kind of button does not matter. The
    // result is null if no button has that name.
    QAbstractButton *button(const char *name) { return window_->findChild<QAbstractButton *>(QLatin1String(name)); }
    QAction *item(const char *name) { return window_->findChild<QAction *>(QLatin1String(name)); }

private Q_SLOTS:
    void init()
    {
        // Set before the two writes below, so that they land in the temporary folder.
        common::setProgramFolder(folder_.path());
        // The blanks around the value are on purpose: the status bar test expects it without them.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("服务器"), QStringLiteral("  (local) "));
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("qndata"));
        programEnds_ = 0;
        setEndProgramHook([this] { ++programEnds_; });
        // Drops whatever an earlier test left recorded, so the first comparison starts from an
        // empty list.
        takeLibraryCalls();
        // An empty name makes no method fail; the failure test sets "mebrin" here.
        qApp->setProperty("failingMethod", QString());
    }
    void cleanup()
    {
        // The main window goes while its state is still alive. Others it opened, such as Form1,
        // are closed next, and the hook stays until no window is left that could end the program.
        window_.reset();
        shelltest::closeAllWindows();
        setEndProgramHook({});
    }

    void menusHoldEveryItemInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("items");
        QTest::newRow("qtgl") << "qtgl" << "前台管理" << "qtyy=前台营业";
        QTest::newRow("chgl") << "chgl" << "存货管理"
                              << "spfl=商品分类 spzl=商品资料 - sprk=商品入库 - crkmx=出人库明细表 - gysgl=供应商管理 - kcmx=库存明细";
        // The menu and its first item carry the same text, and only the names mebrin and mebrin1
        // tell them apart.
        QTest::newRow("mebrin") << "mebrin" << "会员管理" << "mebrin1=会员管理 - czjl=充值记录 xfjl=消费记录 - jfgl=积分管理";
        QTest::newRow("sygl") << "sygl" << "收银管理" << "yyrbb=营业日报表 xsmxb=销售明细表";
        QTest::newRow("xtgl") << "xtgl" << "系统管理"
                              << "czygl=操作员管理 - sjkbf=数据库备份 hysjk=还原数据库 fwqpz=服务器配置 - jbzl=基本资料 - "
                                 "hykcssz=会员卡初始设置 - gy=关于 - tc=退出";
    }
    void menusHoldEveryItemInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QString, items);
        openMain(1);
        auto *found = window_->findChild<QMenu *>(menu);
        QVERIFY(found);
        QCOMPARE(found->title(), title);
        QCOMPARE(menuLayout(found), items);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Tillora"));
    }

    void sideButtonsSwitchPanels()
    {
        openMain(1);
        // Lists every visible panel rather than asking for the expected one, so an old panel left
        // showing beside the new one fails as well.
        auto visiblePanels = [this] {
            QStringList shown;
            for (const char *name : {"Frame1", "Frame2", "Frame3", "Frame4"})
                if (window_->findChild<QWidget *>(QLatin1String(name))->isVisible())
                    shown << QLatin1String(name);
            return shown.join(QLatin1Char(','));
        };
        // Frame4 is the panel shown at the start. It belongs to Command2, a button clerks keep,
        // while those for the other three panels are hidden from them.
        QCOMPARE(visiblePanels(), QStringLiteral("Frame4"));
        // The numbers of buttons and panels do not run in parallel: Command5 shows Frame1,
        // Command3 Frame2, Command4 Frame3 and Command2 Frame4.
        QTest::mouseClick(button("Command5"), Qt::LeftButton);
        QCOMPARE(visiblePanels(), QStringLiteral("Frame1"));
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
        QCOMPARE(visiblePanels(), QStringLiteral("Frame2"));
        QTest::mouseClick(button("Command4"), Qt::LeftButton);
        QCOMPARE(visiblePanels(), QStringLiteral("Frame3"));
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        QCOMPARE(visiblePanels(), QStringLiteral("Frame4"));
        // Panel buttons with their label texts.
        QCOMPARE(button("Command19")->text(), QStringLiteral("库存信息"));
        // Buttons do not always read like their menu items: this one differs from 消费记录 of item
        // xfjl, though both make the same library call.
        QCOMPARE(button("Command22")->text(), QStringLiteral("消费明细"));
        QCOMPARE(button("Command20")->text(), QStringLiteral("会员卡初始密码"));
        QCOMPARE(button("Command15")->text(), QStringLiteral("出入库明细账"));
    }

    void statusBarShowsSettingsOperatorAndClock()
    {
        openMain(1);
        // Looks the label up on every call, so the clock check below always gets the current text.
        auto panel = [this](int n) { return window_->findChild<QLabel *>(QStringLiteral("Panel%1").arg(n))->text(); };
        QCOMPARE(panel(1), QStringLiteral("服务器：(local)"));
        QCOMPARE(panel(2), QStringLiteral("数据库：qndata"));
        QVERIFY(!panel(3).isEmpty());
        QCOMPARE(panel(4), QStringLiteral("当前操作员：张三"));
        // Month, day and hour may have a single digit, minutes and seconds always two: 2024-3-7
        // 9:05:02 matches.
        const QRegularExpression clock(QStringLiteral("^现在是：\\d{4}-\\d{1,2}-\\d{1,2} \\d{1,2}:\\d{2}:\\d{2}$"));
        QVERIFY2(clock.match(panel(5)).hasMatch(), qPrintable(panel(5)));
        const QString first = panel(5);
        // With a tick every 1000 ms, 2500 ms leaves room for two of them before the clock counts
        // as stopped.
        QTRY_VERIFY_WITH_TIMEOUT(panel(5) != first, 2500);
        QCOMPARE(window_->findChild<QTimer *>(QStringLiteral("Timer1"))->interval(), 1000);
    }

    // The status bar's design widths (1091 pixels in all) never push the window past a
    // narrower screen's edge.
    void fitsANarrowScreen()
    {
        Form4 &window = openMain(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // On a screen of 1091 pixels or more the window would fit anyway and the two checks below
        // would prove nothing, so such a screen fails the test.
        QVERIFY2(area.width() < 1091, "the test screen is wide enough for the design widths");
        QVERIFY(window.frameGeometry().width() <= area.width());
        QVERIFY(window.frameGeometry().height() <= area.height());
    }

    void clerkLosesMemberSalesAndSystemCommands_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("administrator") << 1 << false;
        QTest::newRow("clerk") << 2 << true;
        // 0 is the value the state holds before anyone has logged in, so it must not open more
        // than a clerk may use.
        QTest::newRow("rights 0") << 0 << true;
        QTest::newRow("rights 3") << 3 << true;
    }
    void clerkLosesMemberSalesAndSystemCommands()
    {
        QFETCH(int, rights);
        QFETCH(bool, restricted);
        openMain(qint16(rights));
        // The buttons disappear for a clerk, while the menus below stay visible and are only
        // disabled.
        for (const char *name : {"Command3", "Command4", "Command5"})
            QCOMPARE(button(name)->isVisible(), !restricted);
        for (const char *name : {"Command1", "Command2"})
            QVERIFY(button(name)->isVisible());
        for (const char *name : {"mebrin", "sygl", "xtgl"})
            QCOMPARE(window_->findChild<QMenu *>(QLatin1String(name))->menuAction()->isEnabled(), !restricted);
        for (const char *name : {"qtgl", "chgl"})
            QVERIFY(window_->findChild<QMenu *>(QLatin1String(name))->menuAction()->isEnabled());
    }

    // Reaching an administrator's command anyway (a shortcut, a stray signal) is refused.
    void administratorCommandsCheckTheRightsThemselves()
    {
        openMain(2);
        testsupport::MessageRecorder boxes;
        // Calls run directly, past the hidden buttons and disabled menus, so only the check inside
        // the command can stop it.
        for (CommandId id : {CommandId::Members, CommandId::Points, CommandId::MemberSpending, CommandId::DailyReport,
                             CommandId::SalesLines, CommandId::Operators, CommandId::Backup, CommandId::Restore,
                             CommandId::ServerSettings, CommandId::CardIdentifier, CommandId::ClearAll}) {
            // Cleared each time so that the count of 1 belongs to this command alone.
            boxes.clear();
            window_->run(id);
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QStringLiteral("警告"));
            QCOMPARE(boxes.last().style, 48);
        }
        // Checked once after the loop because recorded calls add up: a single library call by any
        // of the commands would still be here.
        QVERIFY(takeLibraryCalls().isEmpty());
        QVERIFY(!openWindow<Form1>());
        // A clerk's own commands still work.
        item("qtyy")->trigger();
        QCOMPARE(takeLibraryCalls(), QStringList{kTilvex + QStringLiteral(".tilvex(true)")});
    }

    // Each row ties a menu item and a button to one call. Several methods may belong to one class:
    // kTilvex answers for tilvex, hymx, yybb and xsmx.
    void libraryCommandsCallTheirClassAndMethod_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("前台营业") << "qtyy" << "Command1" << kTilvex + ".tilvex(true)";
        QTest::newRow("供应商管理") << "gysgl" << "Command17" << kSupvane + ".supvane(true)";
        QTest::newRow("会员管理") << "mebrin1" << "Command7" << kMebrin + ".mebrin(true)";
        QTest::newRow("消费记录") << "xfjl" << "Command22" << kTilvex + ".hymx(true)";
        QTest::newRow("积分管理") << "jfgl" << "Command24" << kMebrin + ".jfgl(true)";
        QTest::newRow("营业日报表") << "yyrbb" << "Command10" << kTilvex + ".yybb(true)";
        QTest::newRow("销售明细表") << "xsmxb" << "Command8" << kTilvex + ".xsmx(true)";
    }
    void libraryCommandsCallTheirClassAndMethod()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, button);
        QFETCH(QString, call);
        openMain(1);
        testsupport::MessageRecorder boxes;
        window_->findChild<QAction *>(menuItem)->trigger();
        // Taking the calls here empties the list, so the button's call below is compared on its
        // own.
        QCOMPARE(takeLibraryCalls(), QStringList{call});
        QTest::mouseClick(window_->findChild<QAbstractButton *>(button), Qt::LeftButton);
        QCOMPARE(takeLibraryCalls(), QStringList{call});
        QCOMPARE(boxes.count(), 0);
    }

    void failingLibraryIsReportedAndTheMainWindowStays_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("failingMethod");
        QTest::addColumn<QString>("messagePart");
        // The two rows fail at different points: here the plugin is found but its method fails, in
        // the next one there is no plugin to load.
        QTest::newRow("window fails to load") << QString(TEST_LIBRARY_DIR) << "mebrin" << "窗体加载失败：mebrin";
        QTest::newRow("plugin missing") << QString() << "" << kMebrin;
    }
    void failingLibraryIsReportedAndTheMainWindowStays()
    {
        QFETCH(QString, folder);
        QFETCH(QString, failingMethod);
        QFETCH(QString, messagePart);
        testsupport::TempProgramFolder empty;
        // An empty folder column means a fresh folder without plugins. A null path is not passed
        // on.
        state_ = std::make_unique<Module1>(folder.isEmpty() ? empty.path() : folder);
        // Without administrator rights the command would be refused before it ever reached the
        // library.
        state_->OperatorRights = 1;
        window_ = std::make_unique<Form4>(*state_);
        window_->show();
        qApp->setProperty("failingMethod", failingMethod);
        testsupport::MessageRecorder boxes;
        item("mebrin1")->trigger();
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(messagePart), qPrintable(boxes.last().text));
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QCOMPARE(boxes.last().style, 16);
        QVERIFY(window_->isVisible());
        QCOMPARE(programEnds_, 0);
    }

    void businessDetailsIsOutsideTheSystem()
    {
        openMain(1);
        testsupport::MessageRecorder boxes;
        QTest::mouseClick(button("Command18"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        // Only parts of the message are compared: it has to name both the item and its class
        // identifier.
        QVERIFY(boxes.last().text.contains(QStringLiteral("基本资料")));
        QVERIFY(boxes.last().text.contains(QStringLiteral("{904656EE-96F0-4F80-8906-29467519F8F2}")));
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        QVERIFY(window_->isVisible());
    }

    void serverSettingsOpensOnceAndComesForward()
    {
        openMain(1);
        item("fwqpz")->trigger();
        Form1 *first = openWindow<Form1>();
        QVERIFY(first);
        // Goes through the button instead of the menu, since both must lead to the one window
        // already open.
        QTest::mouseClick(button("Command13"), Qt::LeftButton);
        QCOMPARE(openWindow<Form1>(), first);
        int open = 0;
        // The pointer comparison alone would miss a second window, so the visible ones are counted
        // among all top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            open += qobject_cast<Form1 *>(w) && w->isVisible();
        QCOMPARE(open, 1);
    }

    void exitAndCloseEndTheProgramAtOnce()
    {
        openMain(1);
        testsupport::MessageRecorder boxes;
        item("tc")->trigger();
        // The hook does not close the window, which is why closing it below can be tested on the
        // same window and brings the count to 2.
        QCOMPARE(programEnds_, 1);
        window_->close();
        QCOMPARE(programEnds_, 2);
        // Neither way out asks for confirmation first.
        QCOMPARE(boxes.count(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
