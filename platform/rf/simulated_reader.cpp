/*
 * Plays a card reader in memory, with the same states and status codes as a real one, and records
 * what was asked of it. The reader functions pass their work as a lambda to call, which runs it or
 * substitutes an injected failure, then adds the call to the trace. The card comes from
 * presentCard or from a file that request reads again, and state_ and authenticated_ decide what
 * it answers. dropSelection changes the state and forgets the authentication together, so a sector
 * does not stay open across a new request.
 */
#include "platform/rf/simulated_reader.h"

#include <algorithm>

namespace platform::rf {

namespace {

// The same answers as PcscReader gives, so callers see no difference between the backends.
constexpr quint16 kTagType1K = 0x0004;
constexpr quint8 kSelectAnswer1K = 0x08;

QString number(long value) { return QString::number(value); }
// Byte arguments enter the trace in upper case without separators: bytes 0a ff become 0AFF.
QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

bool validMode(int mode) { return mode == KeyModeA || mode == KeyModeB; }
KeyType keyType(int mode) { return mode == KeyModeA ? KeyType::A : KeyType::B; }

} // namespace

// Gives, for example, rf_read(1,4) for handle 1 and block 4. The result is kept in the Call but is
// not part of the text.
QString SimulatedReader::Call::text() const
{
    return function + u'(' + arguments.join(u',') + u')';
}

QStringList SimulatedReader::traceTexts() const
{
    QStringList texts;
    for (const Call &c : trace_)
        texts.append(c.text());
    return texts;
}

void SimulatedReader::setConnected(bool connected)
{
    connected_ = connected;
    // Unplugging closes the handle and forgets the keys but leaves the card where it is. Plugging
    // in again does not reopen the reader; that takes a new rf_init.
    if (!connected) {
        openHandle_ = -1;
        keys_.clear();
        dropSelection(CardState::Idle);
    }
}

void SimulatedReader::presentCard(const MifareCard &card)
{
    // Without a file the card lives in memory alone: request no longer reloads it and writes are
    // not saved.
    cardFile_.clear();
    card_ = card;
    dropSelection(CardState::Idle);
}

std::optional<MifareCard> SimulatedReader::removeCard()
{
    cardFile_.clear();
    std::optional<MifareCard> taken = std::move(card_);
    // A moved-from optional still counts as holding a value, so without this reset the reader
    // would go on seeing a card.
    card_.reset();
    dropSelection(CardState::Idle);
    return taken;
}

void SimulatedReader::useCardFile(const QString &path)
{
    cardFile_ = path;
    // An empty path, or a file that yields no card, leaves the field empty.
    card_ = path.isEmpty() ? std::nullopt : MifareCard::load(path);
    dropSelection(CardState::Idle);
}

// A new injection for a function replaces the one before it. With a count of 2 for rf_read, two
// calls return the status and the third runs normally. A count of zero or less injects nothing.
void SimulatedReader::failNext(const QString &function, int count, std::optional<int> status)
{
    const int defaultStatus = function == u"rf_init" ? int(NoReader) : int(DeviceFault);
    injections_[function] = Injection{count, status.value_or(defaultStatus)};
}

// Every call goes into the trace; an injected failure takes the place of the call's effect.
int SimulatedReader::call(const QString &function, QStringList arguments, const std::function<int()> &body)
{
    int result = 0;
    const auto injection = injections_.find(function);
    if (injection != injections_.end() && injection->count > 0) {
        // The body is skipped, so output arguments and the reader's state stay as they were, and
        // the call is still traced.
        result = injection->status;
        if (--injection->count == 0)
            injections_.erase(injection);
    } else {
        // The bodies capture their arguments by reference, which holds because they run here,
        // before the calling function returns.
        result = body();
    }
    trace_.append(Call{function, std::move(arguments), result});
    return result;
}

// The only way into Ready is through here, so select, which sets state_ directly, starts with no
// sector authenticated.
void SimulatedReader::dropSelection(CardState state)
{
    state_ = state;
    authenticated_.reset();
}

int SimulatedReader::init(int port, long baud)
{
    return call(QStringLiteral("rf_init"), {number(port), number(baud)}, [&] {
        // An unplugged reader or wrong port is reported before a busy one; PcscReader checks for
        // busy first.
        if (!connected_ || port != port_ || baud <= 0)
            return int(NoReader);
        if (openHandle_ >= 0)
            return int(PortBusy);
        openHandle_ = nextHandle_++;
        // Keys belong to one opening and have to be loaded again after each init.
        keys_.clear();
        return openHandle_;
    });
}

int SimulatedReader::request(int handle, int mode, quint16 &tagType)
{
    return call(QStringLiteral("rf_request"), {number(handle), number(mode)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (mode != 0 && mode != 1)
            return int(InvalidArgument);
        // The file is read again here, so a card changed on disk takes effect at the next request.
        // Different content counts as another card and starts from Idle; equal content keeps its
        // state, so a halted card stays halted. The comparison has to come before the move.
        if (!cardFile_.isEmpty()) {
            std::optional<MifareCard> fromFile = MifareCard::load(cardFile_);
            if (fromFile != card_)
                dropSelection(CardState::Idle);
            card_ = std::move(fromFile);
        }
        // A request starts over with whatever card is in the field; a halted card answers only a
        // request for all cards, and a selected one none at all until it is halted or the field
        // goes off.
        if (card_ && (state_ == CardState::Selected || state_ == CardState::Mute)) {
            dropSelection(CardState::Mute);
            return int(NoCard);
        }
        if (!card_ || (mode == 0 && state_ == CardState::Halted))
            return int(NoCard);
        dropSelection(CardState::Ready);
        tagType = kTagType1K;
        return int(Ok);
    });
}

int SimulatedReader::anticoll(int handle, int bitCount, quint32 &serial)
{
    return call(QStringLiteral("rf_anticoll"), {number(handle), number(bitCount)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (bitCount != 0)
            return int(InvalidArgument);
        if (!card_ || state_ != CardState::Ready)
            return int(NoCard);
        // The state stays Ready, so anticoll may be repeated before select.
        serial = card_->serial();
        return int(Ok);
    });
}

int SimulatedReader::select(qint16 handle, quint32 serial, quint8 &size)
{
    return call(QStringLiteral("rf_select"), {number(handle), number(serial)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        // The serial is compared with the card itself, not with what an earlier anticoll returned.
        if (!card_ || state_ != CardState::Ready || serial != card_->serial())
            return int(NoCard);
        state_ = CardState::Selected;
        size = kSelectAnswer1K;
        return int(Ok);
    });
}

// Does not check the handle or write a trace entry; both loaders do that around it. Because
// loadKeyHex comes here and not to loadKey, one call leaves one entry.
int SimulatedReader::storeKey(int mode, int sector, const QByteArray &key)
{
    if (!validMode(mode) || !MifareCard::validSector(sector) || key.size() != MifareCard::kKeySize)
        return InvalidArgument;
    keys_[{mode, sector}] = key;
    return Ok;
}

int SimulatedReader::loadKey(int handle, int mode, int sector, const QByteArray &key)
{
    return call(QStringLiteral("rf_load_key"), {number(handle), number(mode), number(sector), hex(key)}, [&] {
        return open(handle) ? storeKey(mode, sector, key) : int(NotOpen);
    });
}

int SimulatedReader::loadKeyHex(int handle, int mode, int sector, const QString &hexKey)
{
    return call(QStringLiteral("rf_load_key_hex"), {number(handle), number(mode), number(sector), hexKey}, [&] {
        if (!open(handle))
            return int(NotOpen);
        const auto key = MifareCard::keyFromHex(hexKey);
        return key ? storeKey(mode, sector, *key) : int(InvalidArgument);
    });
}

int SimulatedReader::authentication(int handle, int mode, int sector)
{
    return call(QStringLiteral("rf_authentication"), {number(handle), number(mode), number(sector)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (!validMode(mode) || !MifareCard::validSector(sector))
            return int(InvalidArgument);
        const auto key = keys_.constFind({mode, sector});
        // No key is reported before no card, so a test can tell a forgotten load from an empty
        // field.
        if (key == keys_.constEnd())
            return int(NoKeyLoaded);
        if (!card_ || state_ != CardState::Selected)
            return int(NoCard);
        if (!card_->keyMatches(sector, keyType(mode), *key)) {
            // After a wrong key the caller must go through request, anticoll and select again
            // before another try.
            dropSelection(CardState::Idle);  // the card leaves the conversation
            return int(AuthenticationFailed);
        }
        // The key type is kept along with the sector because the access conditions can allow key B
        // what they deny key A; mayRead and mayWrite are asked with it.
        authenticated_ = std::pair{sector, keyType(mode)};
        return int(Ok);
    });
}

int SimulatedReader::read(int handle, int block, QByteArray &data)
{
    return call(QStringLiteral("rf_read"), {number(handle), number(block)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (!MifareCard::validBlock(block))
            return int(InvalidArgument);
        if (!card_ || state_ != CardState::Selected)
            return int(NoCard);
        if (!authenticated_ || authenticated_->first != MifareCard::sectorOf(block))
            return int(NotAuthenticated);
        if (!card_->mayRead(block, authenticated_->second))
            return int(AccessDenied);
        // The content handed out depends on the key type as well as the block, and data is
        // untouched on the earlier returns.
        data = card_->readableBlock(block, authenticated_->second);
        return int(Ok);
    });
}

// Serves both write and changeB3, which check handle, block and size first. Being inside their
// call already, it adds no entry of its own.
int SimulatedReader::writeBlock(int block, const QByteArray &data)
{
    if (!card_ || state_ != CardState::Selected)
        return NoCard;
    if (!authenticated_ || authenticated_->first != MifareCard::sectorOf(block))
        return NotAuthenticated;
    if (!card_->mayWrite(block, authenticated_->second))
        return AccessDenied;
    // The old content is kept so that a failed save can be undone. Otherwise the card in memory
    // would hold data the file lacks, and the next request would take the file for a different
    // card.
    const QByteArray before = card_->block(block);
    card_->setBlock(block, data);
    if (!cardFile_.isEmpty() && !card_->save(cardFile_)) {
        card_->setBlock(block, before);
        return DeviceFault;
    }
    return Ok;
}

int SimulatedReader::write(int handle, int block, const QByteArray &data)
{
    return call(QStringLiteral("rf_write"), {number(handle), number(block), hex(data)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (!MifareCard::validBlock(block) || data.size() != MifareCard::kBlockSize)
            return int(InvalidArgument);
        return writeBlock(block, data);
    });
}

int SimulatedReader::changeB3(int handle, int sector, const QByteArray &keyA, int access0, int access1,
                              int access2, int access3, int freeByte, const QByteArray &keyB)
{
    const AccessConditions conditions{access0, access1, access2, access3};
    return call(QStringLiteral("rf_changeb3"),
                {number(handle), number(sector), hex(keyA), number(access0), number(access1), number(access2),
                 number(access3), number(freeByte), hex(keyB)},
                [&] {
                    if (!open(handle))
                        return int(NotOpen);
                    // Access values are checked as a set before the card is looked at, so a bad
                    // combination never reaches the trailer, where it could lock the sector.
                    const auto trailer = MifareCard::checkedTrailer(keyA, conditions, freeByte, keyB);
                    if (!MifareCard::validSector(sector) || !trailer)
                        return int(InvalidArgument);
                    return writeBlock(MifareCard::trailerOf(sector), *trailer);
                });
}

int SimulatedReader::beep(int handle, int milliseconds)
{
    return call(QStringLiteral("rf_beep"), {number(handle), number(milliseconds)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        return milliseconds >= 0 ? int(Ok) : int(InvalidArgument);
    });
}

int SimulatedReader::halt(int handle)
{
    return call(QStringLiteral("rf_halt"), {number(handle)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        // Mute is accepted because halting is one of the ways out of it; a card that is merely
        // Ready cannot be halted.
        if (!card_ || (state_ != CardState::Selected && state_ != CardState::Mute))
            return int(NoCard);
        dropSelection(CardState::Halted);
        return int(Ok);
    });
}

// The field goes off for a moment: every card, halted or not, comes back idle.
int SimulatedReader::reset(int handle, int milliseconds)
{
    return call(QStringLiteral("rf_reset"), {number(handle), number(milliseconds)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        if (milliseconds < 0)
            return int(InvalidArgument);
        // The handle and loaded keys survive a reset; only the card's side starts over. The
        // duration is checked but not waited for.
        dropSelection(CardState::Idle);
        return int(Ok);
    });
}

int SimulatedReader::exit(int handle)
{
    return call(QStringLiteral("rf_exit"), {number(handle)}, [&] {
        if (!open(handle))
            return int(NotOpen);
        // The card, its file, the trace and pending injections outlast the closing, so a test can
        // still examine them or open the reader again.
        openHandle_ = -1;
        keys_.clear();
        dropSelection(CardState::Idle);
        return int(Ok);
    });
}

SimulatedReader &installSimulatedReader()
{
    auto reader = std::make_unique<SimulatedReader>();
    // Taken before the move, after which the pointer is empty. Ownership goes to the backend
    // registry, so the reference is good only while the installed reader exists.
    SimulatedReader &ref = *reader;
    installBackend(kSimulatedBackend, std::move(reader));
    return ref;
}

} // namespace platform::rf
