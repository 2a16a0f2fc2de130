#pragma once

#include "fixup-daemon/src/HttpConnection.hpp"
#include "fixup-daemon/src/LineCorrector.hpp"

#include <cstddef>
#include <mutex>

namespace marlet {

// The loopback HTTP side of the daemon: one request per connection, every reply status 200. Requests
// are read on a bounded set of threads, so that a client that stalls or trickles holds up only its own
// thread; corrections run one at a time.
class CorrectionServer {
public:
    // How many connections are read at once; further ones wait in the listen backlog.
    static constexpr std::size_t kReaders = 32;

    CorrectionServer(const LineCorrector& corrector, HttpLimits limits = {});

    // Serves the listening socket until the process is stopped.
    [[noreturn]] void serve(int listener);
    // Reads one request from a connected socket, answers it and closes the socket. Safe to call from
    // several threads at once.
    void handle(int connection);

private:
    [[noreturn]] void acceptForever(int listener);
    std::string answer(const HttpRequest& request);

    const LineCorrector& corrector_;
    HttpLimits limits_;
    std::mutex correcting_;
};

} // namespace marlet
