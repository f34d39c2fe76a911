/*
 * Forwards the flat rf_ calls to whichever backend is active at the moment of the call, passing
 * arguments and status codes through unchanged. Opening and closing go through the shared-reader
 * functions instead, because they have to count users of the one reader.
 */
#include "platform/rf/reader_functions.h"

#include "platform/rf/backend.h"

namespace platform::rf {

// Calling the backend's init directly would miss the count, and a second user would get PortBusy
// instead of the open handle.
int rf_init(int port, long baud) { return openSharedReader(port, baud); }
int rf_request(int handle, int mode, quint16 &tagType) { return activeBackend().request(handle, mode, tagType); }
int rf_anticoll(int handle, int bitCount, quint32 &serial) { return activeBackend().anticoll(handle, bitCount, serial); }
int rf_select(qint16 handle, quint32 serial, quint8 &size) { return activeBackend().select(handle, serial, size); }

int rf_load_key(int handle, int mode, int sector, const QByteArray &key)
{
    return activeBackend().loadKey(handle, mode, sector, key);
}

int rf_load_key_hex(int handle, int mode, int sector, const QString &hexKey)
{
    return activeBackend().loadKeyHex(handle, mode, sector, hexKey);
}

int rf_authentication(int handle, int mode, int sector) { return activeBackend().authentication(handle, mode, sector); }
int rf_read(int handle, int block, QByteArray &data) { return activeBackend().read(handle, block, data); }
int rf_write(int handle, int block, const QByteArray &data) { return activeBackend().write(handle, block, data); }

int rf_changeb3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                int access3, int freeByte, const QByteArray &keyB)
{
    return activeBackend().changeB3(handle, sector, keyA, access0, access1, access2, access3, freeByte, keyB);
}

int rf_beep(int handle, int milliseconds) { return activeBackend().beep(handle, milliseconds); }
int rf_halt(int handle) { return activeBackend().halt(handle); }
int rf_reset(int handle, int milliseconds) { return activeBackend().reset(handle, milliseconds); }
// Paired with rf_init: going straight to the backend's exit would close the reader under its other
// users.
int rf_exit(int handle) { return closeSharedReader(handle); }

} // namespace platform::rf
