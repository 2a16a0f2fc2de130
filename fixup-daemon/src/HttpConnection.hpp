#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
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
        // A POST whose "Content-Length" is not a number; the body is not read.
        Malformed,
    };
    Kind kind = Kind::Probe;
    std::string body;
};

struct HttpLimits {
    // How far the header block may grow before the server gives up on it.
    std::size_t headerBytes = 1'048'576;
    // The largest body the server reads; polish texts are a few kilobytes.
    std::size_t bodyBytes = 1'048'576;
    // How long a whole request may take to arrive, however it trickles in; also how long one write
    // of the reply waits for a client that does not read.
    std::chrono::milliseconds timeout{5000};
    // How long the server goes on taking what a client still sends after its reply.
    std::chrono::milliseconds drain{1000};
};

// The length the "Content-Length" header announces, 0 without one, none when its value is not a
// decimal number; `headerBlock` ends before its blank line. A number too large for the type reads as
// the type's largest value.
std::optional<unsigned long> announcedContentLength(std::string_view headerBlock);

// Reads one request from a connected socket.
HttpRequest readRequest(int socket, const HttpLimits& limits);

// Status 200 with a plain-text body; a failed or short write drops the rest.
void sendTextResponse(int socket, std::string_view body);

// Ends a connection whose reply has been sent. Closing with request bytes still unread would reset the
// connection and could cost the client the reply, so the write side is shut first and whatever the
// client still sends is read and dropped until it closes or `limits.drain` has passed.
void closeAfterReply(int socket, const HttpLimits& limits);

} // namespace marlet
