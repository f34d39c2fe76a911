#include "platform/db/shared_connection.h"

namespace platform::db {

void SharedConnection::open(const Target &target)
{
    if (leases_ == 0 || !connection_.isOpen())
        connection_.open(target);
    ++leases_;
}

void SharedConnection::close()
{
    if (leases_ == 0)
        return;
    if (--leases_ == 0)
        connection_.close();
}

} // namespace platform::db
