/*
 * Keeps a card as one array of 1024 bytes and works out every access right from those bytes when
 * asked, so a changed trailer alters its sector's rules at once. accessConditions decodes a
 * trailer, and keyUsable, mayRead and mayWrite look the decoded values up in the tables below.
 * block and setBlock bypass these rules, and keyMatches only compares keys. readableBlock blanks
 * parts of a trailer but refuses nothing, so mayRead has to be asked first. The text form goes
 * through the same raw blocks, keys included.
 */
#include "platform/rf/mifare_card.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cctype>

#include "platform/files/file_system.h"

namespace platform::rf {

namespace {

// Single bits, so that a table entry can name both keys and be tested with & against mask().
constexpr int kA = 1;
constexpr int kB = 2;

// Who may do what, indexed by the access value (C1 C2 C3); kA | kB where both keys may.
constexpr std::array<int, 8> kDataRead{kA | kB, kA | kB, kA | kB, kB, kA | kB, kB, kA | kB, 0};
constexpr std::array<int, 8> kDataWrite{kA | kB, 0, 0, kB, kB, 0, kB, 0};
// This table and the four after it are indexed by the trailer's own value, conditions[3], not by a
// data block's.
constexpr std::array<int, 8> kKeyAWrite{kA, kA, 0, kB, kB, 0, 0, 0};
constexpr std::array<int, 8> kBitsRead{kA, kA, kA, kA | kB, kA | kB, kA | kB, kA | kB, kA | kB};
constexpr std::array<int, 8> kBitsWrite{0, kA, 0, kB, 0, kB, 0, 0};
// Also decides whether key B is a key at all: values 0 to 2 make it readable, and keyUsable then
// refuses it.
constexpr std::array<int, 8> kKeyBRead{kA, kA, kA, 0, 0, 0, 0, 0};
constexpr std::array<int, 8> kKeyBWrite{kA, kA, 0, kB, kB, 0, 0, 0};

// The transport state of every sector: data blocks 0, trailer 1, free byte 0x69.
constexpr AccessConditions kTransportConditions{0, 0, 0, 1};
constexpr quint8 kTransportFreeByte = 0x69;

int mask(KeyType type) { return type == KeyType::A ? kA : kB; }

// Returns false so that a failing bool function can report and return in one statement; a null
// error is allowed.
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// The zeroed access bytes contradict their inverted copies, so each sector refuses access until
// its trailer is set.
MifareCard::MifareCard() : memory_(kBlocks * kBlockSize, '\0') {}

QByteArray MifareCard::factoryTransportKey()
{
    return QByteArray::fromHex(kFactoryTransportKeyHex);
}

MifareCard MifareCard::factoryNew(quint32 serial, const QByteArray &transportKey)
{
    MifareCard card;
    QByteArray first(kBlockSize, '\0');
    // The check byte is the XOR of the four serial bytes: serial 0x12345678 is stored as 78 56 34
    // 12, with check byte 08.
    quint8 check = 0;
    for (int i = 0; i < 4; ++i) {
        first[i] = char((serial >> (8 * i)) & 0xFF);
        check ^= quint8(first[i]);
    }
    first[4] = char(check);
    first[5] = char(0x08);  // select answer of a 1K card
    first[6] = char(0x04);  // request answer, low byte first
    first[7] = char(0x00);
    card.setBlock(0, first);
    const QByteArray trailerBlock = trailer(transportKey, kTransportConditions, kTransportFreeByte, transportKey);
    for (int sector = 0; sector < kSectors; ++sector)
        card.setBlock(trailerOf(sector), trailerBlock);
    return card;
}

QByteArray MifareCard::accessBytes(const AccessConditions &conditions)
{
    int c1 = 0, c2 = 0, c3 = 0;
    // Turns the values sideways: c1, c2 and c3 each collect one bit from all four values, with
    // value i at bit i. The transport values 0, 0, 0, 1 give c1 = 0, c2 = 0, c3 = 8, and so the
    // bytes FF 07 80.
    for (int i = 0; i < 4; ++i) {
        c1 |= ((conditions[i] >> 2) & 1) << i;
        c2 |= ((conditions[i] >> 1) & 1) << i;
        c3 |= (conditions[i] & 1) << i;
    }
    QByteArray bytes(3, '\0');
    bytes[0] = char(((~c2 & 0xF) << 4) | (~c1 & 0xF));
    bytes[1] = char((c1 << 4) | (~c3 & 0xF));
    bytes[2] = char((c3 << 4) | c2);
    return bytes;
}

QByteArray MifareCard::trailer(const QByteArray &keyA, const AccessConditions &conditions, quint8 freeByte,
                               const QByteArray &keyB)
{
    // 6 + 3 + 1 + 6 bytes fill a block exactly, provided both keys have kKeySize bytes;
    // checkedTrailer tests that, this function does not.
    return keyA + accessBytes(conditions) + char(freeByte) + keyB;
}

std::optional<QByteArray> MifareCard::checkedTrailer(const QByteArray &keyA, const AccessConditions &conditions,
                                                    int freeByte, const QByteArray &keyB)
{
    const bool valuesOk
        = std::all_of(conditions.begin(), conditions.end(), [](int value) { return value >= 0 && value <= 7; });
    // The free byte is tested as an int, because narrowing it to quint8 first would turn 256 into
    // 0 unnoticed.
    if (keyA.size() != kKeySize || keyB.size() != kKeySize || !valuesOk || freeByte < 0 || freeByte > 0xFF)
        return std::nullopt;
    return trailer(keyA, conditions, quint8(freeByte), keyB);
}

std::optional<QByteArray> MifareCard::keyFromHex(const QString &hexKey)
{
    // Checked before decoding, since QByteArray::fromHex skips invalid characters instead of
    // reporting them.
    const bool wellFormed = hexKey.size() == 2 * kKeySize && std::all_of(hexKey.begin(), hexKey.end(), [](QChar c) {
                                return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
                            });
    if (!wellFormed)
        return std::nullopt;
    return QByteArray::fromHex(hexKey.toLatin1());
}

quint32 MifareCard::serial() const
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(memory_[i])) << (8 * i);
    return value;
}

