#pragma once
// The card-reader functions the system calls, over the active backend (backend.h). Each returns
// 0 for success; rf_init returns the reader handle (>= 0) or a negative value. The process has one
// open reader: an rf_init of a port already open returns its handle, and rf_exit closes it only
// when every rf_init has had its rf_exit. Only rf_init chooses a backend when none is chosen yet;
// the others then fail as on a closed reader. Blocks and keys are byte arrays: a block is 16
// single-byte characters, a key 6 bytes.
#include <QByteArray>
#include <QString>

#include "platform/rf/rf_export.h"

namespace platform::rf {

TL_RF_EXPORT int rf_init(int port, long baud);
TL_RF_EXPORT int rf_request(int handle, int mode, quint16 &tagType);
TL_RF_EXPORT int rf_anticoll(int handle, int bitCount, quint32 &serial);
TL_RF_EXPORT int rf_select(qint16 handle, quint32 serial, quint8 &size);
TL_RF_EXPORT int rf_load_key(int handle, int mode, int sector, const QByteArray &key);
TL_RF_EXPORT int rf_load_key_hex(int handle, int mode, int sector, const QString &hexKey);
TL_RF_EXPORT int rf_authentication(int handle, int mode, int sector);
TL_RF_EXPORT int rf_read(int handle, int block, QByteArray &data);  // data is left alone unless the read succeeds
TL_RF_EXPORT int rf_write(int handle, int block, const QByteArray &data);
TL_RF_EXPORT int rf_changeb3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                int access3, int freeByte, const QByteArray &keyB);
TL_RF_EXPORT int rf_beep(int handle, int milliseconds);
TL_RF_EXPORT int rf_halt(int handle);
TL_RF_EXPORT int rf_reset(int handle, int milliseconds);
TL_RF_EXPORT int rf_exit(int handle);

} // namespace platform::rf
