#pragma once
// Member cards and the reader as every deliverable uses them. A card carries its member's card
// number in block 20 (sector 5), locked with the installation's card key: the card identifier of
// bz as byte 1, then a filler. Each deliverable holds one ReaderSession (its reader handle); each
// window keeps its own reader status, key copy and read buffer.
//
// Installation settings, section [card] of config.ini:
//   key_filler     bytes 2 to 6 of the card key, 10 hex digits; default "3A7C5E9B1D"
//   transport_key  the delivery-state key of new cards, 12 hex digits; default "FFFFFFFFFFFF"
//   reader         which reader the process drives (card_reader_choice.h); default the simulated one
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/rf/backend.h"

namespace platform::db {
class Connection;
}

namespace common {

inline constexpr int kCardSector = 5;
inline constexpr int kCardNumberBlockIndex = 20;
inline constexpr int kCardBlockSize = 16;
inline constexpr int kCardNumberLength = 13;  // what a block keeps of a card number
inline constexpr int kReaderPort = 0;
inline constexpr long kReaderBaud = 115200;
inline constexpr int kBeepMilliseconds = 20;
inline constexpr int kResetMilliseconds = 10;
inline constexpr qint16 kNoKeyStatus = -1;  // the status of a card read that had no key to use

QString cardKeyFillerSetting();
QString transportKeySetting();

// The installation's card key from 标识 of the first row of bz (none when bz has no row): one byte
// of one or two hex digits, then the filler. None when either of them is malformed.
std::optional<QByteArray> BuildCardKey(const std::optional<QString> &identifier);
// 标识 of the first row of bz as the table holds it now; nothing when it has no row.
std::optional<QString> readCardIdentifier(platform::db::Connection &db);

// "000" and the card number, filled with blanks or cut to 16 single-byte characters.
QByteArray CardNumberBlock(const QString &cardNumber);
// The last 13 characters of a block.
QString CardNumberFromBlock(const QByteArray &block);
// The card number a block's text carries: its last 13 characters without trailing blanks. None
// when they hold no number (the NULs of a blank card, blanks only, bytes that are no digits):
// such a card is no member's, whatever the tables hold, and is told so before any statement.
std::optional<QString> cardNumberOfBlock(const QString &blockText);
// A block is empty when its text up to the first NUL is.
bool BlockIsEmpty(const QByteArray &block);
// The read buffer of a window that has read nothing yet: 16 NUL characters.
inline QByteArray emptyCardBuffer() { return QByteArray(kCardBlockSize, '\0'); }

struct CardRead {
    bool keyBuilt = false;  // without a key the reader is not touched
    qint16 status = kNoKeyStatus;  // of the block read; 0 = block holds what the card holds
    QByteArray block;  // the buffer as the read left it
};

class ReaderSession {
public:
    // -1 when closed; a failed open leaves the reader's negative answer here.
    qint32 ReaderHandle() const { return handle_; }

    // The load of a window marks the reader closed without closing it. The reader another window
    // left open stays known, so the next OpenReader takes it up again instead of opening the
    // port twice, and CloseReader gives it back.
    void ForgetHandle() { handle_ = -1; }

    void OpenReader();  // the only place a reader is opened
    qint16 SelectCard();  // resets the field, then request, anticollision, select
    qint16 AuthenticateCardSector(const QByteArray &key);
    qint16 ReadCardBlock(QByteArray &buffer);  // the buffer keeps its text when the read fails
    qint16 WriteCardBlock(const QByteArray &block);
    qint16 BeepReader();
    qint16 HaltCard();
    // Also when already closed; results not examined. Gives back only what this session opened:
    // the reader another library holds stays open for it.
    void CloseReader();

    // Key, open, select, authenticate, read: every reader step runs even after one fails.
    CardRead ReadMemberCard(const std::optional<QString> &identifier,
                            const QByteArray &buffer = emptyCardBuffer());

private:
    qint32 handle_ = -1;
    platform::rf::ReaderLease lease_;  // the reader this session really holds open
};

enum class CardOutcome { NoKey, AlreadyIssued, Issued, IssueFailed, Initialised, InitialiseFailed };

// The message each window shows for an outcome (information icon, OK); none for NoKey.
QString cardOutcomeMessage(CardOutcome outcome);

// Shows the outcome's message; the card is halted only after it returns.
using CardOutcomeNotice = std::function<void(CardOutcome)>;

// 发卡: writes the block of the card-number text (taken as it is) to a card of this installation
// whose block is empty. readBuffer is the window's own, kept between actions.
CardOutcome IssueCard(ReaderSession &session, const std::optional<QString> &identifier,
                      const QString &cardNumberText, QByteArray &readBuffer, const CardOutcomeNotice &notice = {});

// 初始化: replaces the transport key of sector 5 of a new card with the installation's key.
CardOutcome InitialiseCard(ReaderSession &session, const std::optional<QString> &identifier,
                           const CardOutcomeNotice &notice = {});

} // namespace common
