#pragma once
// The suppliers table gys as the supplier window keeps it: the tree's rows, one supplier by
// key, and the add, change and delete saves with their checks.
#include <QList>
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace supvane {

struct Supplier {
    qint64 id = 0;
    QString code;     // 编号
    QString name;     // 名称
    QString address;  // 地址
    QString fax;      // 传真
    QString contact;  // 联系人
    QString phone;    // 联系电话
};

// The tree's text of a supplier: the code, three blanks, the name.
QString supplierNodeText(const Supplier &supplier);

// Every supplier with its key, code and name, in the order they were added.
QList<Supplier> listSuppliers(platform::db::Connection &connection);
std::optional<Supplier> findSupplier(platform::db::Connection &connection, qint64 id);

enum class SaveResult {
    Saved,
    DuplicateCode,  // another supplier has the code; nothing written
    RequiredEmpty,  // code, name or telephone empty; nothing written
    Gone,           // the supplier to change no longer exists
};

// Stores the six values trimmed.
SaveResult addSupplier(platform::db::Connection &connection, const Supplier &entered);
// Stores the code trimmed and the other values as typed; a supplier keeps its own code.
SaveResult changeSupplier(platform::db::Connection &connection, qint64 id, const Supplier &typed);
// False when the row was gone already.
bool deleteSupplier(platform::db::Connection &connection, qint64 id);

} // namespace supvane
