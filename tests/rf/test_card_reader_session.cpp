/*
 * Drives card reader sessions against a simulated MIFARE reader and checks three things: the
 * outcome returned, the bytes left on the card and the trace of reader calls. Before each test
 * init() sets up a new program folder, reader, factory-new card, session and read buffer, which
 * the small helpers then pass to the card functions. A card goes through a fixed order:
 * initialising puts the installation's key on it, issuing writes the number, and reading needs
 * that same key. Later tests put two sessions on one reader, replace the backend, or work through
 * a card file shared with a separate tool process.
 */
#include <QFile>
#include <QProcess>
#include <QTest>

#include "common/card_reader_choice.h"
#include "common/card_reader_session.h"
#include "common/config_settings.h"
#include "common/program_folder.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/reader_functions.h"
#include "platform/rf/simulated_reader.h"
#include "tests/support/temp_program_folder.h"

using namespace common;
using platform::rf::MifareCard;
using platform::rf::SimulatedReader;
using namespace Qt::StringLiterals;

// Lets an optional identifier be a test data column, so that a missing identifier and an empty one
// can be separate rows. It has to stand at global scope, ahead of the first use of the type in a
// column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The trace prints it in decimal, as the argument of rf_select.
constexpr quint32 kSerial = 0x11223344;
// Two hex digits that become the first byte of the six-byte key.
const std::optional<QString> kIdentifier = QStringLiteral("A1");
// Thirteen characters, which together with the prefix 000 fill a 16-byte block exactly.
const QString kNumber = QStringLiteral("2024121512345");

// What the notice saw: the outcome and how many reader calls had been made by then.
struct Notices {
    QList<CardOutcome> outcomes;
    // Runs parallel to outcomes: the same index belongs to the same notice.
    QList<int> callsBefore;
};

} // namespace

