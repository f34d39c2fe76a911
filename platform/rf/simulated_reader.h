#pragma once
// The simulated reader: one reader on one port with a field that holds at most one MIFARE Classic
// 1K card. It keeps the card states a real card goes through (idle, ready, selected, halted; a
// selected card sent a new request answers nothing until it is halted or the field is reset),
// the reader's loaded keys and the one authenticated sector, and answers as the card's access
// bits allow. Tests present, swap and remove cards, make the next calls of a function fail and
// read the trace of every call.
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "platform/rf/backend.h"
#include "platform/rf/mifare_card.h"

namespace platform::rf {

// The card file of the program folder that the simulated reader uses when none is named.
inline constexpr char kSimulatedCardFileName[] = "simulated_card.txt";
// What a card file holds when the card has been taken off the reader.
inline constexpr char kNoCardText[] = "# no card on the reader\n";

class TL_RF_EXPORT SimulatedReader final : public Backend {
public:
    struct Call {
        QString function;       // "rf_read"
        QStringList arguments;  // inputs only: integers in decimal, keys and blocks in hex
        int result = 0;
        QString text() const;   // "rf_read(1,20)"
    };

    // The reader: plugged in at port 0 unless told otherwise. Unplugging ends the open handle.
    void setConnected(bool connected);
    void setPort(int port) { port_ = port; }
    bool isOpen() const { return openHandle_ >= 0; }

    // The field. Presenting a card replaces the one there; the card starts idle.
    void presentCard(const MifareCard &card);
    std::optional<MifareCard> removeCard();
    const MifareCard *card() const { return card_ ? &*card_ : nullptr; }
    // The card in the field is the one the file holds, read again at every request (so several
    // copies of this layer see one card), and each change is saved back. A missing or unreadable
    // file is an empty field. An empty path ends this.
    void useCardFile(const QString &path);

    // The next count calls of function ("rf_read", ...) fail with status, without effect.
    // Default status: NoReader for rf_init, DeviceFault for the others.
    void failNext(const QString &function, int count = 1, std::optional<int> status = std::nullopt);

    const QList<Call> &trace() const { return trace_; }
    QStringList traceTexts() const;
    void clearTrace() { trace_.clear(); }

    int init(int port, long baud) override;
    int request(int handle, int mode, quint16 &tagType) override;
    int anticoll(int handle, int bitCount, quint32 &serial) override;
    int select(qint16 handle, quint32 serial, quint8 &size) override;
    int loadKey(int handle, int mode, int sector, const QByteArray &key) override;
    int loadKeyHex(int handle, int mode, int sector, const QString &hexKey) override;
    int authentication(int handle, int mode, int sector) override;
    int read(int handle, int block, QByteArray &data) override;
    int write(int handle, int block, const QByteArray &data) override;
    int changeB3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2, int access3,
                 int freeByte, const QByteArray &keyB) override;
    int beep(int handle, int milliseconds) override;
    int halt(int handle) override;
    int reset(int handle, int milliseconds) override;
    int exit(int handle) override;

private:
    // Mute: a selected card that was sent a request; it answers nothing until halted or reset.
    enum class CardState { Idle, Ready, Selected, Mute, Halted };
    struct Injection {
        int count = 0;
        int status = 0;
    };

    int call(const QString &function, QStringList arguments, const std::function<int()> &body);
    bool open(int handle) const { return handle >= 0 && handle == openHandle_; }
    int storeKey(int mode, int sector, const QByteArray &key);
    int writeBlock(int block, const QByteArray &data);
    void dropSelection(CardState state);

    bool connected_ = true;
    int port_ = 0;
    int openHandle_ = -1;
    int nextHandle_ = 1;
    QMap<std::pair<int, int>, QByteArray> keys_;  // (mode, sector) -> key
    std::optional<MifareCard> card_;
    QString cardFile_;
    CardState state_ = CardState::Idle;
    std::optional<std::pair<int, KeyType>> authenticated_;  // sector and key type
    QMap<QString, Injection> injections_;
    QList<Call> trace_;
};

// A fresh simulated reader becomes the active backend; the reference stays valid until another
// backend is selected or installed.
TL_RF_EXPORT SimulatedReader &installSimulatedReader();

} // namespace platform::rf
