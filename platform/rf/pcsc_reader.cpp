/*
 * Drives a contactless card through the PC/SC service while keeping its own record of the card's
 * state beside the real connection. A caller opens the reader with init, then goes through
 * request, anticoll, select and authentication before read, write or changeB3 is let through;
 * state_ and authenticated_ record how far it has come. Commands go out through transmit, which
 * treats a failed exchange as a lost card, so the caller has to begin again at request. Keys wait
 * in keys_ until authentication sends them to the reader.
 */
#include "platform/rf/pcsc_reader.h"

#include <winscard.h>

#include "platform/rf/mifare_card.h"

namespace platform::rf {

namespace {

// The header keeps the context in a long and the protocol in an unsigned long, without including
// winscard.h. If the library's types had other sizes, the build would stop here.
static_assert(sizeof(SCARDCONTEXT) == sizeof(long) && sizeof(DWORD) == sizeof(unsigned long));

constexpr quint16 kTagType1K = 0x0004;
constexpr quint8 kSelectAnswer1K = 0x08;
constexpr quint16 kSuccess = 0x9000;
constexpr quint8 kKeySlot = 0;
constexpr DWORD kProtocols = SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1;

bool validMode(int mode) { return mode == KeyModeA || mode == KeyModeB; }

// The command is FF, ins, 00, p2, length, then the data. length counts the bytes sent when there
// is data and the bytes wanted when there is none: reading block 4 gives FF B0 00 04 10.
QByteArray apdu(quint8 ins, quint8 p2, quint8 length, const QByteArray &data = {})
{
    QByteArray bytes;
    bytes += char(0xFF);
    bytes += char(ins);
    bytes += char(0x00);
    bytes += char(p2);
    bytes += char(length);
    return bytes + data;
}

// What a failed call of the stack means to a caller: the card went away, or the reader did.
int statusOf(LONG result)
{
    // A card reset behind this connection's back, or one that shares no protocol with the reader,
    // counts as NoCard, so the caller starts over with request. Codes not listed here end as
    // DeviceFault.
    switch (result) {
    case SCARD_S_SUCCESS: return Ok;
    case SCARD_E_NO_SMARTCARD:
    case SCARD_W_REMOVED_CARD:
    case SCARD_W_UNPOWERED_CARD:
    case SCARD_W_UNRESPONSIVE_CARD:
    case SCARD_W_RESET_CARD:
    case SCARD_E_NOT_TRANSACTED:
    case SCARD_E_PROTO_MISMATCH: return NoCard;
    default: return DeviceFault;
    }
}

// The names come zero-terminated, with one more zero closing the list: "A\0B\0\0" splits into A, B
// and two empty pieces, which are dropped.
QStringList namesIn(const QByteArray &multiString)
{
    QStringList names;
    for (const QByteArray &name : multiString.split('\0'))
        if (!name.isEmpty())
            names.append(QString::fromUtf8(name));
    return names;
}

QStringList listReaders(SCARDCONTEXT context)
{
    DWORD size = 0;
    // Called without a buffer, the service gives the size needed. If the list grows before the
    // second call, the buffer is too small, that call fails and the result is empty.
    if (SCardListReaders(context, nullptr, nullptr, &size) != SCARD_S_SUCCESS || size == 0)
        return {};
    QByteArray buffer(int(size), '\0');
    if (SCardListReaders(context, nullptr, buffer.data(), &size) != SCARD_S_SUCCESS)
        return {};
    return namesIn(buffer.left(int(size)));
}

} // namespace

PcscReader::PcscReader(QString readerName) : wanted_(std::move(readerName)) {}

PcscReader::~PcscReader()
{
    // The card handle belongs to the context, so it is given up before the context is released.
    disconnect(SCARD_LEAVE_CARD);
    closeContext();
}

QStringList PcscReader::readerNames()
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return {};
    const QStringList names = listReaders(context);
    SCardReleaseContext(context);
    return names;
}

void PcscReader::closeContext()
{
    if (hasContext_)
        SCardReleaseContext(context_);
    hasContext_ = false;
}

