#pragma once
// Our own test card for the virtual PC/SC reader (vpcd): a MIFARE Classic 1K card with its
// sectors, keys and access bits, answering the storage-card commands a contactless reader takes
// (get UID, load key, general authenticate, read and update binary). It connects to the reader's
// TCP port, which puts it on the reader, and answers on a thread of its own, because the test's
// reader calls block until it does. Framing both ways: a 2-byte big-endian length, the payload;
// a 1-byte payload from the reader is power off (0), power on (1), reset (2) or "send the ATR" (4).
//
// The scripts give the virtual reader in TILLORA_TEST_VPCD_PORT and its PC/SC name in
// TILLORA_TEST_VPCD_READER (scripts/with_pcscd.sh).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/rf/mifare_card.h"

namespace testsupport {

class VirtualCard {
public:
    explicit VirtualCard(const platform::rf::MifareCard &card);
    ~VirtualCard();  // takes the card off

    static bool readerConfigured();  // the scripts started a virtual reader
    static QString readerName();

    // Lays the card on the reader and waits until PC/SC sees it there; false if it never does.
    bool insert();
    // Takes it off and waits until PC/SC sees the reader empty.
    bool remove();
    // The next update command takes the card off the reader before it writes anything.
    void removeAtNextWrite() { removeAtWrite_ = true; }
    bool waitUntilPresent(bool present);

    platform::rf::MifareCard card() const;

private:
    void run(int socket);
    QByteArray answer(const QByteArray &command, bool &leave);
    void disconnect();

    mutable std::mutex mutex_;
    platform::rf::MifareCard card_;
    QByteArray keys_[2];  // the reader's two key slots
    std::optional<std::pair<int, platform::rf::KeyType>> authenticated_;
    std::atomic<bool> removeAtWrite_ = false;
    int socket_ = -1;
    std::thread thread_;
};

} // namespace testsupport
