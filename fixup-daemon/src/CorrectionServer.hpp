#pragma once

#include "fixup-daemon/src/HttpConnection.hpp"
#include "fixup-daemon/src/LineCorrector.hpp"

namespace marlet {

// The loopback HTTP side of the daemon: one thread, one request per connection, every reply status 200.
class CorrectionServer {
public:
    CorrectionServer(const LineCorrector& corrector, HttpLimits limits = {});

    // Serves the listening socket until the process is stopped.
    [[noreturn]] void serve(int listener);
    // Reads one request from a connected socket, answers it and closes the socket.
    void handle(int connection);

private:
    const LineCorrector& corrector_;
    HttpLimits limits_;
};

} // namespace marlet
