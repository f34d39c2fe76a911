// The member desk and the checkout, two libraries in one process, on one PC/SC reader: pcscd with
// the virtual reader and our own test card (scripts/with_pcscd.sh starts them). Both engines.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/card_reader_choice.h"
#include "common/config_settings.h"
#include "frontdesk/checkout_entry.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"
#include "members/library_windows.h"
#include "members/member_records_window.h"
#include "members/top_up_window.h"
#include "tests/frontdesk/checkout_fixture.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/message_recorder.h"
#include "tests/support/virtual_card.h"

using platform::rf::MifareCard;
using testsupport::child;
using testsupport::MessageRecorder;
using testsupport::VirtualCard;

namespace {

// The card number as typed into the member desk and as stored in 卡号. On the card it fills one
// 16-byte block: the 13 digits behind three zeros, so 2024121512345 becomes 0002024121512345.
const QString kCard = QStringLiteral("2024121512345");
const QByteArray kCardBlock = "0002024121512345";

// Reads the balance from the table and not from a window, so the cases compare what a top-up or a
// payment really stored.
double balanceOf(platform::db::Connection &db)
{
    return testsupport::valueOf(db, QStringLiteral("SELECT 余额 FROM mebrin WHERE 卡号 = ?"), {kCard}).toDouble();
}

using testsupport::closeAllWindows;

// One shop: the settings, a member with the default password, one product, the PC/SC reader.
struct Shop {
    // The reader setting has to be written before chooseCardReader, which then picks the virtual
    // reader and not an earlier choice. The member starts with a balance of 50, and the default
    // password lets 充值 and 读卡 run through without a password dialog.
    explicit Shop(testsupport::DbFixture &db)
    {
        db.writeConfig();
        common::writeSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), QStringLiteral("收银员甲"));
        common::writeSetting(QStringLiteral("dyj"), QStringLiteral("dyj"), QStringLiteral("0"));
        common::writeSetting(QStringLiteral("card"), QStringLiteral("reader"), u"pcsc:" + VirtualCard::readerName());
        common::chooseCardReader();
        testsupport::addCardIdentifier(db.connection());
        testsupport::addMember(db.connection(), kCard, QStringLiteral("529"), 50, 0);
        checkouttest::addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        checkouttest::addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("KL001"),
                                 10, 1, QStringLiteral("kl"));
        checkouttest::addStock(db.connection(), QStringLiteral("可乐"), 100, 6);
        // The lambda keeps this, so a Shop must stay where it was built; a copy would still print
        // to the first one's slips.
        checkout.ReceiptSurface = [this](int index) { return slips.next(index); };
    }
    // The destructor body runs before the members are destroyed, so the windows close while desk,
    // checkout and slips still exist.
    ~Shop() { closeAllWindows(); }

    mebrin::Form1 *memberDesk() { return mebrin::showMemberRecords(desk); }
    tilvex::Form1 &checkoutWindow()
    {
        // An open window is used again, so a second payment runs in the same checkout with its
        // reader session still open.
        if (!checkout.CheckoutWindow)
            tilvex::showCheckoutWindow(checkout, true);
        return *checkout.CheckoutWindow;
    }
    // A card payment of one 可乐 (10).
    void payByCard()
    {
        tilvex::Form1 &window = checkoutWindow();
        auto *entry = child<QLineEdit>(&window, "Text1");
        // The short code given to addProduct; Return enters the product, so the sale stands at 10
        // before the card is read.
        entry->setText(QStringLiteral("kl"));
        QTest::keyClick(entry, Qt::Key_Return);
        // A click toggles the box. On the second payment in the same window it may still be
        // checked, and a blind click would switch card payment off.
        if (!child<QCheckBox>(&window, "Check3")->isChecked())
            child<QCheckBox>(&window, "Check3")->click();
        child<QPushButton>(&window, "Command8")->click();  // 读卡
        // A refused card ends here: Checkout is not called, and the message of the failed read
        // stays the last one recorded.
        if (checkout.CardAccepted)
            window.Checkout();
    }

    testsupport::Library desk;
    tilvex::LibraryState checkout;
    checkouttest::Slips slips;
};

} // namespace

