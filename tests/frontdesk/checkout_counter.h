/*
 * Prepares the settings, library state, receipt surfaces and simulated reader a checkout test
 * needs, then opens the window and feeds its entry box. The constructor has to run before open(),
 * because it writes the settings the window loads and directs ReceiptSurface to slips. A test that
 * wants other settings writes them between the two.
 */
#pragma once
// One counter of the checkout tests, with its library state and receipt printers.
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "common/config_settings.h"
#include "frontdesk/checkout_entry.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"
#include "platform/rf/simulated_reader.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/find_control.h"

namespace checkouttest {

// One counter: config.ini for the fixture's database, the library state, the receipt printers.
struct Counter {
    explicit Counter(testsupport::DbFixture &db)
    {
        db.writeConfig();
        common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("张三"));
        common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), QStringLiteral("东街便利店"));
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("0"));
        common::writeSetting(QStringLiteral("why"), QStringLiteral("why"), QStringLiteral("欢迎光临，谢谢惠顾！"));
        // The lambda holds this, so a Counter has to stay where it was built: a copy's state would
        // still send its slips to the first object.
        state.ReceiptSurface = [this](int index) { return slips.next(index); };
        reader = &platform::rf::installSimulatedReader();
    }
    // Runs before the members are destroyed, so the windows close while state and slips still
    // exist.
    ~Counter() { testsupport::closeAllWindows(); }

    tilvex::Form1 &open()
    {
        tilvex::showCheckoutWindow(state, true);
        return *state.CheckoutWindow;
    }
    void type(tilvex::Form1 &window, const QString &typed) { testsupport::child<QLineEdit>(&window, "Text1")->setText(typed); }
    void enter(tilvex::Form1 &window, const QString &typed)
    {
        type(window, typed);
        QTest::keyClick(testsupport::child<QLineEdit>(&window, "Text1"), Qt::Key_Return);
    }
    void presentMemberCard() { reader->presentCard(memberCard(QStringLiteral("20141231123"))); }

    tilvex::LibraryState state;
    Slips slips;
    platform::rf::SimulatedReader *reader = nullptr;
};

} // namespace checkouttest
