// The card-reader functions and the reader session through PC/SC: pcscd with the virtual reader
// and our own test card (scripts/with_pcscd.sh starts them).
#include <QTest>

#include "common/card_reader_choice.h"
#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/program_folder.h"
#include "platform/rf/backend.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/pcsc_reader.h"
#include "platform/rf/reader_functions.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/virtual_card.h"

using namespace common;
using namespace platform::rf;
using testsupport::VirtualCard;
using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kSerial = 0x31323334;
const std::optional<QString> kIdentifier = QStringLiteral("A1");
const QString kNumber = QStringLiteral("2024121512345");

} // namespace

// Uses the session for the card operations and the bare rf_ functions where the state of the card
// between two calls matters. Each case starts with no card on the reader and lays its own.
class TestPcscReader : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder;
    // Owned here so that cleanup() can take the card away after the session has closed the reader.
    std::unique_ptr<VirtualCard> card;
    ReaderSession session;

    // The reader as config.ini names it.
    void useReader(const QString &setting)
    {
        // The setting has to be written first, because chooseCardReader() goes by what config.ini
        // holds when it is called. QVERIFY returns from the function it stands in, so this helper
        // and layCard() must return void.
        QVERIFY(writeSetting(u"card"_s, u"reader"_s, setting));
        chooseCardReader();
    }
    void layCard(const MifareCard &onTheReader)
    {
        card = std::make_unique<VirtualCard>(onTheReader);
        QVERIFY2(card->insert(), "the virtual reader never saw the card");
    }
    // Read from the virtual card itself, not through PC/SC, so it shows what was really stored.
    QByteArray block(int index) const { return card->card().block(index); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips every case of the class, so a machine without the virtual
        // reader reports no failures.
        if (!VirtualCard::readerConfigured())
            QSKIP("no virtual PC/SC reader: run under scripts/with_pcscd.sh");
    }
    void init()
    {
        folder = std::make_unique<testsupport::TempProgramFolder>();
        setProgramFolder(folder->path());
        // The whole name picks the virtual reader even when other PC/SC readers are attached.
        useReader(u"pcsc:"_s + VirtualCard::readerName());
        session = ReaderSession();
    }
    void cleanup()
    {
        // The reader is closed while the card and the settings folder still exist; both go
        // afterwards.
        session.CloseReader();
        card.reset();
        setProgramFolder({});
    }

    void readersAreChosenByName_data()
    {
        // The kind before the colon is matched without regard to case, and the start of a reader's
        // name is enough. Without a name the first reader present is taken.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("found");
        QTest::newRow("the first present") << u"pcsc"_s << true;
        QTest::newRow("the kind in capitals") << u"PCSC"_s << true;
        QTest::newRow("the kind in capitals, by name") << u"PcSc:"_s + VirtualCard::readerName() << true;
        QTest::newRow("by its whole name") << u"pcsc:"_s + VirtualCard::readerName() << true;
        QTest::newRow("by the start of its name") << u"pcsc:Tillora Test"_s << true;
        QTest::newRow("no such reader") << u"pcsc:Nothing Here"_s << false;
        QTest::newRow("no such kind") << u"serial"_s << false;
    }
    void readersAreChosenByName()
    {
        QFETCH(QString, setting);
        QFETCH(bool, found);
        useReader(setting);
        // Opening needs no card on the reader; only the choice of reader decides whether the
        // handle is negative.
        const int handle = rf_init(0, 115200);
        QCOMPARE(handle >= 0, found);
        if (found)
            QCOMPARE(rf_exit(handle), 0);
        // Holds for the failing rows too, so their negative handle comes from the setting and not
        // from a missing reader.
        QVERIFY(PcscReader::readerNames().contains(VirtualCard::readerName()));
    }

    void newCardIsInitialisedIssuedAndRead()
    {
        layCard(MifareCard::factoryNew(kSerial));
        QCOMPARE(InitialiseCard(session, kIdentifier), CardOutcome::Initialised);
        QCOMPARE(block(23).toHex().toUpper(), QByteArray("A13A7C5E9B1D" "FF078000" "A13A7C5E9B1D"));
        QCOMPARE(InitialiseCard(session, kIdentifier), CardOutcome::InitialiseFailed);  // the transport key is gone

        QByteArray buffer = emptyCardBuffer();
        QCOMPARE(IssueCard(session, kIdentifier, kNumber, buffer), CardOutcome::Issued);
        QCOMPARE(block(20), QByteArray("0002024121512345"));
        // The card now carries a number, so the second one is refused before any write.
        QCOMPARE(IssueCard(session, kIdentifier, u"9999"_s, buffer), CardOutcome::AlreadyIssued);

        // Read after read, never halted in between, as the reading windows do.
        for (int i = 0; i < 3; ++i) {
            // Each read starts with a field reset, which lets a card still selected from the last
            // round answer again.
            const CardRead read = session.ReadMemberCard(kIdentifier);
            QCOMPARE(read.status, qint16(0));
            QCOMPARE(CardNumberFromBlock(read.block), kNumber);
        }
    }

    void wrongKeyReadsAndWritesNothing()
    {
        layCard(MifareCard::factoryNew(kSerial));
        // The first key byte is B2 here and A1 in the read below, so the sector belongs to a
        // different key.
        QCOMPARE(InitialiseCard(session, u"B2"_s), CardOutcome::Initialised);  // another installation
        QByteArray buffer = emptyCardBuffer();
        const CardRead read = session.ReadMemberCard(kIdentifier);
        QVERIFY(read.status != 0);
        QCOMPARE(read.block, emptyCardBuffer());
        QCOMPARE(IssueCard(session, kIdentifier, kNumber, buffer), CardOutcome::IssueFailed);
        QCOMPARE(block(20), QByteArray(16, '\0'));
        // Shows that the failed read and the failed issue left the trailer and its key intact.
        QCOMPARE(session.ReadMemberCard(u"B2"_s).status, qint16(0));  // its own key still opens it
    }

    void cardStatesAsOnARealCard()
    {
        layCard(MifareCard::factoryNew(kSerial));
        session.OpenReader();
        const int h = session.ReaderHandle();
        quint16 tagType = 0;
        quint32 serial = 0;
        quint8 size = 0;
        QCOMPARE(rf_request(h, 1, tagType), 0);
        // 0x0004 is the answer to request of a MIFARE Classic 1K card.
        QCOMPARE(tagType, quint16(0x0004));
        QCOMPARE(rf_anticoll(h, 0, serial), 0);
        QCOMPARE(serial, kSerial);
        // A serial that is one off selects nothing, and the right one can still be selected
        // straight afterwards.
        QCOMPARE(rf_select(qint16(h), serial + 1, size), int(NoCard));
        QCOMPARE(rf_select(qint16(h), serial, size), 0);
        QCOMPARE(rf_request(h, 1, tagType), int(NoCard));  // selected: no answer
        QCOMPARE(rf_halt(h), 0);
        QCOMPARE(rf_request(h, 0, tagType), int(NoCard));  // halted: only a request for all
        // Mode 1 reaches halted cards as well, while mode 0 reaches only idle ones.
        QCOMPARE(rf_request(h, 1, tagType), 0);
        QCOMPARE(rf_beep(h, 20), 0);
        QCOMPARE(rf_reset(h, 10), 0);
        // The field reset has put the card back to idle, so even mode 0 gets an answer now.
        QCOMPARE(rf_request(h, 0, tagType), 0);
        // The key goes into the reader, not to the card, so this works before the card is
        // selected.
        QCOMPARE(rf_load_key_hex(h, KeyModeA, 5, u"FFFFFFFFFFFF"_s), 0);
        QByteArray data;
        QCOMPARE(rf_read(h, 20, data), int(NoCard));  // not selected
    }

    void noCardLeavesTheReaderOpen()
    {
        const CardRead read = session.ReadMemberCard(kIdentifier);
        QVERIFY(read.status != 0);
        // The read failed for want of a card, but the reader was opened and stays so for the next
        // attempt.
        QVERIFY(session.ReaderHandle() >= 0);
        layCard(MifareCard::factoryNew(kSerial));
        QCOMPARE(InitialiseCard(session, kIdentifier), CardOutcome::Initialised);
        QVERIFY(card->remove());
        QVERIFY(session.ReadMemberCard(kIdentifier).status != 0);
        QVERIFY(card->insert());
        // After being taken off and laid on again the card needs neither a new initialisation nor
        // a newly opened session.
        QCOMPARE(session.ReadMemberCard(kIdentifier).status, qint16(0));
    }

    void cardTakenOffDuringTheWrite()
    {
        layCard(MifareCard::factoryNew(kSerial));
        QCOMPARE(InitialiseCard(session, kIdentifier), CardOutcome::Initialised);
        // Set only after initialising, since that writes the trailer and would use up the removal.
        card->removeAtNextWrite();
        QByteArray buffer = emptyCardBuffer();
        QCOMPARE(IssueCard(session, kIdentifier, kNumber, buffer), CardOutcome::IssueFailed);
        QCOMPARE(block(20), QByteArray(16, '\0'));
        // Waits until the reader reports the card gone, so that the insert below counts as a new
        // arrival.
        QVERIFY(card->waitUntilPresent(false));

        QVERIFY(card->insert());  // laid on again, the card is issued as if new
        // Nothing from the interrupted attempt may pass for the content of the card.
        buffer = emptyCardBuffer();
        QCOMPARE(IssueCard(session, kIdentifier, kNumber, buffer), CardOutcome::Issued);
        QCOMPARE(CardNumberFromBlock(session.ReadMemberCard(kIdentifier).block), kNumber);
    }
};

QTEST_GUILESS_MAIN(TestPcscReader)
#include "test_pcsc_reader.moc"
