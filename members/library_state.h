#pragma once
// The state of the mebrin library: one object per loaded library, shared by all its windows and
// outliving them. The windows it knows are the ones loaded now (a closed window is gone; a hidden
// one is still loaded).
//
// The connection is leased: each window takes a lease when it loads and gives it back when it
// unloads, so no window closes the connection under another that still uses it.
#include <QPointer>
#include <QString>

#include "common/card_reader_session.h"
#include "platform/db/shared_connection.h"

namespace mebrin {

class Form1;
class Form2;
class Form3;
class Form4;
class Form5;

class LibraryState {
public:
    enum Purpose : qint16 { NoPurpose = 0, TopUpPurpose = 1, PointsPurpose = 2 };

    LibraryState() = default;
    LibraryState(const LibraryState &) = delete;
    LibraryState &operator=(const LibraryState &) = delete;

    // The one object of the loaded library; the plugin's methods use it. Tests make their own.
    static LibraryState &instance();

    platform::db::SharedConnection SharedConnection;
    // The library's card reader; ReaderSession.ReaderHandle() is -1 while it counts as closed.
    common::ReaderSession ReaderSession;
    // [dqcz] 操作员 as the window that loaded last read it; the logs record it.
    QString OperatorName;
    // Which opener the member password dialog serves.
    qint16 PasswordPurpose = NoPurpose;

    QPointer<Form1> MemberRecords;   // 会员管理
    QPointer<Form2> TopUp;           // 会员卡充值
    QPointer<Form3> PasswordDialog;  // 密码验证
    QPointer<Form4> Points;          // 积分管理
    QPointer<Form5> GiftList;        // 礼品管理
};

// Where config.ini's [config] values point: every window's load takes its lease with them.
platform::db::Target configuredTarget();

} // namespace mebrin
