/*
 * Counts leases per session and gives a new lease the leased session whose target is equal, or
 * else another session. The front session is made once and used again after it closes, while
 * further ones are erased with their last lease. Each session sits behind its own pointer, so its
 * connection keeps its address as the list changes, and close() finds it by that address.
 */
#include "platform/db/shared_connection.h"

namespace platform::db {

namespace {

bool sameTarget(const Target &a, const Target &b)
{
    return a.engine == b.engine && a.sqliteFile == b.sqliteFile && a.host == b.host && a.port == b.port
        && a.login == b.login && a.password == b.password && a.database == b.database && a.readOnly == b.readOnly;
}

} // namespace

SharedConnection::SharedConnection()
{
    sessions_.push_back(std::make_unique<Session>());
}

SharedConnection::~SharedConnection() = default;

Connection &SharedConnection::open(const Target &target)
{
    Session *session = nullptr;
    for (const auto &s : sessions_)
        if (s->leases > 0 && sameTarget(s->connection.target(), target))
            session = s.get();
    if (!session) {
        Session *primary = sessions_.front().get();
        if (primary->leases == 0) {
            session = primary;
        } else {
            sessions_.push_back(std::make_unique<Session>());
            session = sessions_.back().get();
        }
    }
    // A leased session that has dropped is opened again in place, so its earlier holders get the
    // reopened connection too.
    if (session->leases == 0 || !session->connection.isOpen()) {
        try {
            session->connection.open(target);
        } catch (...) {
            // Only a session added by this call is removed; one with leases stays, as others still
            // hold references to it.
            if (session != sessions_.front().get() && session->leases == 0)
                sessions_.remove_if([session](const auto &s) { return s.get() == session; });
            throw;
        }
    }
    // Counted after the open, so a throw leaves the count unchanged.
    ++session->leases;
    return session->connection;
}

void SharedConnection::close(Connection &connection)
{
    auto it = sessions_.begin();
    while (it != sessions_.end() && &(*it)->connection != &connection)
        ++it;
    if (it == sessions_.end() || (*it)->leases == 0)
        return;
    Session *session = it->get();
    if (--session->leases > 0)
        return;
    session->connection.close();
    if (it != sessions_.begin())
        sessions_.erase(it);
}

bool SharedConnection::isOpen() const
{
    for (const auto &s : sessions_)
        if (s->connection.isOpen())
            return true;
    return false;
}

int SharedConnection::leaseCount() const
{
    int leases = 0;
    for (const auto &s : sessions_)
        leases += s->leases;
    return leases;
}

} // namespace platform::db