// Each case builds its own database, Shop, recorder and card in that order. They are destroyed in
// reverse, so the windows close while the database is still there.
class TestPcscWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every case of the class, so a run without the virtual
        // reader does not count as a failure.
        if (!VirtualCard::readerConfigured())
            QSKIP("no virtual PC/SC reader: run under scripts/with_pcscd.sh");
    }

    void newCardFromInitialisationToPayment_data() { testsupport::addEngineRows(); }
    void newCardFromInitialisationToPayment()
    {
        TILLORA_DB_FIXTURE(db);
        Shop shop(db);
        MessageRecorder boxes;
        VirtualCard card(MifareCard::factoryNew(0x0A0B0C0D));
        QVERIFY(card.insert());

        mebrin::Form1 *desk = shop.memberDesk();
        child<QLineEdit>(desk, "Text5")->setText(kCard);
        desk->ButtonClick(QStringLiteral("初始化"));
        QCOMPARE(boxes.last().text, QStringLiteral("初始化成功！"));
        desk->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(boxes.last().text, QStringLiteral("发卡成功！"));
        // Four blocks make a sector, so block 20 is the first of sector 5 and block 23 its trailer
        // (5 * 4 + 3), which holds key A, the access bytes and key B. 发卡 fills the first, and the
        // trailer must carry the installation's keys.
        QCOMPARE(card.card().block(20), kCardBlock);
        QCOMPARE(card.card().block(23).toHex().toUpper(), QByteArray("A13A7C5E9B1D" "FF078000" "A13A7C5E9B1D"));

        // 充值 reads the card and leaves it selected; the top-up window reads it again.
        desk->ButtonClick(QStringLiteral("充值"));
        QVERIFY(shop.desk.TopUp && shop.desk.TopUp->memberLoaded());
        QCOMPARE(child<QLineEdit>(shop.desk.TopUp, "Text5")->text(), QString::fromLatin1(kCardBlock));
        child<QLineEdit>(shop.desk.TopUp, "Text7")->setText(QStringLiteral("100"));
        shop.desk.TopUp->ConfirmTopUp();
        QCOMPARE(boxes.last().text, QStringLiteral("充值成功！"));
        // 50 at the start plus the 100 topped up; each payment below then takes 10, giving 140 and
        // 130.
        QCOMPARE(balanceOf(db.connection()), 150.0);
        shop.desk.TopUp->close();

        // The checkout reads the card and keeps the reader open; the member desk uses it meanwhile.
        shop.payByCard();
        QCOMPARE(boxes.last().text, QStringLiteral("结账成功！"));
        QCOMPARE(balanceOf(db.connection()), 140.0);
        // A handle of 0 or more is an open reader, -1 a closed one. The checkout must still hold
        // its own here, or the member desk's read below would not be a shared one.
        QVERIFY(shop.checkout.ReaderSession.ReaderHandle() >= 0);
        desk->ButtonClick(QStringLiteral("充值"));
        QVERIFY(shop.desk.TopUp && shop.desk.TopUp->memberLoaded());
        shop.desk.TopUp->close();
        QCOMPARE(shop.desk.ReaderSession.ReaderHandle(), -1);
        shop.payByCard();  // the desk closing its reader left the checkout's open
        QCOMPARE(balanceOf(db.connection()), 130.0);
    }

    void cardsThatCannotBeUsed()
    {
        testsupport::DbFixture db(QStringLiteral("sqlite"));
        Shop shop(db);
        MessageRecorder boxes;

        // A card of another installation: no read, no payment.
        MifareCard foreign = MifareCard::factoryNew(0x0A0B0C0E);
        // The card carries the right member number and differs only in its keys, so the refusal
        // comes from the keys and not from an unknown number.
        foreign.setBlock(20, kCardBlock);
        foreign.setBlock(23, MifareCard::trailer(QByteArray::fromHex("B23A7C5E9B1D"), {0, 0, 0, 1}, 0,
                                                 QByteArray::fromHex("B23A7C5E9B1D")));
        auto card = std::make_unique<VirtualCard>(foreign);
        QVERIFY(card->insert());
        shop.payByCard();
        QCOMPARE(boxes.last().text, QStringLiteral("读卡失败！"));
        QVERIFY(!shop.checkout.CardAccepted);
        shop.memberDesk()->ButtonClick(QStringLiteral("充值"));
        QVERIFY(!shop.desk.TopUp);
        QCOMPARE(balanceOf(db.connection()), 50.0);

        // A new card taken off while it is being issued keeps its empty block, and is issued
        // when laid on again.
        card = std::make_unique<VirtualCard>(MifareCard::factoryNew(0x0A0B0C0F));
        QVERIFY(card->insert());
        mebrin::Form1 *desk = shop.memberDesk();
        child<QLineEdit>(desk, "Text5")->setText(kCard);
        desk->ButtonClick(QStringLiteral("初始化"));
        QCOMPARE(boxes.last().text, QStringLiteral("初始化成功！"));
        // Set only after 初始化 has succeeded, so the write that loses the card belongs to 发卡.
        card->removeAtNextWrite();
        desk->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(boxes.last().text, QStringLiteral("发卡失败！"));
        QCOMPARE(card->card().block(20), QByteArray(16, '\0'));
        // The card must be seen as gone before it is laid on again, or the insert could overlap
        // the removal.
        QVERIFY(card->waitUntilPresent(false));
        QVERIFY(card->insert());
        desk->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(boxes.last().text, QStringLiteral("发卡成功！"));
        QCOMPARE(card->card().block(20), kCardBlock);
    }
};

QTEST_MAIN(TestPcscWindows)
#include "test_pcsc_windows.moc"
