#include "standins/ai-gateway/src/AIGatewayServer.hpp"

#include "standins/ai-gateway/src/OperationRequest.hpp"
#include "standins/program/RequestHeaders.hpp"

#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace marlet::standins::gateway {
namespace {

constexpr const char* operationPattern = R"((.*)/v1/operations/(quick-actions|quick-replies|meeting-notes))";
constexpr std::size_t requestBodyLimit = 16 * 1024 * 1024;

void standInLog(const std::string& line) {
    std::fprintf(stderr, "ai-gateway-standin: %s\n", line.c_str());
}

} // namespace

AIGatewayServer::AIGatewayServer(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::SSLServer>(
                                        options_.certificateFile.c_str(), options_.keyFile.c_str())),
      journal_(options_.journalFile) {}

AIGatewayServer::~AIGatewayServer() = default;

std::expected<std::unique_ptr<AIGatewayServer>, std::string> AIGatewayServer::make(Options options) {
    std::unique_ptr<AIGatewayServer> server(new AIGatewayServer(std::move(options)));
    if (!server->server_.http().is_valid()) {
        return std::unexpected("the certificate or its key cannot be used");
    }
    server->server_.http().set_payload_max_length(requestBodyLimit);
    server->server_.http().Post(
        operationPattern, [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
            raw->answerOperation(request, response);
        });
    server->server_.http().Post(
        ".*", [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
            raw->record(request);
            response.status = 404;
            response.set_content("no such operation\n", "text/plain");
        });
    return server;
}

std::expected<int, std::string> AIGatewayServer::bind(int port) {
    return server_.bind(port);
}

void AIGatewayServer::serve() {
    server_.serve();
}

void AIGatewayServer::stop() {
    server_.stop();
}

void AIGatewayServer::answerOperation(const httplib::Request& request, httplib::Response& response) {
    record(request);
    if (auto fault = OperationRequest::fault(sentHeaders(request), request.body)) {
        standInLog("refused " + request.path + ": " + *fault);
        response.status = 400;
        response.set_content(R"({"error":{"code":"validation_failed"}})", "application/json");
        return;
    }
    std::size_t ordinal = 0;
    {
        std::lock_guard lock(mutex_);
        ordinal = ++validRequests_;
    }
    auto script = options_.scriptFile ? GatewayScript::read(*options_.scriptFile) : GatewayScript{};
    if (!script) {
        standInLog("script unusable: " + script.error());
        response.status = 500;
        response.set_content("script unusable: " + script.error() + "\n", "text/plain");
        return;
    }
    script->answerFor(ordinal).serve(server_, response);
}

void AIGatewayServer::record(const httplib::Request& request) {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : sentHeaders(request)) {
        headers[name] = value;
    }
    journal_.record(
        {{"method", request.method}, {"path", request.path}, {"headers", headers}, {"body", request.body}});
}

} // namespace marlet::standins::gateway
