#pragma once

#include <chrono>
#include <cstddef>
#include <httplib.h>

namespace marlet::standins::whisper {

// An HTTP server whose requests cannot hold its threads or its memory: each request has one deadline
// for its headers and body together, however slowly its bytes come; a body must declare its length
// (411 otherwise) and stay within the limit (413, before the body is sent when the client waits for
// a 100 Continue). A request cut at its deadline is logged and its connection closed.
class BoundedServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{10000};
        std::size_t bodyBytes = 64 * 1024 * 1024; // 35 minutes of 16 kHz 16-bit mono audio
    };

    explicit BoundedServer(Limits limits);

private:
    bool process_and_close_socket(socket_t socket) override;
    // Whether the next request of a kept-alive connection begins within the keep-alive time.
    bool awaitRequest(socket_t socket) const;

    Limits limits_;
};

} // namespace marlet::standins::whisper