QByteArray MifareCard::block(int index) const
{
    return memory_.mid(index * kBlockSize, kBlockSize);
}

void MifareCard::setBlock(int index, const QByteArray &data)
{
    Q_ASSERT(validBlock(index) && data.size() == kBlockSize);
    // Data of another length would change the size of the array and shift the blocks after this
    // one.
    memory_.replace(index * kBlockSize, kBlockSize, data);
}

std::optional<AccessConditions> MifareCard::accessConditions(int sector) const
{
    const QByteArray t = block(trailerOf(sector));
    const int b6 = quint8(t[6]), b7 = quint8(t[7]), b8 = quint8(t[8]);
    const int c1 = b7 >> 4, c2 = b8 & 0xF, c3 = b8 >> 4;
    // Each group of four bits is stored plain and inverted; a single flipped bit in either copy
    // makes the sector unreadable here.
    if ((~c1 & 0xF) != (b6 & 0xF) || (~c2 & 0xF) != (b6 >> 4) || (~c3 & 0xF) != (b7 & 0xF))
        return std::nullopt;
    AccessConditions conditions{};
    // Undoes the transposition of accessBytes: FF 07 80 has only bit 3 of c3 set, which gives 0,
    // 0, 0, 1 again.
    for (int i = 0; i < 4; ++i)
        conditions[i] = (((c1 >> i) & 1) << 2) | (((c2 >> i) & 1) << 1) | ((c3 >> i) & 1);
    return conditions;
}

bool MifareCard::keyMatches(int sector, KeyType type, const QByteArray &key) const
{
    const QByteArray t = block(trailerOf(sector));
    return key == (type == KeyType::A ? t.left(kKeySize) : t.right(kKeySize));
}

// A key B that the trailer lets anyone read serves as data, not as a key.
bool MifareCard::keyUsable(int sector, KeyType type) const
{
    const auto conditions = accessConditions(sector);
    // With the transport value 1 key B is readable, so only key A opens a sector of a new card.
    return conditions && (type == KeyType::A || kKeyBRead[(*conditions)[3]] == 0);
}

