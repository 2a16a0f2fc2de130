#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace marlet {

// One request as the correction server understands it.
struct HttpRequest {
    enum class Kind {
        // Anything that is not a POST, and every request whose header block never ended.
        Probe,
        Correction,
        // A POST announcing a body above the limit; the body is not read.
        TooLarge,
    };
    Kind kind = Kind::Probe;
    std::string body;
};

struct HttpLimits {
    // How far the header block may grow before the server gives up on it.
    std::size_t headerBytes = 1'048'576;
    // The largest body the server reads; polish texts are a few kilobytes.
    std::size_t bodyBytes = 1'048'576;
    // How long one read or write waits for a client that has stopped.
    std::chrono::milliseconds timeout{5000};
};

// The length the "Content-Length" header announces, 0 without one; `headerBlock` ends before its blank line.
unsigned long announcedContentLength(std::string_view headerBlock);

// Reads one request from a connected socket.
HttpRequest readRequest(int socket, const HttpLimits& limits);

// Status 200 with a plain-text body; a failed or short write drops the rest.
void sendTextResponse(int socket, std::string_view body);

} // namespace marlet
