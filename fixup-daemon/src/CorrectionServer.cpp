#include "fixup-daemon/src/CorrectionServer.hpp"

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet {

CorrectionServer::CorrectionServer(const LineCorrector& corrector, HttpLimits limits)
    : corrector_(corrector), limits_(limits) {}

void CorrectionServer::serve(int listener) {
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            handle(connection);
        }
    }
}

void CorrectionServer::handle(int connection) {
    const HttpRequest request = readRequest(connection, limits_);
    switch (request.kind) {
    case HttpRequest::Kind::Probe:
        sendTextResponse(connection, "ok");
        break;
    case HttpRequest::Kind::TooLarge:
        // No body can be echoed that was never read; an empty answer is "no correction" to the client.
        std::fprintf(stderr, "[corrector] ошибка: тело запроса больше %zu байт\n", limits_.bodyBytes);
        std::fflush(stderr);
        sendTextResponse(connection, "");
        break;
    case HttpRequest::Kind::Correction:
        if (auto corrected = corrector_.correctLines(request.body)) {
            sendTextResponse(connection, *corrected);
        } else {
            std::fprintf(stderr, "[corrector] ошибка: %s\n", corrected.error().c_str());
            std::fflush(stderr);
            sendTextResponse(connection, request.body);
        }
        break;
    }
    ::close(connection);
}

} // namespace marlet