bool MifareCard::mayRead(int block, KeyType type) const
{
    const int sector = sectorOf(block);
    if (!keyUsable(sector, type))
        return false;
    if (isTrailer(block))
        return true;  // partly: see readableBlock
    // Dereferencing is sound because keyUsable has already failed for a sector without valid
    // conditions.
    return kDataRead[(*accessConditions(sector))[block % kBlocksPerSector]] & mask(type);
}

bool MifareCard::mayWrite(int block, KeyType type) const
{
    const int sector = sectorOf(block);
    // Block 0, which holds the serial number, is refused whatever the access bits say.
    if (block == 0 || !keyUsable(sector, type))
        return false;
    const AccessConditions conditions = *accessConditions(sector);
    if (isTrailer(block)) {
        const int c = conditions[3];
        // A trailer write replaces both keys and the bits together, so one key needs all three
        // rights. Only value 1 (key A) and value 3 (key B) grant them; value 0 lets key A change
        // the keys but not the bits, and is refused.
        return kKeyAWrite[c] & kBitsWrite[c] & kKeyBWrite[c] & mask(type);
    }
    return kDataWrite[conditions[block % kBlocksPerSector]] & mask(type);
}

QByteArray MifareCard::readableBlock(int block, KeyType type) const
{
    // The parameter hides the method of the same name, hence this->.
    QByteArray data = this->block(block);
    if (!isTrailer(block))
        return data;
    const auto conditions = accessConditions(sectorOf(block));
    if (!conditions)
        return QByteArray(kBlockSize, '\0');
    const int c = (*conditions)[3];
    data.replace(0, kKeySize, QByteArray(kKeySize, '\0'));
    // The four bytes are the three access bytes and the free byte, which are shown or blanked
    // together.
    if (!(kBitsRead[c] & mask(type)))
        data.replace(kKeySize, 4, QByteArray(4, '\0'));
    if (!(kKeyBRead[c] & mask(type)))
        data.replace(kBlockSize - kKeySize, kKeySize, QByteArray(kKeySize, '\0'));
    return data;
}

std::optional<MifareCard> MifareCard::fromText(const QByteArray &text, QString *error)
{
    MifareCard card;
    // A block left out would otherwise pass as zeros, so each one is ticked off and looked for at
    // the end.
    QList<bool> seen(kBlocks, false);
    int lineNumber = 0;
    for (const QByteArray &rawLine : text.split('\n')) {
        ++lineNumber;
        const int comment = rawLine.indexOf('#');
        // Trimming also removes the carriage return of a file with CR LF line ends.
        const QByteArray line = (comment >= 0 ? rawLine.left(comment) : rawLine).trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool numberOk = false;
        // A line without exactly two fields leaves numberOk false and is rejected below.
        const int index = fields.size() == 2 ? fields[0].toInt(&numberOk) : -1;
        const QByteArray &hex = fields.last();
        const bool hexOk = hex.size() == 2 * kBlockSize
            && std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(quint8(c)); });
        if (!numberOk || !validBlock(index) || !hexOk) {
            setError(error, QStringLiteral("line %1: expected a block number and 32 hex digits").arg(lineNumber));
            return std::nullopt;
        }
        if (seen[index]) {
            setError(error, QStringLiteral("line %1: block %2 given twice").arg(lineNumber).arg(index));
            return std::nullopt;
        }
        seen[index] = true;
        card.setBlock(index, QByteArray::fromHex(hex));
    }
    const qsizetype missing = seen.indexOf(false);
    if (missing >= 0) {
        setError(error, QStringLiteral("block %1 missing").arg(missing));
        return std::nullopt;
    }
    return card;
}

QByteArray MifareCard::toText() const
{
    QByteArray text = "# MIFARE Classic 1K card: block number, 16 bytes in hex\n";
    for (int index = 0; index < kBlocks; ++index)
        text += QByteArray::number(index) + ' ' + block(index).toHex().toUpper() + '\n';
    return text;
}

std::optional<MifareCard> MifareCard::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    return fromText(file.readAll(), error);
}

bool MifareCard::save(const QString &path, QString *error) const
{
    // The file holds every block, the sector keys among them: the owner's alone, whatever the umask.
    QString why;
    // The reason is passed on only on failure, so error stays untouched after a successful save.
    if (!files::replaceWhole(path, toText(), files::kOwnerOnly, &why))
        return setError(error, why);
    return true;
}

} // namespace platform::rf
