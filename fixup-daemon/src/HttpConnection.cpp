#include "fixup-daemon/src/HttpConnection.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace marlet {

namespace {

constexpr std::size_t kChunkBytes = 8192;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// At the start of a header line, so that another header ending in the same words does not count.
constexpr std::string_view kContentLength = "\r\ncontent-length:";

// Appends one chunk; false when the client closed, failed or timed out.
bool readChunk(int socket, std::string& into) {
    std::array<char, kChunkBytes> chunk;
    ssize_t count = 0;
    do {
        count = ::recv(socket, chunk.data(), chunk.size(), 0);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        return false;
    }
    into.append(chunk.data(), static_cast<std::size_t>(count));
    return true;
}

void setTimeouts(int socket, std::chrono::milliseconds wait) {
    const timeval timeout{static_cast<time_t>(wait.count() / 1000),
                          static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

} // namespace

unsigned long announcedContentLength(std::string_view headerBlock) {
    std::string lowered(headerBlock);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::size_t at = lowered.find(kContentLength);
    if (at == std::string::npos) {
        return 0;
    }
    const std::size_t valueStart = at + kContentLength.size();
    const std::size_t lineEnd = std::min(headerBlock.find("\r\n", valueStart), headerBlock.size());
    const std::string value(headerBlock.substr(valueStart, lineEnd - valueStart));
    return std::strtoul(value.c_str(), nullptr, 10);
}

HttpRequest readRequest(int socket, const HttpLimits& limits) {
    setTimeouts(socket, limits.timeout);
    std::string buffer;
    std::size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
        const std::size_t searchFrom =
            buffer.size() >= kHeaderEnd.size() ? buffer.size() - kHeaderEnd.size() + 1 : 0;
        if (!readChunk(socket, buffer)) {
            return {};
        }
        headerEnd = buffer.find(kHeaderEnd, searchFrom);
        if (headerEnd == std::string::npos && buffer.size() > limits.headerBytes) {
            return {};
        }
    }
    const bool isPost = buffer.starts_with("POST");
    const unsigned long announced = announcedContentLength(std::string_view(buffer).substr(0, headerEnd));
    if (announced > limits.bodyBytes) {
        return {isPost ? HttpRequest::Kind::TooLarge : HttpRequest::Kind::Probe, {}};
    }
    std::string body = buffer.substr(headerEnd + kHeaderEnd.size());
    while (body.size() < announced && readChunk(socket, body)) {
    }
    if (body.size() > announced) {
        body.resize(announced);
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
    while (sent < reply.size()) {
        const ssize_t count = ::send(socket, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

} // namespace marlet