// Harmless to repeat: without a connection only the flags are cleared. An authentication does not
// outlive its connection, so it goes too. state_ is left to the caller, because halt needs Halted
// here and loseCard needs Idle.
void PcscReader::disconnect(unsigned long disposition)
{
    if (connected_)
        SCardDisconnect(card_, disposition);
    connected_ = false;
    authenticated_.reset();
}

void PcscReader::loseCard()
{
    disconnect(SCARD_LEAVE_CARD);
    state_ = CardState::Idle;
}

// The status tells whether an exchange took place at all; a refusal by the card or reader still
// comes back as Ok, with the reason in sw. Callers therefore check both, in that order.
PcscReader::Answer PcscReader::transmit(const QByteArray &command)
{
    if (!connected_)
        return {NoCard, {}, 0};
    // Room for 256 data bytes and the two status bytes that end a short response.
    BYTE response[258];
    DWORD length = sizeof response;
    const SCARD_IO_REQUEST *pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    const LONG result = SCardTransmit(card_, pci, reinterpret_cast<const BYTE *>(command.constData()),
                                      DWORD(command.size()), nullptr, response, &length);
    if (result != SCARD_S_SUCCESS || length < 2) {
        loseCard();  // whatever the card was doing, it is no longer in the conversation
        return {result == SCARD_S_SUCCESS ? int(NoCard) : statusOf(result), {}, 0};
    }
    // The status word is sent high byte first: a response ending in 90 00 gives 0x9000.
    const quint16 sw = quint16(response[length - 2] << 8 | response[length - 1]);
    return {Ok, QByteArray(reinterpret_cast<const char *>(response), int(length - 2)), sw};
}

// Opens the service and picks a reader, but does not touch the card; request connects to it later.
// The one port is 0, and baud is merely checked to be positive. Handles count upwards, so one kept
// from before an exit is refused after the next init.
int PcscReader::init(int port, long baud)
{
    if (handle_ >= 0)
        return PortBusy;
    if (port != 0 || baud <= 0)
        return NoReader;
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return NoReader;
    const QStringList names = listReaders(context);
    QString chosen;
    // An exact name wins over a prefix: with "Reader 2" and "Reader" present, asking for "Reader"
    // takes the second. value(0) is empty when there are no readers, which ends in NoReader below.
    if (wanted_.isEmpty())
        chosen = names.value(0);
    else if (names.contains(wanted_))
        chosen = wanted_;
    else
        for (const QString &name : names)
            if (name.startsWith(wanted_)) {
                chosen = name;
                break;
            }
    if (chosen.isEmpty()) {
        SCardReleaseContext(context);
        return NoReader;
    }
    // Members change only once a reader is chosen, so a failed init leaves the object closed and
    // the local context released.
    context_ = context;
    hasContext_ = true;
    reader_ = chosen;
    handle_ = nextHandle_++;
    keys_.clear();
    state_ = CardState::Idle;
    return handle_;
}

int PcscReader::request(int handle, int mode, quint16 &tagType)
{
    if (!open(handle))
        return NotOpen;
    if (mode != 0 && mode != 1)
        return InvalidArgument;
    // This must come before the state checks. A card exchanged since the last call would otherwise
    // inherit its predecessor's Selected or Mute state and be refused.
    if (connected_) {
        DWORD state = 0, protocol = 0, atrLength = 0, nameLength = 0;
        if (SCardStatus(card_, nullptr, &nameLength, &state, &protocol, nullptr, &atrLength) != SCARD_S_SUCCESS)
            loseCard();  // taken off (and maybe another put on) since
    }
    // The connection stays open here, but read, write and authentication now give NoCard, since
    // they need Selected.
    if (state_ == CardState::Selected || state_ == CardState::Mute) {
        state_ = CardState::Mute;
        authenticated_.reset();
        return NoCard;
    }
    // Mode 0 passes over a halted card; mode 1 wakes it, and since halt has disconnected, it
    // connects again below.
    if (mode == 0 && state_ == CardState::Halted)
        return NoCard;
    if (!connected_) {
        SCARDHANDLE card = 0;
        DWORD protocol = 0;
        const LONG result = SCardConnect(context_, reader_.toUtf8().constData(), SCARD_SHARE_SHARED, kProtocols,
                                         &card, &protocol);
        if (result != SCARD_S_SUCCESS)
            return statusOf(result) == Ok ? int(DeviceFault) : statusOf(result);
        card_ = card;
        protocol_ = protocol;
        connected_ = true;
    }
    state_ = CardState::Ready;
    authenticated_.reset();
    // The type is fixed, not read from the card.
    tagType = kTagType1K;
    return Ok;
}

