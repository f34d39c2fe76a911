#pragma once
// The one connection of a deliverable, shared by its windows: each window takes a lease when
// it loads and gives it back when it unloads. The first lease opens the connection, later
// ones reuse it as it is, and it closes when the last lease is given back, so no window
// closes it under another. A session that a backup, a restore or the server ended is opened
// again on its next use.
//
// A window loads on the database that config.ini names when it loads: when the settings
// changed while other windows are open, the new window's lease opens a session of its own to
// the new target, and the open windows keep theirs.
#include <list>
#include <memory>

#include "platform/db/connection.h"

namespace platform::db {

class ConnectionLease;

class SharedConnection {
public:
    SharedConnection();
    ~SharedConnection();
    SharedConnection(const SharedConnection &) = delete;
    SharedConnection &operator=(const SharedConnection &) = delete;

    int leaseCount() const;
    bool isOpen() const;  // some lease's session is open

private:
    // Statements go only through a lease: code that holds none has no session to use, so it
    // cannot run on another window's database unnoticed.
    friend class ConnectionLease;

    // Takes a lease of the session to target, opening it when none is open to it; throws
    // Error (then no lease is taken).
    Connection &open(const Target &target);
    void close(Connection &session);  // gives back a lease of that session

    struct Session {
        Connection connection;
        int leases = 0;
    };
    std::list<std::unique_ptr<Session>> sessions_;  // the first one stays, the others while leased
};

} // namespace platform::db
