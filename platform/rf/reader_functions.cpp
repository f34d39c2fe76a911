/*
 * Forwards each free function to the backend the process has chosen. Calls that work on a card go
 * through onChosen, which looks the backend up afresh on each call, so a backend installed later
 * is used from the next call on. Opening and closing take another path, through openSharedReader
 * and closeSharedReader, because the open reader is shared between callers.
 */
#include "platform/rf/reader_functions.h"

#include "platform/rf/backend.h"

namespace platform::rf {

namespace {

// Only an open chooses a backend; any other call before one was chosen has no open reader.
template <typename Call>
int onChosen(Call call)
{
    // The pointer is used for this one call and not kept, since installing another backend may
    // replace it.
    Backend *backend = chosenBackend();
    return backend ? call(*backend) : int(NotOpen);
}

} // namespace

int rf_init(int port, long baud) { return openSharedReader(port, baud); }

int rf_request(int handle, int mode, quint16 &tagType)
{
    // Capturing by reference is sound because onChosen runs the lambda before it returns. With no
    // backend the lambda never runs, so tagType keeps the caller's value.
    return onChosen([&](Backend &b) { return b.request(handle, mode, tagType); });
}

int rf_anticoll(int handle, int bitCount, quint32 &serial)
{
    return onChosen([&](Backend &b) { return b.anticoll(handle, bitCount, serial); });
}

int rf_select(qint16 handle, quint32 serial, quint8 &size)
{
    return onChosen([&](Backend &b) { return b.select(handle, serial, size); });
}

int rf_load_key(int handle, int mode, int sector, const QByteArray &key)
{
    return onChosen([&](Backend &b) { return b.loadKey(handle, mode, sector, key); });
}

int rf_load_key_hex(int handle, int mode, int sector, const QString &hexKey)
{
    return onChosen([&](Backend &b) { return b.loadKeyHex(handle, mode, sector, hexKey); });
}

int rf_authentication(int handle, int mode, int sector)
{
    return onChosen([&](Backend &b) { return b.authentication(handle, mode, sector); });
}

int rf_read(int handle, int block, QByteArray &data)
{
    return onChosen([&](Backend &b) { return b.read(handle, block, data); });
}

int rf_write(int handle, int block, const QByteArray &data)
{
    return onChosen([&](Backend &b) { return b.write(handle, block, data); });
}

int rf_changeb3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                int access3, int freeByte, const QByteArray &keyB)
{
    return onChosen([&](Backend &b) { return b.changeB3(handle, sector, keyA, access0, access1, access2, access3, freeByte, keyB); });
}

int rf_beep(int handle, int milliseconds) { return onChosen([&](Backend &b) { return b.beep(handle, milliseconds); }); }
int rf_halt(int handle) { return onChosen([&](Backend &b) { return b.halt(handle); }); }
int rf_reset(int handle, int milliseconds) { return onChosen([&](Backend &b) { return b.reset(handle, milliseconds); }); }
// Goes to the shared close and not to Backend::exit, which would bypass the count of openings.
int rf_exit(int handle) { return closeSharedReader(handle); }

} // namespace platform::rf
