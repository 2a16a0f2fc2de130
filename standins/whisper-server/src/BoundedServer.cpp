/*
 * Serves each connection in a loop of its own that reads every request through a stream with a
 * fixed deadline. The constructor installs the refusals that are answered with a status, 411 and
 * 413, while process_and_close_socket decides after each request whether the connection may carry
 * another. The same two tests, hasUnboundedBody and exceeds, are used in both places, so a refused
 * body also ends its connection.
 */
#include "BoundedServer.hpp"

#include "ServerLog.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet::standins::whisper {

namespace {

using Clock = std::chrono::steady_clock;

// Joins the library's split time-outs: 5 s and 500000 µs make 5500 ms. Anything under a
// millisecond is dropped.
std::chrono::milliseconds duration(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

// Whether the socket is ready for `events` within `wait`.
bool ready(socket_t socket, short events, std::chrono::milliseconds wait) {
    pollfd entry{socket, events, 0};
    int answer = 0;
    do {
        // A negative time would make poll wait without end, so it is raised to 0, which only
        // looks.
        answer = ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
    } while (answer < 0 && errno == EINTR);
    // An error or hang-up reported without the wanted event counts as not ready.
    return answer > 0 && (entry.revents & events) != 0;
}

// Leaves `ip` and `port` as they were when the socket has no such address to give.
void address(socket_t socket, bool local, std::string& ip, int& port) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* generic = reinterpret_cast<sockaddr*>(&storage);
    if ((local ? ::getsockname(socket, generic, &length) : ::getpeername(socket, generic, &length)) != 0) {
        return;
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        ::inet_ntop(AF_INET, &v4->sin_addr, text.data(), text.size());
        port = ntohs(v4->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text.data(), text.size());
        port = ntohs(v6->sin6_port);
    }
    ip = text.data();
}

// One request's reads over a connection: each read waits at most the read time-out and never past
// the request's deadline.
class DeadlineStream : public httplib::Stream {
public:
    // The deadline is a point in time, not a span, so bytes that arrive do not extend it.
    DeadlineStream(socket_t socket, Clock::time_point deadline, std::chrono::milliseconds readTimeout,
                   std::chrono::milliseconds writeTimeout)
        : socket_(socket), deadline_(deadline), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    bool expired() const { return expired_; }

    bool is_readable() const override {
        // Rounded up so that the wait does not end just before the deadline: 0.4 ms left becomes 1
        // ms. Rounded down to 0, the read would fail while the deadline had not yet passed, and
        // the cut would not count as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() > 0 && ready(socket_, POLLIN, std::min(left, readTimeout_))) {
            return true;
        }
        // Tells the two time-outs apart. With a 5 s read time-out and a 10 s deadline, silence
        // from the start fails at 5 s without expiring; silence after a byte at 8 s waits only 2 s
        // more and expires.
        expired_ = Clock::now() >= deadline_;
        return false;
    }
    // Writing is held to the write time-out only; the request's deadline does not apply to the
    // response.
    bool is_writable() const override { return ready(socket_, POLLOUT, writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        // The socket is asked only when the buffer is used up, so bytes already received are
        // handed out without waiting, even after the deadline.
        if (start_ == end_) {
            if (!is_readable()) {
                return -1;
            }
            const ssize_t count = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
            // Passes on 0 when the peer has closed and -1 on an error; the buffer stays empty in
            // both cases.
            if (count <= 0) {
                return count;
            }
            start_ = 0;
            end_ = static_cast<size_t>(count);
        }
        // May give less than asked for. If 4096 bytes came and 100 are wanted, the other 3996 wait
        // for the next calls.
        const size_t taken = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_.data() + start_, taken);
        start_ += taken;
        return static_cast<ssize_t>(taken);
    }
    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the process.
        return is_writable() ? ::send(socket_, ptr, size, MSG_NOSIGNAL) : -1;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(socket_, false, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(socket_, true, ip, port);
    }
    socket_t socket() const override { return socket_; }

private:
    socket_t socket_;
    Clock::time_point deadline_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    // Mutable because is_readable, which sets it, is const in the base class.
    mutable bool expired_ = false;
    std::array<char, 4096> buffer_{};
    // The unread bytes are those from start_ up to end_; equal values mean an empty buffer.
    size_t start_ = 0;
    size_t end_ = 0;
};

