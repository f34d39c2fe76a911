#pragma once
// What the operator window does on qnuser: the list, one operator by its key, and the three
// saves with their rules. Staff numbers are unique (compared as trimmed whole numbers, and
// held by a unique index against another counter saving the same number first); rights are
// stored as 1 (系统管理员) or 2 (前台营业员) only; the last administrator can be neither
// deleted nor made a clerk; passwords are stored as salted hashes.
#include <QList>
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace tillora {

struct OperatorEntry {
    qint64 userid = 0;
    QString usergh;  // as text, as the window shows it
    QString userName;
    qint64 userqx = 0;
};

struct OperatorInput {
    QString staffNumber;  // as typed; stored trimmed, as a whole number
    QString name;         // stored as typed
    QString password;     // hashed as typed
    qint16 rights = 0;    // anything but 1 is stored as 2
};

enum class OperatorSave {
    Saved,
    DuplicateStaffNumber,  // another operator has the number: nothing is written
    MissingFields,         // staff number, name or password empty
    InvalidStaffNumber,    // not a whole number
    NameNotStorable,       // a character GBK cannot hold or a line break: the login could not record the name
    NameTooLong,           // more than the libraries read back of it from config.ini
    LastAdministrator,     // would leave no administrator
    Gone,                  // the operator was deleted meanwhile
};

// In key order.
QList<OperatorEntry> listOperators(platform::db::Connection &db);
std::optional<OperatorEntry> operatorById(platform::db::Connection &db, qint64 userid);

// The staff number that 增加 proposes: the last one read plus 1; 1 when there was none.
QString proposeStaffNumber(const QString &lastStaffNumber);

// Rights as stored: 1 stays 1; no choice or any other value is a front-desk clerk's.
inline qint16 storedRights(qint16 chosen) { return chosen == 1 ? 1 : 2; }

// Each throws platform::db::Error on a failed statement.
OperatorSave addOperator(platform::db::Connection &db, const OperatorInput &input);
OperatorSave modifyOperator(platform::db::Connection &db, qint64 userid, const OperatorInput &input);
OperatorSave deleteOperator(platform::db::Connection &db, qint64 userid);

} // namespace tillora
