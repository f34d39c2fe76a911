#pragma once
// A window's lease of its deliverable's shared connection: taken by the window's load step and
// given back once, when the window closes or, at the latest, when it is destroyed (a load step
// that throws after taking it gives it back this way too).
#include "platform/db/shared_connection.h"

namespace platform::db {

class ConnectionLease {
public:
    explicit ConnectionLease(SharedConnection &connection) : connection_(connection) {}
    // Taken at once; throws Error, and then nothing is held.
    ConnectionLease(SharedConnection &connection, const Target &target) : connection_(connection) { take(target); }
    ~ConnectionLease() { release(); }
    ConnectionLease(const ConnectionLease &) = delete;
    ConnectionLease &operator=(const ConnectionLease &) = delete;

    // Throws Error; nothing is held then.
    void take(const Target &target)
    {
        release();
        connection_.open(target);
        held_ = true;
    }
    void release()
    {
        if (held_) {
            held_ = false;
            connection_.close();
        }
    }
    bool held() const { return held_; }

private:
    SharedConnection &connection_;
    bool held_ = false;
};

} // namespace platform::db