// A body that is not there is no trouble; one of unknown length cannot be held to the limit. These are
// the methods whose body the HTTP library reads up to the end of the connection when no length is given.
bool hasUnboundedBody(const httplib::Request& request) {
    const bool bodyExpected = request.method == "POST" || request.method == "PUT" ||
                              request.method == "PATCH" || request.method == "DELETE" ||
                              request.method == "PRI";
    // A Transfer-Encoding counts for every method, while a missing length counts only for those
    // above: a plain GET passes.
    return request.has_header("Transfer-Encoding") || (bodyExpected && !request.has_header("Content-Length"));
}

bool exceeds(const httplib::Request& request, std::size_t limit) {
    // A missing Content-Length reads as 0 and so never exceeds; a body of exactly the limit is
    // allowed.
    return request.get_header_value<std::uint64_t>("Content-Length") > limit;
}

} // namespace

BoundedServer::BoundedServer(Limits limits) : limits_(limits) {
    set_payload_max_length(limits_.bodyBytes);
    // Asked when the client sends "Expect: 100-continue": 100 invites the body, 413 refuses it
    // while it is still unsent.
    set_expect_100_continue_handler(
        [limit = limits_.bodyBytes](const httplib::Request& request, httplib::Response& response) {
            if (!exceeds(request, limit)) {
                return 100;
            }
            response.status = 413;
            return 413;
        });
    // Runs before a route is chosen and the body is read. Unhandled lets the request go on as
    // usual; Handled ends it with the 411 set here.
    set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!hasUnboundedBody(request)) {
            return HandlerResponse::Unhandled;
        }
        response.status = 411;
        response.set_content("a body needs a Content-Length\n", "text/plain");
        return HandlerResponse::Handled;
    });
}

bool BoundedServer::awaitRequest(socket_t socket) const {
    // This wait for the first bytes lies outside the request's deadline, which starts only once
    // they are there.
    return ready(socket, POLLIN, std::chrono::seconds(keep_alive_timeout_sec_));
}

bool BoundedServer::process_and_close_socket(socket_t socket) {
    bool served = false;
    // Ends when the server's own socket is closed, the allowed number of requests is used up, or
    // no further request begins in time.
    for (size_t left = keep_alive_max_count_; svr_sock_ != INVALID_SOCKET && left > 0 && awaitRequest(socket);
         --left) {
        // A new stream for each request gives each one a full deadline of its own.
        DeadlineStream stream(socket, Clock::now() + limits_.requestDeadline,
                              duration(read_timeout_sec_, read_timeout_usec_),
                              duration(write_timeout_sec_, write_timeout_usec_));
        bool closed = false;
        bool bodyRefused = false;
        // The callback runs once the headers are parsed. On the last permitted request, `left ==
        // 1` asks for the connection to be closed.
        served = process_request(stream, left == 1, closed, [&](httplib::Request& request) {
            // A body left unread ends the connection: what follows it is no request.
            bodyRefused = hasUnboundedBody(request) || exceeds(request, limits_.bodyBytes);
            if (bodyRefused) {
                // The client's own header goes first, since set_header adds an entry and does not
                // replace one.
                request.headers.erase("Connection");
                request.set_header("Connection", "close");
            }
        });
        if (stream.expired()) {
            serverLog("request cut: headers and body did not arrive within " +
                      std::to_string(limits_.requestDeadline.count()) + " ms");
        }
        if (!served || closed || bodyRefused || stream.expired()) {
            break;
        }
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return served;
}

} // namespace marlet::standins::whisper
