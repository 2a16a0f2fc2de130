/*
 * Reads one HTTP request from a socket, writes one reply and closes the connection. Incoming bytes
 * pass through a single chunk reader bound to a fixed deadline, so a slow client cannot extend its
 * time by sending little by little. The header block is collected first, its announced length is
 * checked against the limits, and only then is the rest of the body read.
 */
#include "fixup-daemon/src/HttpConnection.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace marlet {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunkBytes = 8192;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// At the start of a header line, so that another header ending in the same words does not count.
constexpr std::string_view kContentLength = "\r\ncontent-length:";

// Appends one chunk that arrives before `deadline`; false when the client closed, failed or was too
// slow.
bool readChunk(int socket, std::string& into, Clock::time_point deadline) {
    std::array<char, kChunkBytes> chunk;
    for (;;) {
        // Rounded up so that a remainder of 0.4 ms still polls for 1 ms instead of counting as
        // expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd poller{socket, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&poller, 1, static_cast<int>(left.count())) : 0;
        // A signal only interrupted the wait; the next round works out the remaining time afresh.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        // poll can report data that is gone by the time of the read. Without MSG_DONTWAIT the call
        // could then block past the deadline.
        const ssize_t count = ::recv(socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        into.append(chunk.data(), static_cast<std::size_t>(count));
        return true;
    }
}

void setSendTimeout(int socket, std::chrono::milliseconds wait) {
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    const timeval timeout{static_cast<time_t>(wait.count() / 1000),
                          static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Digits between optional blanks; anything else is not a length.
std::optional<unsigned long> parseLength(std::string_view value) {
    while (!value.empty() && isBlank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && isBlank(value.back())) {
        value.remove_suffix(1);
    }
    // " 42 " has been cut to "42" by now, while an empty value, "+5" and "4 2" are refused.
    if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    constexpr unsigned long kLargest = std::numeric_limits<unsigned long>::max();
    unsigned long length = 0;
    for (const char c : value) {
        const auto digit = static_cast<unsigned long>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap to a small number and slip
        // under the body limit. If the largest value were 255, 25 followed by 6 would stop here,
        // as 25 > 249 / 10.
        if (length > (kLargest - digit) / 10) {
            return kLargest;
        }
        length = length * 10 + digit;
    }
    return length;
}

} // namespace

std::optional<unsigned long> announcedContentLength(std::string_view headerBlock) {
    std::string lowered(headerBlock);
    // Lowering only ASCII letters keeps the length, so positions found in the copy also hold in
    // headerBlock.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::size_t at = lowered.find(kContentLength);
    if (at == std::string::npos) {
        return 0;
    }
    const std::size_t valueStart = at + kContentLength.size();
    // The last header has no line end inside the block; find then gives npos, and min turns it
    // into the block's size.
    const std::size_t lineEnd = std::min(headerBlock.find("\r\n", valueStart), headerBlock.size());
    return parseLength(headerBlock.substr(valueStart, lineEnd - valueStart));
}

HttpRequest readRequest(int socket, const HttpLimits& limits) {
    setSendTimeout(socket, limits.timeout);
    const Clock::time_point deadline = Clock::now() + limits.timeout;
    std::string buffer;
    std::size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
        // Steps back three bytes because the four-byte end mark may be split between chunks: with
        // 20 bytes buffered the search resumes at 17.
        const std::size_t searchFrom =
            buffer.size() >= kHeaderEnd.size() ? buffer.size() - kHeaderEnd.size() + 1 : 0;
        if (!readChunk(socket, buffer, deadline)) {
            return {};
        }
        headerEnd = buffer.find(kHeaderEnd, searchFrom);
        if (headerEnd == std::string::npos && buffer.size() > limits.headerBytes) {
            return {};
        }
    }
    const bool isPost = buffer.starts_with("POST");
    const auto announced = announcedContentLength(std::string_view(buffer).substr(0, headerEnd));
    // Decided before more of the body is read, so an oversized announcement costs no further
    // memory.
    if (!announced || *announced > limits.bodyBytes) {
        if (!isPost) {
            return {};
        }
        return {announced ? HttpRequest::Kind::TooLarge : HttpRequest::Kind::Malformed, {}};
    }
    // The chunk that completed the header may already hold the start of the body.
    std::string body = buffer.substr(headerEnd + kHeaderEnd.size());
    while (body.size() < *announced && readChunk(socket, body, deadline)) {
    }
    // Chunks are not aligned to the request, so bytes beyond the announced length are cut off.
    if (body.size() > *announced) {
        body.resize(*announced);
    }
    if (!isPost) {
        return {};
    }
    return {HttpRequest::Kind::Correction, std::move(body)};
}

void sendTextResponse(int socket, std::string_view body) {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ";
    reply.append(std::to_string(body.size()));
    reply.append("\r\nConnection: close\r\n\r\n");
    reply.append(body);
    std::size_t sent = 0;
    // send may take only part of the reply, so the loop continues from the first unsent byte. A
    // timeout or a closed connection ends it.
    while (sent < reply.size()) {
        const ssize_t count = ::send(socket, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

void closeAfterReply(int socket, const HttpLimits& limits) {
    ::shutdown(socket, SHUT_WR);
    // The deadline is set once for the whole drain, so a client that keeps sending cannot hold the
    // thread longer.
    const Clock::time_point deadline = Clock::now() + limits.drain;
    std::string dropped;
    while (readChunk(socket, dropped, deadline)) {
        dropped.clear();
    }
    ::close(socket);
}

} // namespace marlet
