/*
 * Reads, issues and initialises member cards on the shared reader, under a sector key made from an
 * identifier in the database and a filler from the settings. Each action first builds the key and
 * leaves the reader alone if that fails; then it opens the reader, selects the card, authenticates
 * the sector and only then touches its blocks. A ReaderSession keeps the handle and the lease
 * between actions until CloseReader() gives them up. Issue and initialisation end in a common
 * notice and halt, while a read leaves the card selected.
 */
#include "common/card_reader_session.h"

#include "platform/db/connection.h"

#include <algorithm>

#include "common/card_reader_choice.h"
#include "common/config_settings.h"
#include "platform/rf/backend.h"
#include "platform/rf/mifare_card.h"
#include "platform/rf/reader_functions.h"

using namespace platform::rf;

namespace common {

namespace {

const QString kSection = QStringLiteral("card");
constexpr char kDefaultKeyFiller[] = "3A7C5E9B1D";
// With the identifier's one byte this makes the six bytes of a MIFARE sector key, so the filler
// setting must be exactly ten hex digits.
constexpr int kFillerBytes = 5;

// Access values of the trailer initialisation writes: data blocks 0, 0, 0, trailer 1.
constexpr int kDataAccess = 0;
constexpr int kTrailerAccess = 1;
constexpr int kTrailerFreeByte = 0;

// A value of blanks only counts as missing and gives the fallback.
QString settingOr(const QString &key, const QString &fallback)
{
    const QString value = readSetting(kSection, key).trimmed();
    return value.isEmpty() ? fallback : value;
}

// The end of issue and initialisation: a beep for a card written, the message, then the halt.
CardOutcome finishCardWrite(ReaderSession &session, CardOutcome outcome, const CardOutcomeNotice &notice)
{
    if (outcome == CardOutcome::Issued || outcome == CardOutcome::Initialised)
        session.BeepReader();
    // The notice may be empty. The card is halted only after it returns, so a notice that waits
    // for the user delays the halt.
    if (notice)
        notice(outcome);
    session.HaltCard();
    return outcome;
}

// Gives nothing when the length is out of range or a character is no hex digit. The check is
// needed because QByteArray::fromHex skips invalid characters instead of failing.
std::optional<QByteArray> hexBytes(const QString &text, int minDigits, int maxDigits)
{
    const bool ok = text.size() >= minDigits && text.size() <= maxDigits
        && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F');
           });
    if (!ok)
        return std::nullopt;
    // An odd count gets a zero in front, so "7" becomes the single byte 0x07.
    const QString evenDigits = text.size() % 2 ? QString(u'0' + text) : text;
    return QByteArray::fromHex(evenDigits.toLatin1());
}

} // namespace

// The filler is part of every key built here, so after a change of this setting, cards initialised
// under the old value no longer authenticate.
QString cardKeyFillerSetting()
{
    return settingOr(QStringLiteral("key_filler"), QString::fromLatin1(kDefaultKeyFiller));
}

QString transportKeySetting()
{
    // Stays hex text, because InitialiseCard() loads it with rf_load_key_hex.
    return settingOr(QStringLiteral("transport_key"), QString::fromLatin1(kFactoryTransportKeyHex));
}

// Takes the row with the lowest ID. An empty table gives no identifier, and BuildCardKey() then
// gives no key.
std::optional<QString> readCardIdentifier(platform::db::Connection &db)
{
    auto bz = db.query(QStringLiteral("SELECT 标识 FROM bz ORDER BY ID"));
    if (bz.eof())
        return std::nullopt;
    return bz.value(0).toString();
}

// The identifier's one or two hex digits become the first byte and the filler the rest: "a" gives
// 0x0A followed by the five filler bytes. A malformed filler yields no key; it is not replaced by
// the default.
std::optional<QByteArray> BuildCardKey(const std::optional<QString> &identifier)
{
    if (!identifier)
        return std::nullopt;
    const auto first = hexBytes(identifier->trimmed(), 1, 2);
    const auto filler = hexBytes(cardKeyFillerSetting(), 2 * kFillerBytes, 2 * kFillerBytes);
    if (!first || !filler)
        return std::nullopt;
    return *first + *filler;
}

QByteArray CardNumberBlock(const QString &cardNumber)
{
    const QString text = QStringLiteral("000") + cardNumber;
    // Cuts what is too long and pads what is short with blanks. A 13-digit number exactly fills
    // the 16 bytes of a MIFARE block, while "123" becomes "000123" and ten blanks.
    return text.left(kCardBlockSize).leftJustified(kCardBlockSize, u' ').toLatin1();
}

// Takes the tail of the block as it is, padding included; cardNumberOfBlock() is the variant that
// strips and checks.
QString CardNumberFromBlock(const QByteArray &block)
{
    return QString::fromLatin1(block.right(kCardNumberLength));
}

// If the tail is "123" and blanks, the result is "123". A tail that is empty, all blanks or holds
// anything but the digits 0 to 9 gives nothing.
std::optional<QString> cardNumberOfBlock(const QString &blockText)
{
    QString number = blockText.right(kCardNumberLength);
    while (!number.isEmpty() && number.back() == u' ')
        number.chop(1);
    const bool digits = !number.isEmpty()
        && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return std::nullopt;
    return number;
}

// The first byte is enough, since a block from CardNumberBlock() starts with the character '0',
// not a zero byte. A buffer without bytes also counts as empty.
bool BlockIsEmpty(const QByteArray &block)
{
    return block.isEmpty() || block.front() == '\0';
}

