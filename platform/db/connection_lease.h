#pragma once
// A window's lease of its deliverable's shared connection: taken by the window's load step and
// given back once, when the window closes or, at the latest, when it is destroyed (a load step
// that throws after taking it gives it back this way too). The window's statements go to the
// session of its lease, the database config.ini named when the window loaded, until it closes;
// a lease that holds nothing has no session, and its statements fail as on a closed connection.
#include "platform/db/error.h"
#include "platform/db/shared_connection.h"

namespace platform::db {

class ConnectionLease {
public:
    explicit ConnectionLease(SharedConnection &connection) : shared_(connection) {}
    // Taken at once; throws Error, and then nothing is held.
    ConnectionLease(SharedConnection &connection, const Target &target) : shared_(connection) { take(target); }
    ~ConnectionLease() { release(); }
    ConnectionLease(const ConnectionLease &) = delete;
    ConnectionLease &operator=(const ConnectionLease &) = delete;
    // Takes over what other holds (the start-up hands its lease to the login window).
    ConnectionLease(ConnectionLease &&other) noexcept : shared_(other.shared_), held_(other.held_) { other.held_ = nullptr; }

    // Throws Error; nothing is held then.
    void take(const Target &target)
    {
        release();
        held_ = &shared_.open(target);
    }
    void release()
    {
        if (held_) {
            Connection *session = held_;
            held_ = nullptr;
            shared_.close(*session);
        }
    }
    bool held() const { return held_ != nullptr; }

    // The session of this lease; throws Error when none is held.
    Connection &connection()
    {
        if (!held_)
            throw Error::connectionClosed();
        return *held_;
    }
    const Dialect &dialect() { return connection().dialect(); }
    Recordset query(const QString &sql, const QVariantList &params = {}) { return connection().query(sql, params); }
    qint64 execute(const QString &sql, const QVariantList &params = {}) { return connection().execute(sql, params); }

private:
    SharedConnection &shared_;
    Connection *held_ = nullptr;
};

} // namespace platform::db
