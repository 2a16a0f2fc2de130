#pragma once

#include "standins/feedback-server/src/FeedbackLedger.hpp"
#include "standins/feedback-server/src/FeedbackScript.hpp"
#include "standins/program/LoopbackHttpServer.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace marlet::standins::feedback {

// The stand-in feedback endpoint on 127.0.0.1 over TLS. POST <path> takes a submission and POST
// <path>/uploads/<n> the file of one: each keeps the endpoint's rules (a broken one gets 400 with
// {"error": rule}) and is answered as the script says, by default with the ledger's own answer. The
// journal gets one line per request before it is answered, {"route", "method", "path", "headers",
// "body"}, an upload's with "size" and "sha256" in place of its body; any other request is journalled
// as route "other" and gets 404. Uploaded files are kept as "<uploads>/<n>".
class FeedbackServer {
public:
    struct Options {
        std::string certificateFile; // PEM
        std::string keyFile;         // PEM
        std::string path;            // of the endpoint, beginning with "/"
        std::optional<std::string> apikey;
        std::optional<std::string> scriptFile;
        std::optional<std::string> journalFile;
        std::optional<std::string> uploadsFolder;
    };

    // An error when the certificate or key cannot be used.
    static std::expected<std::unique_ptr<FeedbackServer>, std::string> make(Options options);
    ~FeedbackServer();

    // Listens on `port` (0: one the system chooses); the port, or an error.
    std::expected<int, std::string> bind(int port);
    // Serves until `stop`; held answers let go.
    void serve();
    void stop();

private:
    explicit FeedbackServer(Options options);

    void route(const httplib::Request& request, httplib::Response& response);
    void answerSubmission(const httplib::Request& request, httplib::Response& response);
    void answerUpload(std::int64_t number, const httplib::Request& request, httplib::Response& response);
    // What the stand-in itself answers, or the rule the request broke.
    using OwnAnswer = std::function<std::expected<FeedbackLedger::Reply, std::string>()>;
    // The script's answer to the next request of `route`, else the own one.
    void answer(FeedbackRoute route, httplib::Response& response, const OwnAnswer& own);
    // The script's entry for the next request of `route`; the counts start again when it changes.
    std::expected<FeedbackScript::Entry, std::string> nextEntry(FeedbackRoute route);
    void journal(const nlohmann::json& line);

    Options options_;
    LoopbackHttpServer server_;
    FeedbackLedger ledger_;
    std::mutex mutex_; // the script's text and counts, the journal file
    std::string scriptText_;
    std::array<std::size_t, 2> counts_{};
};

} // namespace marlet::standins::feedback
