#pragma once

#include "standins/auth-server/src/AuthAccounts.hpp"
#include "standins/auth-server/src/AuthScript.hpp"
#include "standins/program/LoopbackHttpServer.hpp"
#include "standins/program/RequestJournal.hpp"
#include "standins/program/StandInProgram.hpp"

#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace marlet::standins::auth {

// The stand-in authentication service on 127.0.0.1 over TLS:
//   GET  /auth/v1/authorize                       route "authorize"
//   POST /auth/v1/token?grant_type=pkce           route "pkce"
//   POST /auth/v1/token?grant_type=refresh_token  route "refresh"
//   POST /auth/v1/logout                          route "logout"
//   POST /functions/v1/billing/delete-account     route "delete-account"
// Every route but authorize wants the publishable key as "apikey" (else 401). Each request is
// answered as the script says (read again for every request; a script changed in more than its
// "clock" counts each route's requests from the start again), else as the service would
// (`AuthAccounts`); anything else gets 404. Every request goes to the journal before it is answered:
//   {"route", "at" (the service's clock), "method", "target" (path and query as sent),
//    "headers": {name: value}, "body", "answer": {"status", "headers", "body"}} (a body over 64 KiB
//    is given as "bodyBytes"),
// and for a refresh whose own answer happened "refreshTokenUse" (`AuthAccounts::refresh`). An
// answer's delays are counted on the service's clock, read from the script as it waits, from the
// journal line's "at".
class AuthServer final : public StandInServer {
public:
    struct Options {
        std::string certificateFile; // PEM
        std::string keyFile;         // PEM
        std::string publishableKey;
        std::optional<std::string> scriptFile;
        std::optional<std::string> journalFile;
    };

    // An error when the certificate or key cannot be used.
    static std::expected<std::unique_ptr<AuthServer>, std::string> make(Options options);
    ~AuthServer() override;

    std::expected<int, std::string> bind(int port) override;
    // Serves until `stop`; held answers let go.
    void serve() override;
    void stop();

private:
    explicit AuthServer(Options options);
    void answer(const std::string& route, const httplib::Request& request, httplib::Response& response);
    std::string scriptText() const;
    // The service's clock as the script says now.
    double now() const;
    // The script and the request's place among its route's since the script last changed.
    std::expected<AuthScript, std::string> script(const std::string& route, std::size_t& ordinal);
    // The service's own answer to a request of `route` under `script`.
    nlohmann::json ownAnswer(const std::string& route, const httplib::Request& request,
                             const AuthScript& script);

    Options options_;
    LoopbackHttpServer server_;
    RequestJournal journal_;
    AuthAccounts accounts_;
    std::mutex mutex_; // the count of requests per route since the script last changed
    std::string countedScript_;
    std::map<std::string, std::size_t> requests_;
};

} // namespace marlet::standins::auth
