#pragma once

#include "standins/ai-gateway/src/GatewayScript.hpp"
#include "standins/program/LoopbackHttpServer.hpp"
#include "standins/program/RequestJournal.hpp"
#include "standins/program/StandInProgram.hpp"

#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

namespace marlet::standins::gateway {

// The stand-in AI gateway on 127.0.0.1 over TLS. POST <any prefix>/v1/operations/{quick-actions,
// quick-replies, meeting-notes} with a valid signed request is answered as the script says (read
// again for every request); one that breaks a rule gets 400 with the "validation_failed" error body;
// any other POST gets 404. Every POST goes to the journal first: {"method": ..., "path": ...,
// "headers": {name: value}, "body": ...}.
class AIGatewayServer final : public StandInServer {
public:
    struct Options {
        std::string certificateFile; // PEM
        std::string keyFile;         // PEM
        std::optional<std::string> scriptFile;
        std::optional<std::string> journalFile;
    };

    // An error when the certificate or key cannot be used.
    static std::expected<std::unique_ptr<AIGatewayServer>, std::string> make(Options options);
    ~AIGatewayServer() override;

    std::expected<int, std::string> bind(int port) override;
    // Serves until `stop`; held answers let go.
    void serve() override;
    void stop();

private:
    explicit AIGatewayServer(Options options);
    void answerOperation(const httplib::Request& request, httplib::Response& response);
    void record(const httplib::Request& request);

    Options options_;
    LoopbackHttpServer server_;
    RequestJournal journal_;
    std::mutex mutex_; // the count of valid requests
    std::size_t validRequests_ = 0;
};

} // namespace marlet::standins::gateway
