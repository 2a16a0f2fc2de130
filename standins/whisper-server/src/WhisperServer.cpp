/*
 * Answers posted recordings over HTTP and lets a scripted fault delay, replace or alter the
 * answer, or end the process. A post is parsed without the lock; then, under mutex_, it is logged,
 * matched against the requests before it, added to history_ and answered. bind has to succeed
 * before serve is called.
 */
#include "WhisperServer.hpp"

#include "InferenceRequest.hpp"
#include "ServerLog.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>

namespace marlet::standins::whisper {

namespace {

// Dies as a segmentation fault does, without leaving a core file behind.
[[noreturn]] void dieBySegmentationFault() {
    // Has to come before the signal, whose default action may write a core file.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Restores the default action, so that the signal ends the process and a parent sees death by
    // SIGSEGV, even if a handler was installed. The abort below keeps the [[noreturn]] promise
    // should raise come back.
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    std::abort();
}

std::string processingLine(const InferenceRequest& request) {
    char seconds[32];
    // Length of the audio in seconds: 32000 samples at 16000 Hz print as 2.00.
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  static_cast<double>(request.audio.samples.size()) / request.audio.sampleRate);
    return "processing " + clientText(request.form.file) + " (" + std::to_string(request.fileBytes) +
           " bytes, " + seconds + " s at " + std::to_string(request.audio.sampleRate) +
           " Hz, response_format " + request.field("response_format").value_or("") + ", language " +
           request.field("language").value_or("auto") + ")";
}

} // namespace

WhisperServer::WhisperServer(Recognizer recognizer, BoundedServer::Limits limits)
    : recognizer_(std::move(recognizer)), http_(std::make_unique<BoundedServer>(limits)) {
    // Address reuse only: a port another server listens on stays refused.
    http_->set_socket_options([](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("whisper-server (tone speech stand-in)\n", "text/plain");
    });
    // The handler keeps `this`, so the object must stay where it is; the deleted copy operations
    // also rule out moving it.
    http_->Post("/inference", [this](const httplib::Request& request, httplib::Response& response) {
        inference(request, response);
    });
}

WhisperServer::~WhisperServer() = default;

std::expected<void, std::string> WhisperServer::bind(const std::string& host, int port) {
    // Cleared first so that a failure reports its own cause and not a value left by an earlier
    // call; if it stays 0, the general text is used.
    errno = 0;
    if (!http_->bind_to_port(host, port)) {
        return std::unexpected(std::string(errno ? std::strerror(errno) : "cannot bind"));
    }
    return {};
}

void WhisperServer::serve() {
    http_->listen_after_bind();
}

void WhisperServer::inference(const httplib::Request& request, httplib::Response& response) {
    // Done before the lock, so a malformed request gets its 400 without waiting for a recognition,
    // and it never enters history_.
    const auto parsed = InferenceRequest::parse(request);
    if (!parsed) {
        serverLog("bad request: " + parsed.error());
        response.status = 400;
        response.set_content(parsed.error() + "\n", "text/plain");
        return;
    }
    // Held until the answer is ready, a scripted delay included, so a slow request holds back
    // those behind it and history_ keeps the order of processing.
    const std::lock_guard lock(mutex_);
    serverLog(processingLine(*parsed));
    // Obtained anew for each request. An unusable script fails the request with 500 but leaves the
    // server running, and the request is not counted in history_.
    const auto script = FaultScript::fromEnvironment();
    if (!script) {
        serverLog("fault script unusable: " + script.error());
        response.status = 500;
        response.set_content("fault script unusable: " + script.error() + "\n", "text/plain");
        return;
    }
    // Asked before the request joins history_, which must hold only earlier ones: a rule for the
    // second match fires when one match is already there.
    const Faults faults = script->faultsFor(parsed->form, history_);
    history_.push_back(parsed->form);
    if (faults.crash) {
        serverLog("fault script: SIGSEGV on this request");
        dieBySegmentationFault();
    }
    if (faults.delayMs > 0) {
        serverLog("fault script: answering after " + std::to_string(faults.delayMs) + " ms");
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    }
    answer(*parsed, faults, response);
}

void WhisperServer::answer(const InferenceRequest& request, const Faults& faults,
                           httplib::Response& response) {
    // A scripted status wins over a scripted body, and either one skips recognition.
    if (faults.status) {
        serverLog("fault script: status " + std::to_string(*faults.status));
        response.status = *faults.status;
        response.set_content("stand-in fault\n", "text/plain");
        return;
    }
    if (faults.body) {
        serverLog("fault script: a body of " + std::to_string(faults.body->size()) + " bytes");
        response.set_content(*faults.body, "application/octet-stream");
        return;
    }
    // A recording that cannot be read as tone speech goes on as an empty transcript and does not
    // fail the request.
    const auto heard = tone::ToneTranscript::read(request.audio.samples, request.audio.sampleRate);
    const Answer answer =
        recognizer_.recognize(heard.value_or(tone::ToneTranscript{}), request.field("language"), faults);
    // Any format other than text that the parser let through is answered with the verbose JSON.
    if (request.format == InferenceRequest::Format::text) {
        response.set_content(answer.plainText(), "text/plain; charset=utf-8");
    } else {
        response.set_content(answer.verboseJson(), "application/json");
    }
    serverLog("answered " + clientText(request.form.file) + ": " + std::to_string(answer.segments.size()) +
              " segments, language " + answer.language);
}

} // namespace marlet::standins::whisper