class TestCardReaderSession : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder;
    // Not owned by the test; init() points it at the newly installed reader.
    SimulatedReader *reader = nullptr;
    ReaderSession session;
    // Carried from one issue() to the next. A refused issue leaves in it the block found on the
    // card, so tests that move on to another card or key empty it first.
    QByteArray readBuffer;
    Notices notices;

    // The callback runs inside InitialiseCard or IssueCard, so the trace length it stores tells
    // which reader calls came before the message and which after. It captures this and must not be
    // kept beyond the test object.
    CardOutcomeNotice notice()
    {
        return [this](CardOutcome outcome) {
            notices.outcomes.append(outcome);
            notices.callsBefore.append(int(reader->trace().size()));
        };
    }
    CardOutcome initialise(const std::optional<QString> &identifier = kIdentifier)
    {
        return InitialiseCard(session, identifier, notice());
    }
    CardOutcome issue(const QString &number, const std::optional<QString> &identifier = kIdentifier)
    {
        return IssueCard(session, identifier, number, readBuffer, notice());
    }
    // Names without arguments, in call order. There is one name per trace entry, so an index found
    // here also fits reader->trace().
    QStringList functionsCalled() const
    {
        QStringList names;
        for (const auto &call : reader->trace())
            names.append(call.function);
        return names;
    }
    // Block 20 is the first data block of sector 5, since a sector has four blocks and 5 * 4 = 20.
    // The sector's trailer is block 23.
    QByteArray block20() const { return reader->card()->block(20); }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so a setting written by one row is gone for the
    // next.
    void init()
    {
        folder = std::make_unique<testsupport::TempProgramFolder>();
        setProgramFolder(folder->path());
        reader = &platform::rf::installSimulatedReader();
        reader->presentCard(MifareCard::factoryNew(kSerial));
        // A new session holds no handle from the reader of the test before.
        session = ReaderSession();
        readBuffer = emptyCardBuffer();
        notices = {};
    }
    void cleanup() { setProgramFolder({}); }

    // The key is the identifier as one byte followed by five filler bytes. The identifier is
    // trimmed, may be lower case, and a single digit is padded, so f gives 0F. Three digits or
    // letters beyond F give no key at all. The filler must be ten hex digits, so the row with
    // eight fails.
    void buildCardKey_data()
    {
        QTest::addColumn<std::optional<QString>>("identifier");
        QTest::addColumn<QString>("filler");  // [card] key_filler; empty: not set
        QTest::addColumn<QByteArray>("key");  // hex; empty: no key
        QTest::newRow("two digits") << kIdentifier << QString() << QByteArray("A13A7C5E9B1D");
        QTest::newRow("one lower-case digit") << std::optional<QString>(u"f"_s) << QString()
                                              << QByteArray("0F3A7C5E9B1D");
        QTest::newRow("blanks around") << std::optional<QString>(u" 7b "_s) << QString()
                                       << QByteArray("7B3A7C5E9B1D");
        QTest::newRow("filler of the installation") << kIdentifier << u"0102030405"_s << QByteArray("A10102030405");
        QTest::newRow("letters beyond F") << std::optional<QString>(u"GH"_s) << QString() << QByteArray();
        QTest::newRow("three digits") << std::optional<QString>(u"123"_s) << QString() << QByteArray();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString() << QByteArray();
        QTest::newRow("bz without a row") << std::optional<QString>() << QString() << QByteArray();
        QTest::newRow("short filler") << kIdentifier << u"01020304"_s << QByteArray();
        QTest::newRow("filler not hex") << kIdentifier << u"01020304XX"_s << QByteArray();
    }
    void buildCardKey()
    {
        QFETCH(std::optional<QString>, identifier);
        QFETCH(QString, filler);
        QFETCH(QByteArray, key);
        // With no filler in the row the setting stays unwritten, and BuildCardKey falls back to
        // its built-in filler.
        if (!filler.isEmpty())
            QVERIFY(writeSetting(QStringLiteral("card"), QStringLiteral("key_filler"), filler));
        const std::optional<QByteArray> built = BuildCardKey(identifier);
        QCOMPARE(built.has_value(), !key.isEmpty());
        if (built)
            QCOMPARE(built->toHex().toUpper(), key);
    }

    void newCardIsInitialisedOnceThenIssued()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        // The trailer change comes last among the card operations; the beep follows it and the
        // halt ends the exchange.
        QCOMPARE(functionsCalled().mid(functionsCalled().size() - 3),
                 QStringList({u"rf_changeb3"_s, u"rf_beep"_s, u"rf_halt"_s}));
        QCOMPARE(notices.callsBefore.last(), reader->trace().size() - 1);  // halted after the message
        QCOMPARE(cardOutcomeMessage(CardOutcome::Initialised), u"初始化成功！"_s);
        // Initialising changes the trailer and leaves the data block at zero.
        QCOMPARE(block20(), QByteArray(16, '\0'));

        reader->clearTrace();
        const QByteArray trailer = reader->card()->block(23);
        // The second attempt fails because the sector no longer opens with the transport key: the
        // first one replaced it. The failure gives no beep but still halts the card, and the
        // trailer stays as it was.
        QCOMPARE(initialise(), CardOutcome::InitialiseFailed);
        QVERIFY(!functionsCalled().contains(u"rf_beep"_s));
        QCOMPARE(functionsCalled().last(), u"rf_halt"_s);
        QCOMPARE(reader->card()->block(23), trailer);
        QCOMPARE(cardOutcomeMessage(CardOutcome::InitialiseFailed), u"初始化失败！"_s);

        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        QCOMPARE(cardOutcomeMessage(CardOutcome::Issued), u"发卡成功！"_s);
        QCOMPARE(block20(), QByteArray("0002024121512345"));
        const CardRead read = session.ReadMemberCard(kIdentifier);
        QCOMPARE(read.status, qint16(0));
        // Drops the three-character prefix again, which leaves the 13 characters of the number.
        QCOMPARE(CardNumberFromBlock(read.block), kNumber);
    }

    // A factory-new card does not carry the installation's key yet, so the attempt fails before
    // anything is written. The buffer and the data block stay empty, and the card is still halted.
    void issueBeforeInitialiseFails()
    {
        QCOMPARE(issue(kNumber), CardOutcome::IssueFailed);
        QCOMPARE(cardOutcomeMessage(CardOutcome::IssueFailed), u"发卡失败！"_s);
        QCOMPARE(readBuffer, emptyCardBuffer());
        QCOMPARE(block20(), QByteArray(16, '\0'));
        QCOMPARE(functionsCalled().last(), u"rf_halt"_s);
        QVERIFY(!functionsCalled().contains(u"rf_beep"_s));
    }

    void issuedCardIsNotIssuedAgain()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        // Clears the first issue's rf_write from the trace, which would otherwise upset the check
        // that the second issue writes nothing.
        reader->clearTrace();
        QCOMPARE(issue(u"9999"_s), CardOutcome::AlreadyIssued);
        QCOMPARE(cardOutcomeMessage(CardOutcome::AlreadyIssued), u"此卡已经发行，不能重复发卡！"_s);
        QVERIFY(!functionsCalled().contains(u"rf_write"_s));
        // The message comes before the last call, which is the halt, as it does for a successful
        // initialisation.
        QCOMPARE(notices.callsBefore.last(), reader->trace().size() - 1);
        QCOMPARE(functionsCalled().last(), u"rf_halt"_s);
        QCOMPARE(block20(), QByteArray("0002024121512345"));
        // The refusal rests on this block, read from the card; 9999 has reached neither the card
        // nor the buffer.
        QCOMPARE(readBuffer, QByteArray("0002024121512345"));
    }

    // A block is 000 followed by the number, padded with blanks or cut to 16 bytes. Eleven
    // characters make 14 and get two blanks, which come back with the number because reading does
    // not trim. Fourteen make 17, so the last one is lost.
    void cardNumberRoundTrip_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("13 characters fill the block") << kNumber << QByteArray("0002024121512345") << kNumber;
        QTest::newRow("11 characters come back with 2 blanks")
            << u"20241215123"_s << QByteArray("00020241215123  ") << u"20241215123  "_s;
        QTest::newRow("14 characters lose the last")
            << u"20241215123456"_s << QByteArray("0002024121512345") << kNumber;
        QTest::newRow("the box text is not trimmed") << u" 123"_s << QByteArray("000 123         ")
                                                     << u" 123         "_s;
    }
    // Checks the conversion by itself first and then the same bytes by way of the card, so a
    // failure shows which of the two went wrong.
    void cardNumberRoundTrip()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, block);
        QFETCH(QString, readBack);
        QCOMPARE(CardNumberBlock(number), block);
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(number), CardOutcome::Issued);
        const CardRead read = session.ReadMemberCard(kIdentifier);
        QCOMPARE(read.status, qint16(0));
        QCOMPARE(read.block, block);
        QCOMPARE(CardNumberFromBlock(read.block), readBack);
    }

    void changedIdentifierLocksTheCardOut()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        // A copy by value, taken so that the live card can be compared whole after the failed
        // attempts.
        const MifareCard issued = *reader->card();
        const std::optional<QString> changed = QStringLiteral("B2");

        const CardRead read = session.ReadMemberCard(changed);
        // B2 is a valid identifier, so a key is built; it is the card that refuses it. This
        // differs from the case without a key, where the reader is not called at all.
        QVERIFY(read.keyBuilt);
        QVERIFY(read.status != 0);
        QCOMPARE(read.block, emptyCardBuffer());
        // An unread block is zero bytes, so the number taken from it is 13 null characters and not
        // an empty string.
        QCOMPARE(CardNumberFromBlock(read.block), QString(13, QChar(0)));
        // Emptied so that the result of the next issue does not depend on the number left by the
        // first one.
        readBuffer = emptyCardBuffer();
        QCOMPARE(issue(u"9999"_s, changed), CardOutcome::IssueFailed);
        QCOMPARE(initialise(changed), CardOutcome::InitialiseFailed);
        QCOMPARE(*reader->card(), issued);
    }

    void readMemberCardCallsInOrder()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        // Closed so that the next read has to open the reader and the trace begins with rf_init.
        session.CloseReader();
        reader->clearTrace();

        QCOMPARE(session.ReadMemberCard(kIdentifier).status, qint16(0));
        // Asked for after the read, because the read is what opens the reader and sets the handle.
        const QString h = QString::number(session.ReaderHandle());
        // Key and authentication name sector 5, the read names block 20 within it. There is no
        // rf_halt at the end: a read leaves the card selected.
        const QStringList once{u"rf_reset(" + h + u",10)", u"rf_request(" + h + u",1)", u"rf_anticoll(" + h + u",0)",
                               u"rf_select(" + h + u"," + QString::number(kSerial) + u")",
                               u"rf_load_key(" + h + u",0,5,A13A7C5E9B1D)", u"rf_authentication(" + h + u",0,5)",
                               u"rf_read(" + h + u",20)"};
        QCOMPARE(reader->traceTexts(), QStringList(u"rf_init(0,115200)"_s) + once);

        reader->clearTrace();
        QCOMPARE(session.ReadMemberCard(kIdentifier).status, qint16(0));
        QCOMPARE(reader->traceTexts(), once);  // the open reader is used again; the card left selected
    }                                           // answers after the field reset

    void failingStepDoesNotStopTheRead_data()
    {
        QTest::addColumn<QString>("failing");
        for (const char *function :
             {"rf_init", "rf_request", "rf_anticoll", "rf_select", "rf_load_key", "rf_authentication", "rf_read"})
            QTest::newRow(function) << QString::fromLatin1(function);
    }
    // After a failed step the remaining calls are still made, but the status stays nonzero and the
    // block handed in comes back unchanged. Callers therefore have to look at the status, since
    // the block alone may be an older one.
    void failingStepDoesNotStopTheRead()
    {
        QFETCH(QString, failing);
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        session.CloseReader();
        reader->clearTrace();
        // Armed after the card has been prepared, because initialising and issuing call the same
        // functions and would use up the failure.
        reader->failNext(failing);

        // Sixteen characters, the length of a real block.
        const QByteArray earlier = "left by the last";
        const CardRead read = session.ReadMemberCard(kIdentifier, earlier);
        QVERIFY(read.status != 0);
        QCOMPARE(read.block, earlier);
        QCOMPARE(functionsCalled(), QStringList({u"rf_init"_s, u"rf_reset"_s, u"rf_request"_s, u"rf_anticoll"_s, u"rf_select"_s,
                                                 u"rf_load_key"_s, u"rf_authentication"_s, u"rf_read"_s}));
    }

    // A missing card is not a missing reader: the operations fail, yet the handle stays valid, and
    // a card presented later works without a second rf_init.
    void noCardLeavesTheReaderOpen()
    {
        reader->removeCard();
        QVERIFY(session.ReadMemberCard(kIdentifier).status != 0);
        const qint32 handle = session.ReaderHandle();
        QVERIFY(handle >= 0);
        QCOMPARE(issue(kNumber), CardOutcome::IssueFailed);
        QCOMPARE(initialise(), CardOutcome::InitialiseFailed);
        QCOMPARE(session.ReaderHandle(), handle);

        reader->presentCard(MifareCard::factoryNew(kSerial));
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(functionsCalled().count(u"rf_init"_s), 1);
    }

    // Here the open itself fails, so the handle stays negative and the next operation tries
    // rf_init again. That makes two calls in the trace.
    void absentReaderIsTriedAgainNextTime()
    {
        reader->setConnected(false);
        const CardRead read = session.ReadMemberCard(kIdentifier);
        QVERIFY(read.status != 0);
        QVERIFY(session.ReaderHandle() < 0);
        reader->setConnected(true);
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QVERIFY(session.ReaderHandle() >= 0);
        QCOMPARE(functionsCalled().count(u"rf_init"_s), 2);
    }

    // The key is built before the reader is touched. Without one there is no call, not even
    // rf_init, no notice, and an empty message text, so the caller learns of it from keyBuilt or
    // the NoKey outcome.
    void noKeyLeavesTheReaderAlone()
    {
        const std::optional<QString> broken = QStringLiteral("GH");
        QVERIFY(!session.ReadMemberCard(broken).keyBuilt);
        QVERIFY(!session.ReadMemberCard(std::nullopt).keyBuilt);
        QCOMPARE(issue(kNumber, broken), CardOutcome::NoKey);
        QCOMPARE(initialise(std::nullopt), CardOutcome::NoKey);
        QVERIFY(reader->trace().isEmpty());
        QVERIFY(notices.outcomes.isEmpty());
        QVERIFY(cardOutcomeMessage(CardOutcome::NoKey).isEmpty());
    }

    void forgottenHandleIsTakenUpAgain()
    {
        session.OpenReader();
        const qint32 handle = session.ReaderHandle();
        // Resets the visible handle to -1 without closing the port, so the next operation gets the
        // same handle back.
        session.ForgetHandle();  // a window's load
        QCOMPARE(session.ReaderHandle(), -1);
        QCOMPARE(initialise(), CardOutcome::Initialised);  // the port is not opened twice
        QCOMPARE(session.ReaderHandle(), handle);

        session.ForgetHandle();
        // The first close still reaches the real handle although it was forgotten. The second has
        // nothing left to close and sends its calls with -1.
        reader->clearTrace();
        session.CloseReader();
        session.CloseReader();
        const QString h = QString::number(handle);
        QCOMPARE(reader->traceTexts(), QStringList({u"rf_reset(" + h + u",10)", u"rf_exit(" + h + u")",
                                                    u"rf_reset(-1,10)"_s, u"rf_exit(-1)"_s}));
        QCOMPARE(session.ReaderHandle(), -1);
        QVERIFY(!reader->isOpen());
    }

    // Key A and key B are the installation's key; data blocks 0 0 0, trailer 1, free byte 0.
    void initialisedTrailerIsPinned()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        // Laid out as a MIFARE trailer: six bytes of key A, four of access bits and free byte, six
        // of key B.
        QCOMPARE(reader->card()->block(23).toHex().toUpper(), QByteArray("A13A7C5E9B1D" "FF078000" "A13A7C5E9B1D"));
        QCOMPARE(reader->card()->accessConditions(5), std::optional<platform::rf::AccessConditions>({0, 0, 0, 1}));
        // Block 19 is the trailer of sector 4, the neighbour just below: 4 * 4 + 3.
        QCOMPARE(reader->card()->block(19), MifareCard::factoryNew(kSerial).block(19));  // no other sector
    }

    // The checkout and the member desk are two libraries with a session each, on one reader.
    void librariesShareTheOneReader()
    {
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        // A second session beside the fixture's. Its open finds the port busy and it shares the
        // handle already there.
        ReaderSession checkout;
        QCOMPARE(checkout.ReadMemberCard(kIdentifier).status, qint16(0));  // leaves the card selected
        QCOMPARE(checkout.ReaderHandle(), session.ReaderHandle());
        QCOMPARE(session.ReadMemberCard(kIdentifier).status, qint16(0));
        // The sessions read in turn, each finding the card as the other left it, still selected.
        QCOMPARE(CardNumberFromBlock(checkout.ReadMemberCard(kIdentifier).block), kNumber);

        session.CloseReader();  // the member desk closes: the checkout keeps its reader
        session.CloseReader();  // its next window closes too, having opened nothing
        QCOMPARE(platform::rf::rf_exit(checkout.ReaderHandle()), int(platform::rf::NotOpen));  // never opened it
        QVERIFY(reader->isOpen());
        QCOMPARE(checkout.ReadMemberCard(kIdentifier).status, qint16(0));
        checkout.CloseReader();
        QVERIFY(!reader->isOpen());
        // The last rf_init in the trace is the checkout's attempt; its result shows that it joined
        // an open reader and did not open one.
        QCOMPARE(reader->trace().at(functionsCalled().lastIndexOf(u"rf_init"_s)).result, int(platform::rf::PortBusy));
        // Counts the rf_exit calls that succeeded, since calls with other results may stand in the
        // trace as well.
        const auto closes = std::count_if(reader->trace().begin(), reader->trace().end(), [](const auto &call) {
            return call.function == u"rf_exit" && call.result == platform::rf::Ok;
        });
        QCOMPARE(closes, 1);  // the last one out closes it
    }

    // A window that closes before any card action, in a process that has chosen no reader yet
    // (the checkout opened and closed first), leaves the choice to the first open.
    void closeBeforeAnyOpenChoosesNoReader()
    {
        // Takes away the backend init() installed, which gives the state of a process that has not
        // chosen a reader.
        platform::rf::installBackend({}, nullptr);
        session.CloseReader();
        QVERIFY(!platform::rf::hasActiveBackend());
        // Saved ahead of the first open, because the reader chosen then takes its card from this
        // path.
        QVERIFY(MifareCard::factoryNew(kSerial).save(simulatedCardPath()));
        QCOMPARE(initialise(), CardOutcome::Initialised);
        // Loaded from disk again, which shows that the new trailer was written through to the
        // file.
        QCOMPARE(MifareCard::load(simulatedCardPath())->accessConditions(5),
                 std::optional<platform::rf::AccessConditions>({0, 0, 0, 1}));
    }

    // A reader held from before the backend changed is no longer this session's to close.
    void leaseOfAnEarlierBackendClosesNothing()
    {
        session.ReadMemberCard(kIdentifier);
        SimulatedReader &next = platform::rf::installSimulatedReader();
        next.presentCard(MifareCard::factoryNew(kSerial));
        ReaderSession checkout;
        checkout.ReadMemberCard(kIdentifier);
        // Equal handles mean the number cannot tell the two readers apart, so a session has to
        // know which backend its handle came from. Otherwise the close below would shut the reader
        // the checkout is using.
        QCOMPARE(checkout.ReaderHandle(), session.ReaderHandle());  // each backend counts from 1
        session.CloseReader();
        QVERIFY(next.isOpen());
        checkout.CloseReader();
        QVERIFY(!next.isOpen());
    }

    // A fresh installation: no reader named, no card file; a new card lies on the simulated reader.
    void freshInstallationHasABlankCard()
    {
        chooseCardReader();
        const QString cardFile = folder->file(u"simulated_card.txt"_s);
        QCOMPARE(simulatedCardPath(), cardFile);
        QVERIFY(QFile::exists(cardFile));
        QCOMPARE(initialise(), CardOutcome::Initialised);
        QCOMPARE(issue(kNumber), CardOutcome::Issued);
        // The number is in the file before the session closes, so the card does not depend on a
        // proper close to be kept.
        QCOMPARE(MifareCard::load(cardFile)->block(20), QByteArray("0002024121512345"));
        session.CloseReader();

        chooseCardReader();  // the next run finds the same card
        QCOMPARE(CardNumberFromBlock(session.ReadMemberCard(kIdentifier).block), kNumber);

        // Runs the card tool as a process of its own on the same file. An exit code of 0 also
        // shows that it started, since execute() returns a negative value when it could not.
        const auto card = [&](const QString &command) {
            return QProcess::execute(QStringLiteral(TILLORA_CARD_TOOL), {command, cardFile});
        };
        QCOMPARE(card(u"remove"_s), 0);
        // The session was not reopened, so the reader notices that the file was changed from
        // outside.
        QVERIFY(session.ReadMemberCard(kIdentifier).status != 0);
        QCOMPARE(initialise(), CardOutcome::InitialiseFailed);
        QCOMPARE(card(u"new"_s), 0);
        QCOMPARE(initialise(), CardOutcome::Initialised);
        // Drops the number of the earlier card, so that the new blank one is not judged by it.
        readBuffer = emptyCardBuffer();
        QCOMPARE(issue(u"2024121599999"_s), CardOutcome::Issued);
        QVERIFY(MifareCard::load(cardFile)->serial() != 0);
        // A command the tool does not know ends with exit code 2.
        QCOMPARE(card(u"lay"_s), 2);

        // Without a file named, the tool lays the card where the program's reader looks for it.
        const QString named = folder->file(u"named_card.txt"_s);
        QProcess tool;
        // Starts from the system environment and adds one variable, because the environment given
        // to a process replaces the inherited one entirely.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TILLORA_RF_CARD_FILE"_s, named);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(TILLORA_CARD_TOOL), {u"new"_s});
        // The exit code has a meaning only once the process has finished.
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(MifareCard::load(named).has_value());
    }

    // A reader name that is not known behaves like a reader that is not connected. There is no
    // fall back to the simulated one, which the absent card file shows.
    void readerOfAnUnknownKindIsNotThere()
    {
        QVERIFY(writeSetting(u"card"_s, u"reader"_s, u"com1"_s));
        chooseCardReader();
        QVERIFY(session.ReadMemberCard(kIdentifier).status != 0);
        QVERIFY(session.ReaderHandle() < 0);
        QCOMPARE(initialise(), CardOutcome::InitialiseFailed);
        QVERIFY(!QFile::exists(folder->file(u"simulated_card.txt"_s)));
    }

    void transportKeyIsAnInstallationSetting()
    {
        const QByteArray ownTransport = QByteArray::fromHex("A0A1A2A3A4A5");
        QVERIFY(writeSetting(u"card"_s, u"transport_key"_s, u"A0A1A2A3A4A5"_s));
        QCOMPARE(initialise(), CardOutcome::InitialiseFailed);  // a card with the maker's default key
        // The card now opens with the configured key, so the same call that failed before
        // succeeds.
        reader->presentCard(MifareCard::factoryNew(kSerial, ownTransport));
        QCOMPARE(initialise(), CardOutcome::Initialised);
    }
};

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestCardReaderSession)
#include "test_card_reader_session.moc"
