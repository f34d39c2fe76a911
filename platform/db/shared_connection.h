#pragma once
// The one connection of a deliverable, shared by its windows: each window takes a lease when
// it loads and gives it back when it unloads. The first lease opens the connection, later
// ones reuse it as it is, and it closes when the last lease is given back, so no window
// closes it under another. A session that a backup, a restore or the server ended is opened
// again on its next use.
#include "platform/db/connection.h"

namespace platform::db {

class SharedConnection {
public:
    void open(const Target &target);  // takes a lease; throws Error (then no lease is taken)
    void close();                     // gives one back; the last one closes
    int leaseCount() const { return leases_; }
    bool isOpen() const { return connection_.isOpen(); }

    Connection &connection() { return connection_; }
    const Dialect &dialect() const { return connection_.dialect(); }
    Recordset query(const QString &sql, const QVariantList &params = {}) { return connection_.query(sql, params); }
    qint64 execute(const QString &sql, const QVariantList &params = {}) { return connection_.execute(sql, params); }

private:
    Connection connection_;
    int leases_ = 0;
};

} // namespace platform::db
