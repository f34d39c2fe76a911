#pragma once
// A window's lease of its deliverable's SharedConnection: taken when the window loads, given
// back once when it closes or is destroyed, also when its load step fails part way.
#include "platform/db/shared_connection.h"

namespace tillora {

class ConnectionLease {
public:
    // Throws the database's error; then no lease is held.
    ConnectionLease(platform::db::SharedConnection &shared, const platform::db::Target &target) : shared_(shared)
    {
        shared_.open(target);
        held_ = true;
    }
    ~ConnectionLease() { release(); }
    ConnectionLease(const ConnectionLease &) = delete;
    ConnectionLease &operator=(const ConnectionLease &) = delete;

    void release()
    {
        if (held_) {
            held_ = false;
            shared_.close();
        }
    }

private:
    platform::db::SharedConnection &shared_;
    bool held_ = false;
};

} // namespace tillora
