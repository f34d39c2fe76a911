/*
 * Plays a contactless card to a virtual reader over a loopback TCP connection. insert connects and
 * starts a thread in run, which reads length-prefixed frames, handles one-byte control codes
 * itself and passes other payloads to answer; remove disconnects and joins the thread. Both then
 * poll PC/SC until the reader reports the expected presence. mutex_ guards the card and the open
 * sector, which the thread shares with the test's calls.
 */
#include "tests/support/virtual_card.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <winscard.h>

using platform::rf::KeyType;
using platform::rf::MifareCard;

namespace testsupport {

namespace {

// An ATR that PC/SC takes for a contactless storage card.
const QByteArray kAtr = QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");
// Status words that end a response; on success they follow the data, if there is any.
const QByteArray kDone = QByteArray::fromHex("9000");
const QByteArray kRefused = QByteArray::fromHex("6982");
const QByteArray kFailed = QByteArray::fromHex("6300");
const QByteArray kUnknown = QByteArray::fromHex("6D00");
constexpr int kWaitMilliseconds = 10000;

// recv may deliver less than asked, so it is repeated until size is used up. A closed connection
// (0) and an error (negative) both give false.
bool readExactly(int socket, char *into, int size)
{
    while (size > 0) {
        const ssize_t got = ::recv(socket, into, size_t(size), 0);
        if (got <= 0)
            return false;
        into += got;
        size -= int(got);
    }
    return true;
}

// The length goes first as two bytes, high byte first: 18 bytes of payload are preceded by 00 12.
// MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that would end
// the test program.
bool sendFrame(int socket, const QByteArray &payload)
{
    QByteArray frame;
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xFF);
    frame += payload;
    return ::send(socket, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) == frame.size();
}

} // namespace

VirtualCard::VirtualCard(const MifareCard &card) : card_(card) {}

VirtualCard::~VirtualCard()
{
    if (socket_ >= 0)
        remove();  // so the next card is not taken for this one
}

bool VirtualCard::readerConfigured()
{
    return !qEnvironmentVariableIsEmpty("TILLORA_TEST_VPCD_PORT") && !readerName().isEmpty();
}

QString VirtualCard::readerName() { return qEnvironmentVariable("TILLORA_TEST_VPCD_READER"); }

MifareCard VirtualCard::card() const
{
    std::lock_guard lock(mutex_);
    return card_;
}

// The shutdown wakes a recv the thread is blocked in, so the join can finish. The descriptor is
// closed after the join, since its number could otherwise be reused while run still reads from it.
void VirtualCard::disconnect()
{
    if (socket_ < 0)
        return;
    ::shutdown(socket_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    ::close(socket_);
    socket_ = -1;
}

bool VirtualCard::insert()
{
    // Also joins an earlier thread; assigning to a joinable thread_ below would end the process.
    disconnect();
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(qEnvironmentVariableIntValue("TILLORA_TEST_VPCD_PORT")));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // A newly inserted card has no open sector. keys_ is left alone, as loaded keys belong to
        // the reader's slots.
        authenticated_.reset();
    }
    socket_ = socket;
    thread_ = std::thread([this, socket] { run(socket); });
    return waitUntilPresent(true);
}

bool VirtualCard::remove()
{
    disconnect();
    return waitUntilPresent(false);
}

bool VirtualCard::waitUntilPresent(bool present)
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    // state.szReader merely points into this array, so it must live as long as the loop.
    const QByteArray name = readerName().toUtf8();
    SCARD_READERSTATE state{};
    state.szReader = name.constData();
    // Makes the first query report the current state at once instead of waiting for a change.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    QElapsedTimer timer;
    timer.start();
    bool reached = false;
    while (!reached && timer.elapsed() < kWaitMilliseconds) {
        const LONG result = SCardGetStatusChange(context, 200, &state, 1);
        if (result == SCARD_S_SUCCESS) {
            // Handing the reported state back makes the next query wait for a change, for at most
            // 200 ms, so the overall time limit is still checked.
            state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
            reached = bool(state.dwCurrentState & SCARD_STATE_PRESENT) == present;
        } else if (result != SCARD_E_TIMEOUT) {
            ::usleep(100000);
            state.dwCurrentState = SCARD_STATE_UNAWARE;
        }
    }
    SCardReleaseContext(context);
    return reached;
}

