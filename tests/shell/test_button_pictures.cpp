// Every toolbar button and picture button of the windows a cashier works in shows a picture
// beside its caption.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <QToolBar>

#include "common/program_state.h"
#include "frontdesk/checkout_entry.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/daily_report_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/member_spending_window.h"
#include "frontdesk/sales_lines_window.h"
#include "goods/categories_window.h"
#include "goods/ledger_window.h"
#include "goods/products_window.h"
#include "goods/stock_in_window.h"
#include "goods/stock_list_window.h"
#include "members/gift_list_window.h"
#include "members/library_state.h"
#include "members/library_windows.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "records/activity_log_window.h"
#include "shell/main_window.h"
#include "shell/operators_window.h"
#include "suppliers/library_state.h"
#include "suppliers/supplier_window.h"
#include "tests/shell/window_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// The captions of the buttons of window without a picture, or a picture not found in the theme.
QStringList withoutPicture(QWidget *window)
{
    // An icon without a theme name, such as one made from a pixmap, counts as missing just like a
    // null icon. Separators are actions too, but carry no picture.
    QStringList missing;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (!action->isSeparator() && (action->icon().isNull() || action->icon().name().isEmpty()))
                missing << action->text();
    // Only buttons whose object name starts with "Command" are held to the rule. A check box is
    // also a QAbstractButton, so it is left out by type. A bare button Command3 with the caption X
    // is reported as "Command3 X".
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (!qobject_cast<QCheckBox *>(button) && button->objectName().startsWith(QLatin1String("Command"))
            && (button->icon().isNull() || button->icon().name().isEmpty()))
            missing << button->objectName() + QLatin1Char(' ') + button->text();
    // An empty list also results when a window has no matching button at all, so the callers check
    // separately that buttons exist.
    return missing;
}

} // namespace

// Both tests build windows on an SQLite fixture and compare the joined list of bare buttons with
// an empty text, so that a failure prints the buttons concerned.
class TestButtonPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyToolbarAndPictureButtonHasAPicture()
    {
        // db is declared first and so destroyed last, after the program state and the windows that
        // use it. Its configuration is written before Module1 is built on the same folder.
        testsupport::DbFixture db(platform::db::Engine::SQLite);
        db.writeConfig();
        testsupport::MessageRecorder boxes;

        tillora::Module1 program(db.folder().path());
        tillora::Form4 main(program);
        tillora::Form8 stockIn(program, nullptr);
        tilvex::LibraryState frontDesk;
        // This window is fetched from frontDesk.CheckoutWindow below, whereas showMemberRecords
        // returns its window.
        tilvex::showCheckoutWindow(frontDesk, true);
        mebrin::LibraryState members;
        QWidget *memberRecords = mebrin::showMemberRecords(members);

        int buttons = 0;
        for (QWidget *window : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&stockIn),
                                static_cast<QWidget *>(frontDesk.CheckoutWindow.data()), memberRecords}) {
            // Stops at a window that did not open, before the pointer is used.
            QVERIFY(window);
            buttons += int(window->findChildren<QAbstractButton *>().size());
            QCOMPARE(withoutPicture(window).join(QLatin1Char(',')), QString());
        }
        // The sum runs over the four windows together and counts check boxes as well; 41 is the
        // smallest number that passes.
        QVERIFY(buttons > 40);
        shelltest::closeAllWindows();
    }

    // The list, report, goods, member, supplier and operator windows alike.
    void everyOtherWindowHasItsPictures()
    {
        testsupport::DbFixture db(platform::db::Engine::SQLite);
        db.writeConfig();
        testsupport::MessageRecorder boxes;

        tillora::Module1 program(db.folder().path());
        tillora::Form5 operators(program);
        tillora::Form6 categories(program, nullptr);
        tillora::Form7 products(program, nullptr);
        tillora::Form9 ledger(program, nullptr);
        tillora::Form10 stockList(program, nullptr);
        tillora::Form12 topUpLog(program, nullptr);
        tillora::Form13 redemptionLog(program, nullptr);
        // Each library state is declared before the windows built on it, so it outlives them.
        // Form5, Form6 and Form7 exist in both tillora and tilvex as different classes, so the
        // qualifier matters.
        tilvex::LibraryState frontDesk;
        tilvex::Form5 spending(frontDesk);
        tilvex::Form6 daily(frontDesk);
        tilvex::Form7 salesLines(frontDesk);
        mebrin::LibraryState members;
        QWidget *points = mebrin::showPoints(members);
        QWidget *gifts = mebrin::showGiftList(members);
        supvane::LibraryState suppliers;
        supvane::Form1 supplierWindow(suppliers);

        for (QWidget *window : std::initializer_list<QWidget *>{
                 &operators, &categories, &products, &ledger, &stockList, &topUpLog, &redemptionLog, &spending, &daily,
                 &salesLines, points, gifts, &supplierWindow}) {
            QVERIFY(window);
            // Without a button in the window the picture check would pass with nothing examined.
            QVERIFY(!window->findChildren<QAbstractButton *>().isEmpty());
            // The object name stands on both sides only to name the window when the comparison
            // fails.
            QCOMPARE(window->objectName() + QLatin1Char(':') + withoutPicture(window).join(QLatin1Char(',')),
                     window->objectName() + QLatin1Char(':'));
        }
        shelltest::closeAllWindows();
    }
};

QTEST_MAIN(TestButtonPictures)
#include "test_button_pictures.moc"
