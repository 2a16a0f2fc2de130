/*
 * Answers feedback submissions and file uploads over TLS, and journals each request that reaches
 * its handler. `route` sorts requests by method and path; the two answering methods journal first
 * and then hand `answer` a function that would produce the server's own reply. `answer` asks the
 * script whether to run that function, to run it and hide its result, or to skip it. The ledger
 * holds the state of submissions, while this class keeps the script's text and the request counts
 * under its own mutex.
 */
#include "standins/feedback-server/src/FeedbackServer.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <openssl/sha.h>
#include <sstream>

namespace marlet::standins::feedback {
namespace {

using Json = nlohmann::json;

// Files are far smaller than this; a larger body is no upload of ours.
constexpr std::size_t largestRequest = 64 * 1024 * 1024;
constexpr std::string_view uploadsSegment = "/uploads";

// The headers as the client sent them, without those the HTTP library adds of its own.
Json sentHeaders(const httplib::Request& request) {
    // An object has one value per name, so of a header sent twice in the same spelling the later
    // value stays.
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers) {
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
            headers[name] = value;
        }
    }
    return headers;
}

// Two lower-case hexadecimal digits per byte, 64 characters in all, so the journal can identify a
// file without holding it.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

// A file that cannot be opened reads as empty text, which the script parser accepts as a script
// without entries.
std::string fileText(const std::optional<std::string>& path) {
    std::ifstream file(path.value_or(""), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The broken rule goes both to stderr and to the client, so a failed request can be explained from
// either side.
void refuse(httplib::Response& response, const std::string& rule) {
    std::fprintf(stderr, "feedback-standin: refused: %s\n", rule.c_str());
    response.status = 400;
    response.set_content(Json{{"error", rule}}.dump(), "application/json");
}

// The number of an upload path "<path>/uploads/<n>"; none for any other path.
std::optional<std::int64_t> uploadNumber(const std::string& requestPath, const std::string& endpointPath) {
    const std::string prefix = endpointPath + std::string(uploadsSegment) + "/";
    if (!requestPath.starts_with(prefix)) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const char* begin = requestPath.data() + prefix.size();
    const char* end = requestPath.data() + requestPath.size();
    const auto [stop, error] = std::from_chars(begin, end, number);
    // The whole rest of the path must be one positive number: "12" passes, while "12a", "0", "-3",
    // nothing at all and a value too large for 64 bits do not.
    if (begin == end || error != std::errc() || stop != end || number <= 0) {
        return std::nullopt;
    }
    return number;
}

} // namespace

// The paths are read from `options_` because `options` has already been moved from; `options_`
// must therefore be initialized before `server_`.
FeedbackServer::FeedbackServer(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::SSLServer>(
                                        options_.certificateFile.c_str(), options_.keyFile.c_str())) {}

FeedbackServer::~FeedbackServer() = default;

std::expected<std::unique_ptr<FeedbackServer>, std::string> FeedbackServer::make(Options options) {
    std::unique_ptr<FeedbackServer> server(new FeedbackServer(std::move(options)));
    // The constructor cannot return an error, so a bad certificate or key shows only here, before
    // any handler is set.
    if (!server->server_.http().is_valid()) {
        return std::unexpected("the certificate or its key cannot be used");
    }
    server->server_.http().set_payload_max_length(largestRequest);
    // The raw pointer stays valid when the unique_ptr is moved to the caller, as the object itself
    // does not move. The handlers belong to the server inside it, so they must not run after it is
    // destroyed.
    const auto handler = [raw = server.get()](const httplib::Request& request, httplib::Response& response) {
        raw->route(request, response);
    };
    // Every path is caught, so that requests to wrong addresses reach `route` and its journal too.
    server->server_.http().Post(".*", handler);
    server->server_.http().Get(".*", handler);
    return server;
}

std::expected<int, std::string> FeedbackServer::bind(int port) {
    return server_.bind(port);
}

void FeedbackServer::serve() {
    server_.serve();
}

void FeedbackServer::stop() {
    server_.stop();
}

// A submission needs the exact path and an upload a valid number below it, both by POST. A GET of
// either path ends in the 404 at the bottom.
void FeedbackServer::route(const httplib::Request& request, httplib::Response& response) {
    if (request.method == "POST" && request.path == options_.path) {
        answerSubmission(request, response);
        return;
    }
    if (auto number = request.method == "POST" ? uploadNumber(request.path, options_.path) : std::nullopt) {
        answerUpload(*number, request, response);
        return;
    }
    journal({{"route", "other"},
             {"method", request.method},
             {"path", request.path},
             {"headers", sentHeaders(request)}});
    response.status = 404;
    response.set_content("no such route\n", "text/plain");
}

// Journals before anything is checked, so a refused or scripted request leaves its line as well.
void FeedbackServer::answerSubmission(const httplib::Request& request, httplib::Response& response) {
    journal({{"route", "submit"},
             {"method", request.method},
             {"path", request.path},
             {"headers", sentHeaders(request)},
             {"body", request.body}});
    // Only passed on here, not run: `answer` decides whether the submission is checked and stored.
    // It captures by reference, which holds because `answer` calls it before returning.
    answer(FeedbackRoute::submit, response, [&]() -> std::expected<FeedbackLedger::Reply, std::string> {
        auto accepted = SubmissionRules::check(request.headers, request.body, options_.apikey);
        if (!accepted) {
            return std::unexpected(accepted.error());
        }
        // The upload address is on the origin the client reached.
        return ledger_.submit(*accepted, "https://" + request.get_header_value("Host") + options_.path +
                                             std::string(uploadsSegment));
    });
}

void FeedbackServer::answerUpload(std::int64_t number, const httplib::Request& request,
                                  httplib::Response& response) {
    // The size and digest stand in for the body, which may be large and need not be text.
    journal({{"route", "upload"},
             {"method", request.method},
             {"path", request.path},
             {"headers", sentHeaders(request)},
             {"size", request.body.size()},
             {"sha256", sha256Hex(request.body)}});
    answer(FeedbackRoute::upload, response, [&]() -> std::expected<FeedbackLedger::Reply, std::string> {
        auto requestID = SubmissionRules::requestID(request.headers, options_.apikey);
        if (!requestID) {
            return std::unexpected(requestID.error());
        }
        // Kept apart from an empty value, so the ledger can tell a header that was not sent.
        std::optional<std::string> length;
        if (request.has_header("Content-Length")) {
            length = request.get_header_value("Content-Length");
        }
        auto received = ledger_.receive(number, {request.get_header_value("X-Marlet-Upload"),
                                                 request.get_header_value("Content-Type"), length,
                                                 request.body.size(), *requestID});
        // Only an upload the ledger accepted is written. The file is named after the upload
        // number, so no text from the client becomes part of the path.
        if (received && options_.uploadsFolder) {
            std::filesystem::create_directories(*options_.uploadsFolder);
            (void)platform::OwnFile::write(
                std::filesystem::path(*options_.uploadsFolder) / std::to_string(number), request.body);
        }
        return received;
    });
}

// Takes the script's entry first, so a request uses up its turn even if its own answer is then
// refused.
void FeedbackServer::answer(FeedbackRoute route, httplib::Response& response, const OwnAnswer& own) {
    auto entry = nextEntry(route);
    if (!entry) {
        refuse(response, "script unusable: " + entry.error());
        return;
    }
    if (entry->answer) {
        // Run for what it stores; its reply is dropped, even a refusal, and the client sees just
        // the scripted one.
        if (entry->keep) {
            (void)own();
        }
        entry->answer->serve(server_, response);
        return;
    }
    const auto answer = own();
    if (!answer) {
        refuse(response, answer.error());
        return;
    }
    response.status = answer->status;
    response.set_content(answer->body.dump(), "application/json");
}

// Reads the script afresh and counts the request against it. Changed text starts all routes again
// at 1: after three submissions, a new script gives its first entry to the fourth. Writing the
// same text again changes nothing, and the counting goes on.
std::expected<FeedbackScript::Entry, std::string> FeedbackServer::nextEntry(FeedbackRoute route) {
    const std::string text = options_.scriptFile ? fileText(options_.scriptFile) : std::string();
    std::size_t ordinal = 0;
    {
        std::lock_guard lock(mutex_);
        if (text != scriptText_) {
            scriptText_ = text;
            counts_ = {};
        }
        // Incremented before use, as ordinals start at 1. Taken under the lock, so two requests at
        // once get different entries.
        ordinal = ++counts_[static_cast<std::size_t>(route)];
    }
    // Parsed outside the lock from this request's own copy of the text, so a script replaced
    // meanwhile cannot mix with it.
    auto script = FeedbackScript::parse(text);
    if (!script) {
        return std::unexpected(script.error());
    }
    return script->entryFor(route, ordinal);
}

// Appends one compact JSON object per line. Line breaks inside a body are escaped by the dump, so
// a line is always one request.
void FeedbackServer::journal(const Json& line) {
    if (!options_.journalFile) {
        return;
    }
    // Bytes that are not UTF-8 are shown replaced rather than lost with the line.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    // The same mutex guards the counts and is not recursive, so this must not be called while it
    // is held. It keeps lines from concurrent requests from mixing.
    std::lock_guard lock(mutex_);
    (void)platform::OwnFile::append(*options_.journalFile, text);
}

} // namespace marlet::standins::feedback
