#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::platform {

// The TCP sockets of this machine that are listening, as the kernel lists them in /proc/net/tcp and
// /proc/net/tcp6: each one's local address and port, the user that owns it and its inode (which
// names the socket among a process's descriptors, "socket:[<inode>]"). The one reader of those
// tables: the voice bridge asks who owns the listener it is about to talk to, and the sweep of
// orphaned side processes asks who listens on a port. Any thread; nothing is kept between calls.
class TcpListeners {
public:
    struct Listener {
        std::string address; // the text form: "127.0.0.1", "0.0.0.0", "::1", "::"
        int port = 0;
        uid_t uid = 0;
        std::uint64_t inode = 0;
        bool operator==(const Listener&) const = default;
    };

    // Every listener on the port, IPv4 first; empty when the tables cannot be read.
    static std::vector<Listener> onPort(int port);
    // The listeners that take a connection to `address`:`port`: the one bound to that address and
    // those bound to the wildcard of its family; an IPv6 wildcard (unless the socket is IPv6-only,
    // which the tables do not tell) also takes IPv4 connections, so it counts for both.
    static std::vector<Listener> accepting(std::string_view address, int port);
    // The listening rows of one table's text; malformed rows are skipped.
    static std::vector<Listener> parse(std::string_view table, bool ipv6);
};

} // namespace marlet::platform