int PcscReader::anticoll(int handle, int bitCount, quint32 &serial)
{
    if (!open(handle))
        return NotOpen;
    if (bitCount != 0)
        return InvalidArgument;
    if (state_ != CardState::Ready)
        return NoCard;
    const Answer uid = transmit(apdu(0xCA, 0x00, 0x00));
    if (uid.status != Ok)
        return uid.status;
    // A longer UID is accepted, but its first four bytes alone make the serial.
    if (uid.sw != kSuccess || uid.data.size() < 4)
        return NoCard;
    // The first byte becomes the lowest: 04 A1 B2 C3 gives 0xC3B2A104. The copy in serial_ is what
    // select compares with.
    serial_ = 0;
    for (int i = 0; i < 4; ++i)
        serial_ |= quint32(quint8(uid.data[i])) << (8 * i);
    serial = serial_;
    return Ok;
}

// Sends nothing to the card; it checks the serial and moves the recorded state on, which is what
// opens the way to authentication and read.
int PcscReader::select(qint16 handle, quint32 serial, quint8 &size)
{
    if (!open(handle))
        return NotOpen;
    if (state_ != CardState::Ready || !connected_ || serial != serial_)
        return NoCard;
    state_ = CardState::Selected;
    size = kSelectAnswer1K;
    return Ok;
}

int PcscReader::loadKey(int handle, int mode, int sector, const QByteArray &key)
{
    if (!open(handle))
        return NotOpen;
    if (!validMode(mode) || !MifareCard::validSector(sector) || key.size() != MifareCard::kKeySize)
        return InvalidArgument;
    // Loading again for the same mode and sector replaces the earlier key. Nothing is sent yet.
    keys_[{mode, sector}] = key;
    return Ok;
}

int PcscReader::loadKeyHex(int handle, int mode, int sector, const QString &hexKey)
{
    if (!open(handle))
        return NotOpen;
    const auto key = MifareCard::keyFromHex(hexKey);
    return key ? loadKey(handle, mode, sector, *key) : int(InvalidArgument);
}

// The key goes into the reader's volatile slot just before it is used: loading it needs a card.
int PcscReader::authentication(int handle, int mode, int sector)
{
    if (!open(handle))
        return NotOpen;
    if (!validMode(mode) || !MifareCard::validSector(sector))
        return InvalidArgument;
    // A missing key is reported before a missing card, the same order as in the simulated reader.
    const auto key = keys_.constFind({mode, sector});
    if (key == keys_.constEnd())
        return NoKeyLoaded;
    if (state_ != CardState::Selected)
        return NoCard;
    const Answer loaded = transmit(apdu(0x82, kKeySlot, MifareCard::kKeySize, *key));
    if (loaded.status != Ok)
        return loaded.status;
    if (loaded.sw != kSuccess)
        return DeviceFault;
    // The reader is told a block, not a sector. With four blocks to a sector, sector 5 gives block
    // 20, and the general data for key A is 01 00 14 60 00.
    const quint8 block = quint8(sector * MifareCard::kBlocksPerSector);
    QByteArray general;
    general += char(0x01);
    general += char(0x00);
    general += char(block);
    general += char(mode == KeyModeA ? 0x60 : 0x61);
    general += char(kKeySlot);
    const Answer answer = transmit(apdu(0x86, 0x00, quint8(general.size()), general));
    if (answer.status != Ok)
        return answer.status;
    if (answer.sw != kSuccess) {
        // A failure also cancels an earlier success in another sector. The connection is kept, so
        // the next request can go on without connecting again.
        authenticated_.reset();
        state_ = CardState::Idle;  // the card leaves the conversation
        return AuthenticationFailed;
    }
    authenticated_ = std::pair{sector, mode};
    return Ok;
}

