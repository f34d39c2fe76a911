#pragma once
// A MIFARE Classic 1K card as the simulated reader sees it: 16 sectors of 4 blocks of 16 bytes;
// the last block of each sector is its trailer (key A, three access bytes, one free byte, key B).
// The access rules are the card's published ones; the card only answers what its bits allow.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "platform/rf/rf_export.h"

namespace platform::rf {

// The delivery-state key the card maker publishes (both keys of every sector of a new card).
inline constexpr char kFactoryTransportKeyHex[] = "FFFFFFFFFFFF";

enum class KeyType { A, B };

// Access-condition values of one sector: one per data block (0..2) and one for the trailer,
// each 0..7 with the bits C1 C2 C3 from high to low.
using AccessConditions = std::array<int, 4>;

class TL_RF_EXPORT MifareCard {
public:
    static constexpr int kSectors = 16;
    static constexpr int kBlocksPerSector = 4;
    static constexpr int kBlocks = kSectors * kBlocksPerSector;
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 6;

    // Delivery state: all data zero, transportKey as key A and key B, transport access bits.
    static MifareCard factoryNew(quint32 serial, const QByteArray &transportKey = factoryTransportKey());
    static QByteArray factoryTransportKey();

    static int sectorOf(int block) { return block / kBlocksPerSector; }
    static int trailerOf(int sector) { return sector * kBlocksPerSector + kBlocksPerSector - 1; }
    static bool isTrailer(int block) { return block % kBlocksPerSector == kBlocksPerSector - 1; }
    static bool validBlock(int block) { return block >= 0 && block < kBlocks; }
    static bool validSector(int sector) { return sector >= 0 && sector < kSectors; }

    // The three access bytes for the given values (values outside 0..7 are the caller's fault).
    static QByteArray accessBytes(const AccessConditions &conditions);
    static QByteArray trailer(const QByteArray &keyA, const AccessConditions &conditions, quint8 freeByte,
                              const QByteArray &keyB);
    // The trailer as a reader's change-trailer call gives it; none when a key or value is out of range.
    static std::optional<QByteArray> checkedTrailer(const QByteArray &keyA, const AccessConditions &conditions,
                                                    int freeByte, const QByteArray &keyB);
    // A key given as 12 hex digits; none when it is not one.
    static std::optional<QByteArray> keyFromHex(const QString &hexKey);

    // The serial number: bytes 0..3 of block 0, least significant first.
    quint32 serial() const;

    // Raw memory, keys included: what a card file holds, not what a reader may see.
    QByteArray block(int index) const;
    void setBlock(int index, const QByteArray &data);  // exactly kBlockSize bytes

    // The sector's values; none when the inverted copies in the access bytes disagree, in which
    // case the card refuses every access to the sector.
    std::optional<AccessConditions> accessConditions(int sector) const;

    bool keyMatches(int sector, KeyType type, const QByteArray &key) const;
    bool mayRead(int block, KeyType type) const;
    bool mayWrite(int block, KeyType type) const;  // a trailer only as a whole: both keys and the bits
    // What a read returns: key A always as zeros, key B and the access bytes only where readable.
    QByteArray readableBlock(int block, KeyType type) const;

    // Card files: one line per block, "<block> <32 hex digits>", all 64 blocks; '#' starts a comment.
    static std::optional<MifareCard> fromText(const QByteArray &text, QString *error = nullptr);
    QByteArray toText() const;
    static std::optional<MifareCard> load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    bool operator==(const MifareCard &other) const { return memory_ == other.memory_; }

private:
    MifareCard();
    bool keyUsable(int sector, KeyType type) const;
    QByteArray memory_;
};

} // namespace platform::rf
