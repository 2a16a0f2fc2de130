#pragma once

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet::testing {

inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket listening on 127.0.0.1 at a port the system chose; the port is stored in `port`.
inline int loopbackListener(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// A socket connected to 127.0.0.1:port, or -1 when nobody listens.
inline int loopbackClient(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Sends raw request bytes to 127.0.0.1:port and reads the reply to its end. None, as an HTTP client
// would give up, when nobody listens, when the request cannot be sent whole, or when a deadline
// `within` is given and the reply has not ended by then.
inline std::optional<std::string> httpExchange(int port, const std::string& request,
                                               std::optional<std::chrono::milliseconds> within = {}) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = within ? Clock::now() + *within : Clock::time_point::max();
    // Waits until the socket can go on, for no longer than the deadline allows.
    auto ready = [&](int socket, short events) {
        int wait = -1;
        if (within) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        pollfd poller{socket, events, 0};
        return ::poll(&poller, 1, wait) == 1;
    };
    const int socket = loopbackClient(port);
    if (socket < 0) {
        return std::nullopt;
    }
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ready(socket, POLLOUT)
                              ? ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL)
                              : -1;
        if (n <= 0) {
            ::close(socket);
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char chunk[8192];
    for (;;) {
        if (!ready(socket, POLLIN)) {
            ::close(socket);
            return std::nullopt;
        }
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        reply.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(socket);
    return reply;
}

} // namespace marlet::testing
