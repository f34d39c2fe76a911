#pragma once
// The card-reader functions the system calls, over the active backend (backend.h). Each returns
// 0 for success; rf_init returns the reader handle (>= 0) or a negative value. Blocks and keys are
// byte arrays: a block is 16 single-byte characters, a key 6 bytes.
#include <QByteArray>
#include <QString>

namespace platform::rf {

int rf_init(int port, long baud);
int rf_request(int handle, int mode, quint16 &tagType);
int rf_anticoll(int handle, int bitCount, quint32 &serial);
int rf_select(qint16 handle, quint32 serial, quint8 &size);
int rf_load_key(int handle, int mode, int sector, const QByteArray &key);
int rf_load_key_hex(int handle, int mode, int sector, const QString &hexKey);
int rf_authentication(int handle, int mode, int sector);
int rf_read(int handle, int block, QByteArray &data);  // data is left alone unless the read succeeds
int rf_write(int handle, int block, const QByteArray &data);
int rf_changeb3(int handle, int sector, const QByteArray &keyA, int access0, int access1, int access2,
                int access3, int freeByte, const QByteArray &keyB);
int rf_beep(int handle, int milliseconds);
int rf_halt(int handle);
int rf_reset(int handle, int milliseconds);
int rf_exit(int handle);

} // namespace platform::rf