int PcscReader::read(int handle, int block, QByteArray &data)
{
    if (!open(handle))
        return NotOpen;
    if (!MifareCard::validBlock(block))
        return InvalidArgument;
    if (state_ != CardState::Selected)
        return NoCard;
    if (!authenticated_ || authenticated_->first != MifareCard::sectorOf(block))
        return NotAuthenticated;
    const Answer answer = transmit(apdu(0xB0, quint8(block), MifareCard::kBlockSize));
    if (answer.status != Ok)
        return answer.status;
    // A refusal and an answer of the wrong length both end here, before data is assigned, so the
    // caller's array keeps its old content.
    if (answer.sw != kSuccess || answer.data.size() != MifareCard::kBlockSize)
        return AccessDenied;
    data = answer.data;
    return Ok;
}

// Shared by write and changeB3, which check the handle, block and data size first; this checks
// only the card's state and the authenticated sector.
int PcscReader::writeBlock(int block, const QByteArray &data)
{
    if (state_ != CardState::Selected)
        return NoCard;
    if (!authenticated_ || authenticated_->first != MifareCard::sectorOf(block))
        return NotAuthenticated;
    const Answer answer = transmit(apdu(0xD6, quint8(block), MifareCard::kBlockSize, data));
    if (answer.status != Ok)
        return answer.status;
    return answer.sw == kSuccess ? int(Ok) : int(AccessDenied);
}

int PcscReader::write(int handle, int block, const QByteArray &data)
{
    if (!open(handle))
        return NotOpen;
    if (!MifareCard::validBlock(block) || data.size() != MifareCard::kBlockSize)
        return InvalidArgument;
    return writeBlock(block, data);
}

int PcscReader::changeB3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                         int access3, int freeByte, const QByteArray &keyB)
{
    if (!open(handle))
        return NotOpen;
    // The trailer is built and checked before the card is involved, so bad keys or access values
    // give InvalidArgument even with no card present.
    const auto trailer = MifareCard::checkedTrailer(keyA, {access0, access1, access2, access3}, freeByte, keyB);
    if (!MifareCard::validSector(sector) || !trailer)
        return InvalidArgument;
    return writeBlock(MifareCard::trailerOf(sector), *trailer);
}

int PcscReader::beep(int handle, int milliseconds)
{
    if (!open(handle))
        return NotOpen;
    return milliseconds >= 0 ? int(Ok) : int(InvalidArgument);
}

int PcscReader::halt(int handle)
{
    if (!open(handle))
        return NotOpen;
    if (state_ != CardState::Selected && state_ != CardState::Mute)
        return NoCard;
    // Leaving the card unreset matters to the record: Halted then bars mode 0 requests until a
    // reset or a mode 1 request.
    disconnect(SCARD_LEAVE_CARD);
    state_ = CardState::Halted;
    return Ok;
}

// A reset of the card stands for the field going off: every card comes back idle.
int PcscReader::reset(int handle, int milliseconds)
{
    if (!open(handle))
        return NotOpen;
    if (milliseconds < 0)
        return InvalidArgument;
    // The card may settle on another protocol after its reset, and transmit picks its header by
    // protocol_. If reconnecting fails, the connection is dropped and the next request makes a new
    // one. The duration is checked but not waited for.
    if (connected_) {
        DWORD protocol = 0;
        if (SCardReconnect(card_, SCARD_SHARE_SHARED, kProtocols, SCARD_RESET_CARD, &protocol) == SCARD_S_SUCCESS)
            protocol_ = protocol;
        else
            disconnect(SCARD_LEAVE_CARD);
    }
    authenticated_.reset();
    state_ = CardState::Idle;
    return Ok;
}

int PcscReader::exit(int handle)
{
    if (!open(handle))
        return NotOpen;
    // Resetting the card ends its authenticated session, so the next program to connect does not
    // find a sector open.
    disconnect(SCARD_RESET_CARD);
    closeContext();
    handle_ = -1;
    keys_.clear();
    state_ = CardState::Idle;
    return Ok;
}

} // namespace platform::rf
