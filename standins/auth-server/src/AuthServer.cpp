/*
 * Answers every GET and POST through one handler, which names the route, reads the script file
 * afresh and counts the request. It then chooses between an error, the scripted answer and the
 * service's own, writes the journal line and only then serves the answer. The script's flags act
 * on the accounts before the answer is made, so that same request already meets their effect. The
 * mutex guards the per-route counts and the script text they belong to, not the reading of the
 * file.
 */
#include "standins/auth-server/src/AuthServer.hpp"

#include "standins/program/RequestHeaders.hpp"

#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <iterator>

namespace marlet::standins::auth {
namespace {

using Json = nlohmann::json;

constexpr std::size_t requestBodyLimit = 1024 * 1024;
constexpr std::size_t journalledBodyLimit = 64 * 1024;

void standInLog(const std::string& line) {
    std::fprintf(stderr, "auth-standin: %s\n", line.c_str());
}

// The route of a request: the token endpoint's by its grant type, the others by their path.
std::string routeOf(const httplib::Request& request) {
    if (request.method == "GET" && request.path == "/auth/v1/authorize") {
        return "authorize";
    }
    if (request.method != "POST") {
        return "";
    }
    if (request.path == "/auth/v1/token") {
        // The grant type must be given exactly once; a missing, repeated or unknown one yields no
        // route, and so a 404.
        const std::string grant = request.get_param_value("grant_type");
        return request.get_param_value_count("grant_type") != 1 ? ""
               : grant == "pkce"                                ? "pkce"
               : grant == "refresh_token"                       ? "refresh"
                                                                : "";
    }
    if (request.path == "/auth/v1/logout") {
        return "logout";
    }
    if (request.path == "/functions/v1/billing/delete-account") {
        return "delete-account";
    }
    return "";
}

// A body of exactly 65536 bytes is still given whole; one byte more and its size stands in for it.
Json journalledBody(const std::string& body) {
    return body.size() > journalledBodyLimit ? Json{{"bodyBytes", body.size()}} : Json{{"body", body}};
}

// What of a script decides which entry a request gets: all but the service's clock, which a test
// moves on in step with its own while the entries go on being used.
std::string countedPart(const std::string& text) {
    // Parsing without exceptions gives a discarded value for broken text, which is not an object,
    // so broken or empty text counts as it stands.
    Json script = Json::parse(text, nullptr, false);
    if (!script.is_object()) {
        return text;
    }
    script.erase("clock");
    // Dumping the parsed object evens out white space and key order, so reformatting a valid
    // script does not restart the counts.
    return script.dump();
}

Json journalLine(const std::string& route, const httplib::Request& request, const ScriptedAnswer& answer,
                 const Json& refreshTokenUse, double at) {
    Json headers = Json::object();
    for (const auto& [name, value] : sentHeaders(request)) {
        headers[name] = value;
    }
    Json given = {{"status", answer.status}, {"headers", Json(answer.headers)}};
    // Adds either "body" or "bodyBytes" beside the status and headers; the request's own body goes
    // in the same way at the top level of the line.
    given.update(journalledBody(answer.body));
    Json line = {{"route", route},           {"at", at},           {"method", request.method},
                 {"target", request.target}, {"headers", headers}, {"answer", given}};
    line.update(journalledBody(request.body));
    if (!refreshTokenUse.is_null()) {
        line["refreshTokenUse"] = refreshTokenUse;
    }
    return line;
}

ScriptedAnswer plainAnswer(int status, const std::string& body) {
    ScriptedAnswer answer;
    answer.status = status;
    answer.contentType = "application/json";
    answer.body = body;
    return answer;
}

} // namespace

// The certificate and key paths are read from options_, not from the parameter, which has been
// moved from by then. This relies on options_ being declared ahead of server_ and journal_.
AuthServer::AuthServer(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::SSLServer>(
                                        options_.certificateFile.c_str(), options_.keyFile.c_str())),
      journal_(options_.journalFile) {}

AuthServer::~AuthServer() = default;

std::expected<std::unique_ptr<AuthServer>, std::string> AuthServer::make(Options options) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<AuthServer> server(new AuthServer(std::move(options)));
    auto& http = server->server_.http();
    if (!http.is_valid()) {
        return std::unexpected("the certificate or its key cannot be used");
    }
    http.set_payload_max_length(requestBodyLimit);
    // The handler keeps a plain pointer to the server. It stays good because the object lives on
    // the heap at a fixed address and owns the HTTP server that holds the handler.
    const auto handler = [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
        raw->answer(routeOf(request), request, response);
    };
    // The pattern takes every path, so unknown ones also reach answer() and get a journal line
    // with their 404.
    http.Get(".*", handler);
    http.Post(".*", handler);
    return server;
}

