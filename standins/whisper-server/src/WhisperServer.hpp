#pragma once

#include "BoundedServer.hpp"
#include "FaultScript.hpp"
#include "Recognizer.hpp"

#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marlet::standins::whisper {

struct InferenceRequest;

// The HTTP side: GET / answers 200; POST /inference recognises the form's audio, one request at a
// time, under the faults the script has for it; a bad body is answered 400 and other paths 404, a
// request is held to the limits. Every request logs a processing line that names its file.
class WhisperServer {
public:
    WhisperServer(Recognizer recognizer, BoundedServer::Limits limits);
    ~WhisperServer();
    WhisperServer(const WhisperServer&) = delete;
    WhisperServer& operator=(const WhisperServer&) = delete;

    std::expected<void, std::string> bind(const std::string& host, int port);
    // Serves on the bound port; returns only when serving fails.
    void serve();

private:
    void inference(const httplib::Request& request, httplib::Response& response);
    void answer(const InferenceRequest& request, const Faults& faults, httplib::Response& response);

    Recognizer recognizer_;
    std::unique_ptr<BoundedServer> http_;
    std::mutex mutex_; // one recognition at a time; guards history_
    std::vector<FaultScript::Request> history_;
};

} // namespace marlet::standins::whisper
