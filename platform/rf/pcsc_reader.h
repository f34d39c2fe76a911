#pragma once
// A contactless reader of the PC/SC stack (pcscd) driving a MIFARE Classic card with the
// storage-card commands such readers accept: get UID, load key, general authenticate, read and
// update binary. request, anticoll and select find the card and connect to it; halt disconnects,
// reset reconnects with a card reset. The card states are kept as a card keeps them, so a card
// already selected answers no request until it is halted or the field is reset. Readers offer no
// common beep: it does nothing.
#include <QMap>
#include <QStringList>
#include <optional>
#include <utility>

#include "platform/rf/backend.h"
#include "platform/rf/rf_export.h"

namespace platform::rf {

class TL_RF_EXPORT PcscReader final : public Backend {
public:
    // The reader of that name, or failing that the first whose name starts with it; the first
    // reader present when the name is empty.
    explicit PcscReader(QString readerName = {});
    ~PcscReader() override;

    static QStringList readerNames();  // what pcscd has now; empty when it is not running
    QString readerInUse() const { return reader_; }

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
    struct Answer {
        int status = 0;   // Ok when the reader and card answered at all
        QByteArray data;  // without the status word
        quint16 sw = 0;
    };

    bool open(int handle) const { return handle >= 0 && handle == handle_; }
    Answer transmit(const QByteArray &apdu);
    int writeBlock(int block, const QByteArray &data);
    void disconnect(unsigned long disposition);
    void loseCard();
    void closeContext();

    QString wanted_;
    QString reader_;
    long context_ = 0;  // SCARDCONTEXT
    bool hasContext_ = false;
    long card_ = 0;  // SCARDHANDLE
    bool connected_ = false;
    unsigned long protocol_ = 0;
    int handle_ = -1;
    int nextHandle_ = 1;
    CardState state_ = CardState::Idle;
    quint32 serial_ = 0;
    QMap<std::pair<int, int>, QByteArray> keys_;  // (mode, sector) -> key
    std::optional<std::pair<int, int>> authenticated_;  // sector and mode
};

} // namespace platform::rf