std::expected<int, std::string> AuthServer::bind(int port) {
    return server_.bind(port);
}

void AuthServer::serve() {
    server_.serve();
}

void AuthServer::stop() {
    server_.stop();
}

// A script file that cannot be opened reads as empty text, just as if no script had been given.
std::string AuthServer::scriptText() const {
    std::string text;
    if (options_.scriptFile) {
        std::ifstream file(*options_.scriptFile, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return text;
}

double AuthServer::now() const {
    const auto text = scriptText();
    // Empty text gives a default script, and with it the real clock; a script that does not parse
    // falls back to the real clock too.
    const auto script = text.empty() ? std::expected<AuthScript, std::string>() : AuthScript::parse(text);
    return script ? script->now() : ScriptedAnswer::realSeconds();
}

std::expected<AuthScript, std::string> AuthServer::script(const std::string& route, std::size_t& ordinal) {
    const std::string text = scriptText();
    {
        // Comparing, clearing and counting happen under one lock, so concurrent requests of a
        // route get different ordinals while the script stands.
        std::lock_guard lock(mutex_);
        // Moving "clock" from 12 to 13 leaves the counted part equal and the counts running;
        // adding an entry changes it and starts every route from 1 again.
        if (auto counted = countedPart(text); counted != countedScript_) {
            countedScript_ = std::move(counted);
            requests_.clear();
        }
        // Counting comes before the script is parsed and the key is checked, so a request refused
        // with 401 still uses up its place, and the entry at that place is skipped.
        ordinal = route.empty() ? 0 : ++requests_[route];
    }
    return text.empty() ? AuthScript{} : AuthScript::parse(text);
}

void AuthServer::answer(const std::string& route, const httplib::Request& request,
                        httplib::Response& response) {
    std::size_t ordinal = 0;
    const auto script = this->script(route, ordinal);
    std::expected<ScriptedAnswer, std::string> answer;
    Json refreshTokenUse; // what the service's own answer made of a refresh token
    if (!script) {
        standInLog("script unusable: " + script.error());
        answer = plainAnswer(500, R"({"error":"script unusable"})");
    } else if (route.empty()) {
        answer = plainAnswer(404, R"({"error":"not_found"})");
    } else if (route != "authorize" && headerValue(sentHeaders(request), "apikey").empty()) {
        answer = plainAnswer(401, R"({"message":"No API key found in request"})");
    } else if (route != "authorize" &&
               headerValue(sentHeaders(request), "apikey") != options_.publishableKey) {
        answer = plainAnswer(401, R"({"message":"Invalid API key"})");
    } else {
        // The flags apply even when a scripted entry then replaces the route's own answer.
        if (script->revokesAllSessions()) {
            accounts_.revokeAllSessions();
        }
        if (script->expiresAllAccessTokens()) {
            accounts_.expireAllAccessTokens();
        }
        answer = script->answerFor(route, ordinal, [&] {
            Json own = ownAnswer(route, request, *script);
            // Noted here because an entry with "afterOwn" drops the own answer, while the journal
            // still has to tell what became of the token. It stays null, and out of the journal,
            // when the own answer did not happen.
            refreshTokenUse = own.value("refreshTokenUse", Json());
            return own;
        });
        if (!answer) {
            standInLog("script unusable: " + answer.error());
            answer = plainAnswer(500, R"({"error":"script unusable"})");
        }
    }
    // Its delays count from the moment the journal gives it, which a test may read and move the
    // service's clock past before the answer begins.
    const double at = script ? script->now() : now();
    journal_.record(journalLine(route, request, *answer, refreshTokenUse, at));
    // The clock is passed as a function, not a value, so that a wait sees the script's clock move.
    answer->serve(
        server_, response, [this] { return now(); }, at);
}

Json AuthServer::ownAnswer(const std::string& route, const httplib::Request& request,
                           const AuthScript& script) {
    const auto headers = sentHeaders(request);
    const Json& user = script.user();
    const Json& lifetime = script.lifetime();
    if (route == "authorize") {
        return accounts_.authorize({request.params.begin(), request.params.end()});
    }
    if (route == "pkce") {
        return accounts_.exchangeCode(request.body, user, lifetime);
    }
    if (route == "refresh") {
        return accounts_.refresh(request.body, lifetime, script.now());
    }
    if (route == "logout") {
        return accounts_.logout(headerValue(headers, "Authorization"));
    }
    // Only "delete-account" is left at this point, since answer() turns away an empty route before
    // calling here. A new route needs its own branch above, or it would delete the account.
    return accounts_.deleteAccount(headerValue(headers, "Authorization"), headerValue(headers, "x-region"),
                                   request.body);
}

} // namespace marlet::standins::auth
