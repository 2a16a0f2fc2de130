/*
 * Finds listening TCP sockets by reading the kernel's text tables under /proc/net, one for IPv4
 * and one for IPv6. `onPort` reads both and keeps the rows of one port; `accepting` narrows these
 * to the addresses that can take a connection to a given one. A row that does not parse is dropped
 * and a table that cannot be opened counts as empty, so an empty result can also mean that nothing
 * could be read.
 */
#include "platform/foundation/TcpListeners.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <sstream>

namespace marlet::platform {
namespace {

constexpr std::string_view listenState = "0A";

// The whole text must be hex digits: an empty text, a trailing character or a value beyond 64 bits
// gives none.
std::optional<std::uint64_t> hex(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The kernel prints an address as 32-bit words in the host's byte order: copied back into memory
// word by word they are the address's bytes in network order again.
std::optional<std::string> addressText(std::string_view hexWords, bool ipv6) {
    const std::size_t words = ipv6 ? 4 : 1;
    // Eight digits a word, so each value fits the 32-bit cast below.
    if (hexWords.size() != words * 8) {
        return std::nullopt;
    }
    unsigned char bytes[16];
    for (std::size_t i = 0; i < words; ++i) {
        auto word = hex(hexWords.substr(i * 8, 8));
        if (!word) {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint32_t>(*word);
        // On a little-endian host "0100007F" is the value 0x0100007F, stored as the bytes 7F 00 00
        // 01, which is 127.0.0.1.
        std::memcpy(bytes + i * 4, &value, 4);
    }
    char text[INET6_ADDRSTRLEN];
    if (!::inet_ntop(ipv6 ? AF_INET6 : AF_INET, bytes, text, sizeof text)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<TcpListeners::Listener> parseRow(const std::string& row, bool ipv6) {
    std::istringstream fields(row);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    // Columns are told apart by position alone, so those not used must still be read to reach
    // `uid` and `inode`. The queue and timer pairs are joined by a colon and read as one field
    // each.
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
          inode) ||
        state != listenState) {
        return std::nullopt;
    }
    const auto colon = local.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    auto address = addressText(std::string_view(local).substr(0, colon), ipv6);
    // Unlike the address, the port is printed as a plain number: "1F90" is 8080 with no bytes to
    // swap.
    auto port = hex(std::string_view(local).substr(colon + 1));
    std::uint64_t owner = 0, node = 0;
    auto ownerEnd = std::from_chars(uid.data(), uid.data() + uid.size(), owner);
    auto nodeEnd = std::from_chars(inode.data(), inode.data() + inode.size(), node);
    if (!address || !port || *port > 0xFFFF || ownerEnd.ec != std::errc{} || nodeEnd.ec != std::errc{}) {
        return std::nullopt;
    }
    return TcpListeners::Listener{*address, static_cast<int>(*port), static_cast<uid_t>(owner), node};
}

std::vector<TcpListeners::Listener> readTable(const char* path, bool ipv6) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return TcpListeners::parse(text.str(), ipv6);
}

} // namespace

std::vector<TcpListeners::Listener> TcpListeners::parse(std::string_view table, bool ipv6) {
    std::vector<Listener> listeners;
    std::istringstream rows{std::string(table)};
    std::string row;
    std::getline(rows, row); // the heading
    while (std::getline(rows, row)) {
        if (auto listener = parseRow(row, ipv6)) {
            listeners.push_back(std::move(*listener));
        }
    }
    return listeners;
}

std::vector<TcpListeners::Listener> TcpListeners::onPort(int port) {
    std::vector<Listener> listeners;
    // IPv4 rows come first. A program listening on both families with two sockets appears twice.
    for (bool ipv6 : {false, true}) {
        for (auto& listener : readTable(ipv6 ? "/proc/net/tcp6" : "/proc/net/tcp", ipv6)) {
            if (listener.port == port) {
                listeners.push_back(std::move(listener));
            }
        }
    }
    return listeners;
}

std::vector<TcpListeners::Listener> TcpListeners::accepting(std::string_view address, int port) {
    in_addr ipv4{};
    const bool isIPv4 = ::inet_pton(AF_INET, std::string(address).c_str(), &ipv4) == 1;
    std::vector<std::string> takers{std::string(address), "::"};
    if (isIPv4) {
        takers.push_back("0.0.0.0");
        takers.push_back("::ffff:" + std::string(address));
    }
    auto listeners = onPort(port);
    // Addresses are compared as text, so an IPv6 `address` must be spelled as inet_ntop writes it:
    // "::1", not "0:0:0:0:0:0:0:1".
    std::erase_if(listeners, [&](const Listener& listener) {
        return std::ranges::find(takers, listener.address) == takers.end();
    });
    return listeners;
}

} // namespace marlet::platform
