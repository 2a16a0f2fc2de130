#include "fixup-daemon/src/CorrectionServer.hpp"

#include <cstdio>
#include <sys/socket.h>
#include <thread>

namespace marlet {

CorrectionServer::CorrectionServer(const LineCorrector& corrector, HttpLimits limits)
    : corrector_(corrector), limits_(limits) {}

void CorrectionServer::serve(int listener) {
    // Every reader waits in accept on the one listening socket; the system hands each connection to one.
    for (std::size_t i = 1; i < kReaders; ++i) {
        std::thread([this, listener] { acceptForever(listener); }).detach();
    }
    acceptForever(listener);
}

void CorrectionServer::acceptForever(int listener) {
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            handle(connection);
        }
    }
}

void CorrectionServer::handle(int connection) {
    sendTextResponse(connection, answer(readRequest(connection, limits_)));
    closeAfterReply(connection, limits_);
}

std::string CorrectionServer::answer(const HttpRequest& request) {
    // No body can be echoed that was never read; an empty answer is "no correction" to the client.
    switch (request.kind) {
    case HttpRequest::Kind::Probe:
        return "ok";
    case HttpRequest::Kind::TooLarge:
        std::fprintf(stderr, "[corrector] ошибка: тело запроса больше %zu байт\n", limits_.bodyBytes);
        std::fflush(stderr);
        return "";
    case HttpRequest::Kind::Malformed:
        std::fputs("[corrector] ошибка: неверный Content-Length\n", stderr);
        std::fflush(stderr);
        return "";
    case HttpRequest::Kind::Correction:
        break;
    }
    const std::lock_guard serialized(correcting_);
    auto corrected = corrector_.correctLines(request.body);
    if (!corrected) {
        std::fprintf(stderr, "[corrector] ошибка: %s\n", corrected.error().c_str());
        std::fflush(stderr);
        return request.body;
    }
    return std::move(*corrected);
}

} // namespace marlet