void VirtualCard::run(int socket)
{
    for (;;) {
        char header[2];
        if (!readExactly(socket, header, 2))
            return;
        // The casts keep bytes from 80 up from turning negative: 00 90 is 144.
        const int size = quint8(header[0]) << 8 | quint8(header[1]);
        QByteArray payload(size, '\0');
        if (!readExactly(socket, payload.data(), size))
            return;
        // A single byte is a control code, not a card command; code 4 asks for the ATR and the
        // others get no reply.
        if (size == 1) {
            const int control = payload[0];
            if (control == 4 && !sendFrame(socket, kAtr))
                return;
            if (control == 0 || control == 2) {  // the field went off: whatever was open is gone
                std::lock_guard lock(mutex_);
                authenticated_.reset();
            }
            continue;
        }
        bool leave = false;
        const QByteArray response = answer(payload, leave);
        // The card vanishes without a response. The descriptor is left for disconnect to close,
        // after it has joined this thread.
        if (leave) {
            ::shutdown(socket, SHUT_RDWR);
            return;
        }
        if (!sendFrame(socket, response))
            return;
    }
}

QByteArray VirtualCard::answer(const QByteArray &command, bool &leave)
{
    if (command.size() < 5 || quint8(command[0]) != 0xFF)
        return kUnknown;
    std::lock_guard lock(mutex_);
    const quint8 instruction = quint8(command[1]);
    const int p2 = quint8(command[3]);
    // FF D6 00 05 10 and 16 more bytes give block 5 and 16 bytes of data. A command cut short
    // gives less data, which the size checks below refuse.
    const QByteArray data = command.mid(5, quint8(command[4]));
    const bool blockOk = MifareCard::validBlock(p2);
    // Authentication opens one sector; a block in another is refused until that sector is
    // authenticated in turn.
    const bool sectorOpen = authenticated_ && blockOk && authenticated_->first == MifareCard::sectorOf(p2);
    switch (instruction) {
    case 0xCA:  // get UID
        return card_.block(0).left(4) + kDone;
    case 0x82:  // load key into a reader slot
        if (p2 > 1 || data.size() != MifareCard::kKeySize)
            return kFailed;
        keys_[p2] = data;
        return kDone;
    case 0x86: {  // general authenticate: 01 00 block key-type slot
        // Data 01 00 05 61 00 asks for block 5 with key B from slot 0; a type byte other than 61
        // counts as key A.
        if (data.size() != 5 || !MifareCard::validBlock(quint8(data[2])) || quint8(data[4]) > 1)
            return kFailed;
        const int sector = MifareCard::sectorOf(quint8(data[2]));
        const KeyType type = quint8(data[3]) == 0x61 ? KeyType::B : KeyType::A;
        const QByteArray &key = keys_[quint8(data[4])];
        // Dropped before the key is checked, so a failed attempt also closes the sector that was
        // open.
        authenticated_.reset();
        if (key.isEmpty() || !card_.keyMatches(sector, type, key))
            return kFailed;
        authenticated_ = std::pair{sector, type};
        return kDone;
    }
    case 0xB0:  // read binary
        // sectorOpen comes first because it guarantees a valid block and that authenticated_ holds
        // a value.
        if (!sectorOpen || !card_.mayRead(p2, authenticated_->second))
            return kRefused;
        return card_.readableBlock(p2, authenticated_->second) + kDone;
    case 0xD6:  // update binary
        // exchange clears the request, so it acts on one write, before the access checks and with
        // the block unchanged.
        if (removeAtWrite_.exchange(false)) {
            leave = true;
            return {};
        }
        if (!sectorOpen || data.size() != MifareCard::kBlockSize || !card_.mayWrite(p2, authenticated_->second))
            return kRefused;
        card_.setBlock(p2, data);
        return kDone;
    default:
        return kUnknown;
    }
}

} // namespace testsupport
