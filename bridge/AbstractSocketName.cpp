#include "AbstractSocketName.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
struct Address
{
    sockaddr_un address {};
    socklen_t length = 0;
};

// The abstract namespace: a leading zero byte, then the name without a terminator.
std::optional<Address> addressOf (const std::string& name)
{
    Address a;
    if (name.empty() || name.size() >= sizeof (a.address.sun_path) || name.find ('\0') != std::string::npos)
        return std::nullopt;

    a.address.sun_family = AF_UNIX;
    std::memcpy (a.address.sun_path + 1, name.data(), name.size());
    a.length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + name.size());
    return a;
}

// Datagram sockets: one that holds a name accepts a connection without listening, so whether a
// name is held shows without taking it. Not inherited by programs the host starts.
int newSocket()
{
    return ::socket (AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

// A line of the kernel's list: seven fields, then the name, '@' first for the abstract ones.
std::optional<std::string> abstractNameOnLine (const std::string& line)
{
    std::istringstream fields (line);
    std::string field;

    for (auto i = 0; i < 7; ++i)
        if (! (fields >> field))
            return std::nullopt;

    std::string path;
    if (! (fields >> std::ws) || ! std::getline (fields, path) || path.empty() || path[0] != '@')
        return std::nullopt;

    return path.substr (1);
}
} // namespace

AbstractSocketName::~AbstractSocketName()
{
    release();
}

bool AbstractSocketName::take (const std::string& name)
{
    release();
    const auto address = addressOf (name);
    if (! address)
        return false;

    const auto candidate = newSocket();
    if (candidate < 0)
        return false;

    if (::bind (candidate, reinterpret_cast<const sockaddr*> (&address->address), address->length) != 0)
    {
        ::close (candidate);
        return false;
    }

    socket = candidate;
    return true;
}

void AbstractSocketName::release()
{
    if (socket >= 0)
        ::close (socket);

    socket = -1;
}

bool AbstractSocketName::isTaken (const std::string& name)
{
    const auto address = addressOf (name);
    if (! address)
        return false;

    const auto probe = newSocket();
    if (probe < 0)
        return false;

    const auto connected = ::connect (probe, reinterpret_cast<const sockaddr*> (&address->address), address->length) == 0;
    ::close (probe);
    return connected;
}

std::optional<std::vector<std::string>> AbstractSocketName::namesStartingWith (const std::string& prefix)
{
    std::ifstream list ("/proc/net/unix");
    if (! list)
        return std::nullopt;

    std::vector<std::string> names;
    std::string line;
    std::getline (list, line); // the column titles

    while (std::getline (list, line))
        if (const auto name = abstractNameOnLine (line); name && name->compare (0, prefix.size(), prefix) == 0)
            names.push_back (*name);

    return names;
}
