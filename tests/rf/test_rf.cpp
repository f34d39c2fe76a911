/*
 * Drives the rf_ functions against a simulated reader and a simulated MIFARE card, and checks both
 * the status codes and the bytes left on the card. Before each test a factory card is put on the
 * reader and port 0 is opened. A test then follows the order a card demands: request,
 * anticollision and select, then load a key and authenticate a sector, then read or write its
 * blocks. The raw card behind the reader is compared too, because reading through the reader
 * blanks key A.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "platform/rf/backend.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/reader_functions.h"
#include "platform/rf/simulated_reader.h"

using namespace platform::rf;

namespace {

const QByteArray kTransport = QByteArray::fromHex("FFFFFFFFFFFF");
const QByteArray kOwnKey = QByteArray::fromHex("A13A7C5E9B1D");
// Sixteen characters, so exactly one block; the same text cut to 15 is refused by rf_write.
const QByteArray kNumberBlock = "0002024121512345";
constexpr quint32 kSerial = 0x11223344;

} // namespace

class TestRf : public QObject {
    Q_OBJECT

    SimulatedReader *reader = nullptr;
    int handle = -1;

    // Runs request, anticollision and select in the order the card needs, feeding the serial from
    // the second into the third. Returns the first status that is not zero. Request mode 1 also
    // wakes a halted card, which lets a test call this straight after rf_halt.
    int selectCard()
    {
        quint16 tagType = 0;
        quint32 serial = 0;
        quint8 size = 0;
        if (const int status = rf_request(handle, 1, tagType))
            return status;
        if (const int status = rf_anticoll(handle, 0, serial))
            return status;
        return rf_select(qint16(handle), serial, size);
    }
    // Loads the key into the reader for this mode and sector, and authenticates only if that
    // succeeded. The defaults fit block 20: with four blocks to a sector, sector 5 holds blocks 20
    // to 23, and 23 is its trailer.
    int authenticate(const QByteArray &key, int sector = 5, int mode = KeyModeA)
    {
        if (const int status = rf_load_key(handle, mode, sector, key))
            return status;
        return rf_authentication(handle, mode, sector);
    }
    // An unexpected status only logs a warning and does not fail the test. The caller must compare
    // the returned bytes, which stay empty after a failed read.
    QByteArray readBlock(int block, int expectedStatus = Ok)
    {
        QByteArray data;
        const int status = rf_read(handle, block, data);
        if (status != expectedStatus)
            qWarning("rf_read(%d) gave %d", block, status);
        return data;
    }

private Q_SLOTS:
    void init()
    {
        reader = &installSimulatedReader();
        reader->presentCard(MifareCard::factoryNew(kSerial));
        handle = rf_init(0, 115200);
        QVERIFY(handle >= 0);
    }

    void factoryCardOpensWithTransportKey()
    {
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(readBlock(20), QByteArray(16, '\0'));
        QCOMPARE(rf_write(handle, 20, kNumberBlock), Ok);
        QCOMPARE(readBlock(20), kNumberBlock);
        // Key A never reads back; under the transport bits key B does, with the access bytes.
        QCOMPARE(readBlock(23), QByteArray(6, '\0') + QByteArray::fromHex("FF078069") + kTransport);
    }

    void installationTrailerReplacesTransportKey()
    {
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(rf_load_key_hex(handle, KeyModeA, 5, QStringLiteral("ffffffffffff")), Ok);
        QCOMPARE(rf_authentication(handle, KeyModeA, 5), Ok);
        QCOMPARE(rf_changeb3(handle, 5, kOwnKey, 0, 0, 0, 1, 0, kOwnKey), Ok);
        // Looks at the raw card, since rf_read would give zeros for key A. The 16 bytes are key A
        // (6), the access bytes FF 07 80 (3), the general byte 0 (1) and key B (6).
        QCOMPARE(reader->card()->block(23), kOwnKey + QByteArray::fromHex("FF078000") + kOwnKey);

        // A selected card does not answer a new request, so it must be halted before selectCard()
        // can work again. The new selection then has to authenticate afresh, against the changed
        // keys.
        QCOMPARE(rf_halt(handle), Ok);
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), AuthenticationFailed);
        QByteArray data;
        QCOMPARE(rf_read(handle, 20, data), NoCard);  // a refused key ends the selection
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kOwnKey), Ok);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), Ok);
        QCOMPARE(readBlock(20), kNumberBlock);
        QCOMPARE(authenticate(kTransport, 4), Ok);  // the other sectors keep their transport state
    }

    // The data and trailer columns are MIFARE Classic access conditions, each a three-bit number
    // C1 C2 C3. Data condition 2, binary 010, allows reading but no writing; 3, binary 011, allows
    // both to key B alone. Trailer condition 1 lets key A rewrite the trailer, 3 leaves that to
    // key B, and 0 lets neither key change the access bits.
    void accessBitsDecideWhatAKeyMayDo_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("trailer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("mayRead");
        QTest::addColumn<bool>("mayWrite");
        QTest::addColumn<bool>("mayRewriteTrailer");
        QTest::newRow("transport, key A") << 0 << 1 << int(KeyModeA) << true << true << true;
        // Trailer condition 1 makes key B readable, so it counts as data: authenticating with it
        // still succeeds, but each access that follows is refused.
        QTest::newRow("readable key B is no key") << 0 << 1 << int(KeyModeB) << false << false << false;
        QTest::newRow("read-only data") << 2 << 1 << int(KeyModeA) << true << false << true;
        QTest::newRow("data for key B only") << 3 << 1 << int(KeyModeA) << false << false << true;
        // rf_changeb3 writes keys and access bits together, so the whole write is refused and the
        // old key A stays.
        QTest::newRow("bits never writable") << 0 << 0 << int(KeyModeA) << true << true << false;
        QTest::newRow("trailer for key B, key A") << 0 << 3 << int(KeyModeA) << true << true << false;
        QTest::newRow("trailer for key B, key B") << 0 << 3 << int(KeyModeB) << true << true << true;
    }
    void accessBitsDecideWhatAKeyMayDo()
    {
        QFETCH(int, data);
        QFETCH(int, trailer);
        QFETCH(int, mode);
        QFETCH(bool, mayRead);
        QFETCH(bool, mayWrite);
        QFETCH(bool, mayRewriteTrailer);
        MifareCard card = MifareCard::factoryNew(kSerial);
        card.setBlock(23, MifareCard::trailer(kTransport, {data, data, data, trailer}, 0, kTransport));
        reader->presentCard(card);

        QCOMPARE(selectCard(), Ok);
        // Both keys are the transport key here, so this passes in either mode; the rows differ
        // only in what is allowed afterwards.
        QCOMPARE(authenticate(kTransport, 5, mode), Ok);
        QByteArray readBack;
        QCOMPARE(rf_read(handle, 20, readBack) == Ok, mayRead);
        QCOMPARE(rf_write(handle, 20, kNumberBlock) == Ok, mayWrite);
        QCOMPARE(reader->card()->block(20) == kNumberBlock, mayWrite);
        QCOMPARE(rf_changeb3(handle, 5, kOwnKey, data, data, data, trailer, 0, kOwnKey) == Ok, mayRewriteTrailer);
        QCOMPARE(reader->card()->block(23).left(6) == kOwnKey, mayRewriteTrailer);
    }

    void brokenAccessBytesLockTheSector()
    {
        MifareCard card = MifareCard::factoryNew(kSerial);
        // MIFARE stores each access bit twice, once inverted. The third access byte is 81 instead
        // of 80, which sets C2 for the sector's first block, while the high half F of the first
        // byte still says it is clear. The copies contradict each other, so reads and writes are
        // denied although key A authenticates.
        card.setBlock(23, kTransport + QByteArray::fromHex("FF078169") + kTransport);
        reader->presentCard(card);
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QByteArray data;
        QCOMPARE(rf_read(handle, 20, data), AccessDenied);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), AccessDenied);
    }

    void blocksNeedTheirSectorAuthenticated()
    {
        QByteArray data = "untouched";
        QCOMPARE(rf_read(handle, 20, data), NoCard);  // not selected
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(rf_read(handle, 20, data), NotAuthenticated);
        // Sector 4 covers blocks 16 to 19, so authenticating it does not open block 20.
        QCOMPARE(authenticate(kTransport, 4), Ok);
        QCOMPARE(rf_read(handle, 20, data), NotAuthenticated);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), NotAuthenticated);
        QCOMPARE(authenticate(kTransport, 0), Ok);
        QCOMPARE(rf_write(handle, 0, QByteArray(16, 'x')), AccessDenied);  // the maker's block
        QCOMPARE(data, QByteArray("untouched"));
        QCOMPARE(reader->card()->block(20), QByteArray(16, '\0'));
    }

    // The card is selected and authenticated first, so InvalidArgument cannot stem from a missing
    // card or key. Several values lie just past a limit: 15 of 16 bytes, block 64 where the last
    // is 63, 11 of 12 hex digits, sector 16 where the last is 15, and a general byte of 256.
    void invalidArgumentsChangeNothing()
    {
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(rf_write(handle, 20, kNumberBlock.left(15)), InvalidArgument);
        QCOMPARE(rf_write(handle, 64, kNumberBlock), InvalidArgument);
        QCOMPARE(rf_load_key(handle, KeyModeA, 5, kOwnKey.left(5)), InvalidArgument);
        QCOMPARE(rf_load_key(handle, 7, 5, kOwnKey), InvalidArgument);
        QCOMPARE(rf_load_key_hex(handle, KeyModeA, 5, QStringLiteral("FFFFFFFFFFF")), InvalidArgument);
        QCOMPARE(rf_load_key_hex(handle, KeyModeA, 5, QStringLiteral("FFFFFFFFFFGG")), InvalidArgument);
        QCOMPARE(rf_load_key_hex(handle, KeyModeA, 16, QStringLiteral("FFFFFFFFFFFF")), InvalidArgument);
        QCOMPARE(rf_changeb3(handle, 5, kOwnKey, 0, 0, 0, 8, 0, kOwnKey), InvalidArgument);
        QCOMPARE(rf_changeb3(handle, 5, kOwnKey, 0, 0, 0, 1, 256, kOwnKey), InvalidArgument);
        QCOMPARE(*reader->card(), MifareCard::factoryNew(kSerial));
        QCOMPARE(readBlock(20), QByteArray(16, '\0'));  // the authentication still holds
    }

    void noCardFailsButReaderStaysOpen()
    {
        reader->removeCard();
        quint16 tagType = 0;
        QCOMPARE(rf_request(handle, 1, tagType), NoCard);
        QVERIFY(selectCard() != Ok);
        QCOMPARE(rf_beep(handle, 20), Ok);
        QCOMPARE(rf_halt(handle), NoCard);
    }

    // As a real card: a selected card sent a request leaves the conversation and answers nothing
    // more until it is halted or the field resets.
    void selectedCardAnswersNoNewRequest()
    {
        quint16 tagType = 0;
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(rf_request(handle, 1, tagType), NoCard);
        QCOMPARE(readBlock(20, NoCard), QByteArray());
        QCOMPARE(authenticate(kTransport), NoCard);
        QCOMPARE(selectCard(), NoCard);
        QCOMPARE(rf_reset(handle, 10), Ok);
        QCOMPARE(selectCard(), Ok);
        // The request inside puts the selected card out of the conversation again, yet the halt
        // that follows succeeds and lets request mode 1 wake it.
        QCOMPARE(selectCard(), NoCard);
        QCOMPARE(rf_halt(handle), Ok);
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(readBlock(20), QByteArray(16, '\0'));
    }

    void haltedCardAnswersOnlyRequestForAll()
    {
        quint16 tagType = 0;
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(rf_halt(handle), Ok);
        // Mode 0 reaches idle cards only; mode 1 reaches halted ones too.
        QCOMPARE(rf_request(handle, 0, tagType), NoCard);
        QCOMPARE(rf_request(handle, 1, tagType), Ok);
        QCOMPARE(tagType, quint16(0x0004));
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(rf_halt(handle), Ok);
        QCOMPARE(rf_reset(handle, 10), Ok);  // the field goes off: the card comes back idle
        QCOMPARE(rf_request(handle, 0, tagType), Ok);
    }

    void openingTheReader()
    {
        // Openings are counted: init() made the first and this is the second. The first rf_exit
        // therefore leaves the reader open, the second closes it, and the third gets NotOpen.
        QCOMPARE(rf_init(0, 115200), handle);  // a second opener shares the reader
        QCOMPARE(rf_exit(handle), Ok);
        QVERIFY(reader->isOpen());
        QCOMPARE(reader->init(0, 115200), int(PortBusy));  // the reader itself opens once
        QCOMPARE(rf_exit(handle), Ok);
        QCOMPARE(rf_exit(handle), NotOpen);
        QCOMPARE(rf_init(1, 115200), int(NoReader));
        const int second = rf_init(0, 115200);
        QVERIFY(second >= 0 && second != handle);
        QCOMPARE(rf_beep(handle, 20), NotOpen);  // an old handle stays dead
        reader->setConnected(false);
        QCOMPARE(rf_beep(second, 20), NotOpen);
        QCOMPARE(rf_init(0, 115200), int(NoReader));
        reader->setConnected(true);
        QVERIFY(rf_init(0, 115200) >= 0);
    }

    void swappedCardNeedsANewSelection()
    {
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), Ok);
        const std::optional<MifareCard> first = reader->removeCard();
        QVERIFY(first);
        QCOMPARE(first->block(20), kNumberBlock);

        reader->presentCard(MifareCard::factoryNew(0x55667788));
        QByteArray data;
        QCOMPARE(rf_read(handle, 20, data), NoCard);
        quint16 tagType = 0;
        quint32 serial = 0;
        quint8 size = 0;
        QCOMPARE(rf_request(handle, 1, tagType), Ok);
        QCOMPARE(rf_anticoll(handle, 0, serial), Ok);
        QCOMPARE(serial, quint32(0x55667788));
        QCOMPARE(rf_select(qint16(handle), kSerial, size), NoCard);
    }

    void injectedFailures()
    {
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        // The arguments are the function, how many calls fail and the status they give; the
        // defaults are one call and DeviceFault. An injected failure leaves the card, the caller's
        // buffer and the authentication as they were, so the third read succeeds with no new
        // selection.
        reader->failNext(QStringLiteral("rf_read"), 2);
        reader->failNext(QStringLiteral("rf_write"), 1, 42);
        QByteArray data = "untouched";
        QCOMPARE(rf_read(handle, 20, data), DeviceFault);
        QCOMPARE(rf_read(handle, 20, data), DeviceFault);
        QCOMPARE(data, QByteArray("untouched"));
        QCOMPARE(rf_write(handle, 20, kNumberBlock), 42);
        QCOMPARE(reader->card()->block(20), QByteArray(16, '\0'));
        QCOMPARE(rf_read(handle, 20, data), Ok);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), Ok);

        reader->failNext(QStringLiteral("rf_init"));
        // Closed first, because an rf_init on an open reader merely shares it.
        QCOMPARE(rf_exit(handle), Ok);
        QVERIFY(rf_init(0, 115200) < 0);
        QVERIFY(rf_init(0, 115200) >= 0);
    }

    void traceRecordsEveryCallWithItsInputs()
    {
        reader->clearTrace();
        rf_write(handle, 20, kNumberBlock);
        rf_changeb3(handle, 5, kOwnKey, 0, 0, 0, 1, 0, kOwnKey);
        rf_reset(-1, 10);
        const QString h = QString::number(handle);
        // Block data is traced as the hex of its bytes, so the leading text 0002 becomes 30303032,
        // while handles and numbers stay decimal.
        QCOMPARE(reader->traceTexts(),
                 QStringList({u"rf_write(" + h + u",20,30303032303234313231353132333435)",
                              u"rf_changeb3(" + h + u",5,A13A7C5E9B1D,0,0,0,1,0,A13A7C5E9B1D)",
                              QStringLiteral("rf_reset(-1,10)")}));
        QCOMPARE(reader->trace().at(0).result, int(NoCard));
        QCOMPARE(reader->trace().at(2).result, int(NotOpen));
    }

    void cardFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.txt"));
        MifareCard card = MifareCard::factoryNew(kSerial);
        card.setBlock(20, kNumberBlock);
        QString error;
        QVERIFY2(card.save(path, &error), qPrintable(error));
        const std::optional<MifareCard> loaded = MifareCard::load(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(*loaded, card);
        QCOMPARE(loaded->serial(), kSerial);
    }

    // The card file holds the sector keys: the owner's alone, new or written over a readable one.
    void cardFileIsTheOwnersAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.txt"));
        // With a umask of 022 a plainly created file would end up 0644, so 0600 has to come from
        // save() itself.
        const mode_t before = umask(022);
        const bool saved = MifareCard::factoryNew(kSerial).save(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        const bool savedAgain = MifareCard::factoryNew(kSerial).save(path);
        // Restored before the first QVERIFY, because a failing check returns at once and would
        // leave the mask changed for the process.
        umask(before);
        QVERIFY(saved && savedAgain);
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void cardFileOnTheReaderIsWrittenThrough()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.txt"));
        QVERIFY(MifareCard::factoryNew(kSerial).save(path));
        reader->useCardFile(path);
        QCOMPARE(selectCard(), Ok);
        QCOMPARE(authenticate(kTransport), Ok);
        QCOMPARE(rf_write(handle, 20, kNumberBlock), Ok);
        QCOMPARE(MifareCard::load(path)->block(20), kNumberBlock);

        QFile::remove(path);
        quint16 tagType = 0;
        QCOMPARE(rf_request(handle, 1, tagType), NoCard);
    }

    void programRunTakesTheCardFileFromTheEnvironment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.txt"));
        QVERIFY(MifareCard::factoryNew(kSerial).save(path));
        qputenv("TILLORA_RF_CARD_FILE", path.toLocal8Bit());
        QVERIFY(selectBackend(kSimulatedBackend));
        // Unset before the reader is opened, so selectBackend() must already have taken the path
        // from it.
        qunsetenv("TILLORA_RF_CARD_FILE");
        handle = rf_init(0, 115200);
        QCOMPARE(selectCard(), Ok);
    }

    void malformedCardFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("change");  // applied to line 10 (block 9) of a good file
        QTest::newRow("short") << QByteArray("9 0011");
        // Thirty-one zeros and a G give the right length of 32 digits, so only the bad digit can
        // cause the refusal.
        QTest::newRow("not hex") << QByteArray("9 " + QByteArray(31, '0') + 'G');
        QTest::newRow("missing block") << QByteArray("# gone");
        QTest::newRow("block twice") << QByteArray("8 " + QByteArray(32, '0'));
        QTest::newRow("no such block") << QByteArray("64 " + QByteArray(32, '0'));
        QTest::newRow("no number") << QByteArray(QByteArray(32, '0'));
    }
    void malformedCardFilesAreRefused()
    {
        QFETCH(QByteArray, change);
        QList<QByteArray> lines = MifareCard::factoryNew(kSerial).toText().split('\n');
        QVERIFY(lines[10].startsWith("9 "));
        lines[10] = change;
        QString error;
        QVERIFY(!MifareCard::fromText(lines.join('\n'), &error));
        QVERIFY(!error.isEmpty());
    }

    void backendsAreChosenByName()
    {
        QCOMPARE(activeBackendName(), kSimulatedBackend);
        QVERIFY(!selectBackend(QStringLiteral("no such reader")));
        // The second simulated reader sits at port 3. Port 0 failing and port 3 opening then show
        // that calls go to the newly selected backend.
        registerBackend(QStringLiteral("second"), [] {
            auto other = std::make_unique<SimulatedReader>();
            other->setPort(3);
            return other;
        });
        QVERIFY(backendNames().contains(QStringLiteral("second")));
        QVERIFY(selectBackend(QStringLiteral("second")));
        QCOMPARE(activeBackendName(), QStringLiteral("second"));
        QVERIFY(rf_init(0, 115200) < 0);
        QVERIFY(rf_init(3, 115200) >= 0);
    }
};

QTEST_GUILESS_MAIN(TestRf)
#include "test_rf.moc"