void ReaderSession::OpenReader()
{
    // Already open, so the actions can call this each time without taking a second lease.
    if (handle_ >= 0)
        return;
    if (!lease_.held()) {
        // The backend must be chosen before a reader is leased from it.
        ensureCardReader();
        lease_ = leaseSharedReader(kReaderPort, kReaderBaud);
    }
    handle_ = lease_.handle;
}

// A card that an earlier action left selected (a read is never followed by a halt) answers no
// request, so the field is reset first.
qint16 ReaderSession::SelectCard()
{
    quint16 tagType = 0;
    quint32 serial = 0;
    quint8 size = 0;
    rf_reset(handle_, kResetMilliseconds);
    rf_request(handle_, 1, tagType);
    rf_anticoll(handle_, 0, serial);
    // Selects by the serial number that the anticollision step filled in; the result is the status
    // of this last step.
    return qint16(rf_select(qint16(handle_), serial, size));
}

// The reader authenticates with the key loaded just before, for the same mode and sector. It needs
// a selected card, and block reads and writes need it done.
qint16 ReaderSession::AuthenticateCardSector(const QByteArray &key)
{
    rf_load_key(handle_, KeyModeA, kCardSector, key);
    return qint16(rf_authentication(handle_, KeyModeA, kCardSector));
}

qint16 ReaderSession::ReadCardBlock(QByteArray &buffer)
{
    return qint16(rf_read(handle_, kCardNumberBlockIndex, buffer));
}

qint16 ReaderSession::WriteCardBlock(const QByteArray &block)
{
    return qint16(rf_write(handle_, kCardNumberBlockIndex, block));
}

qint16 ReaderSession::BeepReader()
{
    return qint16(rf_beep(handle_, kBeepMilliseconds));
}

qint16 ReaderSession::HaltCard()
{
    return qint16(rf_halt(handle_));
}

void ReaderSession::CloseReader()
{
    // A leased reader is returned to its other users; rf_exit is only for a handle that no lease
    // covers.
    const qint32 handle = lease_.held() ? lease_.handle : handle_;
    rf_reset(handle, kResetMilliseconds);
    if (lease_.held())
        returnSharedReader(lease_);
    else
        rf_exit(handle);
    handle_ = -1;
}

// Without a key the result carries kNoKeyStatus and the caller's buffer unchanged. Otherwise the
// status is that of the block read.
CardRead ReaderSession::ReadMemberCard(const std::optional<QString> &identifier, const QByteArray &buffer)
{
    CardRead read{false, kNoKeyStatus, buffer};
    const auto key = BuildCardKey(identifier);
    if (!key)
        return read;
    read.keyBuilt = true;
    OpenReader();
    SelectCard();
    AuthenticateCardSector(*key);
    read.status = ReadCardBlock(read.block);
    return read;
}

QString cardOutcomeMessage(CardOutcome outcome)
{
    switch (outcome) {
    case CardOutcome::NoKey: return {};
    case CardOutcome::AlreadyIssued: return QStringLiteral("此卡已经发行，不能重复发卡！");
    case CardOutcome::Issued: return QStringLiteral("发卡成功！");
    case CardOutcome::IssueFailed: return QStringLiteral("发卡失败！");
    case CardOutcome::Initialised: return QStringLiteral("初始化成功！");
    case CardOutcome::InitialiseFailed: return QStringLiteral("初始化失败！");
    }
    return {};
}

CardOutcome IssueCard(ReaderSession &session, const std::optional<QString> &identifier,
                      const QString &cardNumberText, QByteArray &readBuffer, const CardOutcomeNotice &notice)
{
    const QByteArray block = CardNumberBlock(cardNumberText);
    const auto key = BuildCardKey(identifier);
    // NoKey returns without calling the notice, so the caller has to handle that outcome itself.
    if (!key)
        return CardOutcome::NoKey;
    session.OpenReader();
    session.SelectCard();
    session.AuthenticateCardSector(*key);
    session.ReadCardBlock(readBuffer);
    CardOutcome outcome = CardOutcome::AlreadyIssued;
    // Only an empty block is written, so a number already on the card is kept. AlreadyIssued still
    // gets its notice and the halt, but no beep.
    if (BlockIsEmpty(readBuffer))
        outcome = session.WriteCardBlock(block) == 0 ? CardOutcome::Issued : CardOutcome::IssueFailed;
    return finishCardWrite(session, outcome, notice);
}

CardOutcome InitialiseCard(ReaderSession &session, const std::optional<QString> &identifier,
                           const CardOutcomeNotice &notice)
{
    const auto key = BuildCardKey(identifier);
    if (!key)
        return CardOutcome::NoKey;
    session.OpenReader();
    session.SelectCard();
    const qint32 handle = session.ReaderHandle();
    // The sector still answers to the transport key here, not to the key built above.
    rf_load_key_hex(handle, KeyModeA, kCardSector, transportKeySetting());
    rf_authentication(handle, KeyModeA, kCardSector);
    // Writes the built key into both key places of the sector trailer. IssueCard() and
    // ReadMemberCard() authenticate with that key, so a card has to be initialised before it is
    // issued.
    const int status = rf_changeb3(handle, kCardSector, *key, kDataAccess, kDataAccess, kDataAccess, kTrailerAccess,
                                   kTrailerFreeByte, *key);
    return finishCardWrite(session, status == 0 ? CardOutcome::Initialised : CardOutcome::InitialiseFailed, notice);
}

} // namespace common
