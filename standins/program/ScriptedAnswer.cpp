/*
 * Turns one JSON script entry into a checked ScriptedAnswer and plays it onto an httplib response.
 * parse stops at the first bad field with a message, so a parsed answer has a status in range and
 * sorted offsets within its body, which pieces relies on. serve sets the status and headers
 * itself, then leaves the body to a chunked provider that httplib runs after serve has returned.
 * The waits of both go through the given server, which must outlive that provider.
 */
#include "standins/program/ScriptedAnswer.hpp"

#include "standins/program/LoopbackHttpServer.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace marlet::standins {
namespace {

using Json = nlohmann::json;

// Large enough for any answer a test asks for, small enough that a typo cannot fill the disk.
constexpr std::size_t fillerLimit = 256 * 1024 * 1024;

std::expected<ScriptedAnswer::End, std::string> endOf(const Json& value) {
    static const std::map<std::string, ScriptedAnswer::End> ends = {{"done", ScriptedAnswer::End::done},
                                                                    {"hang", ScriptedAnswer::End::hang},
                                                                    {"cut", ScriptedAnswer::End::cut}};
    // A value that is not a string takes the same path as an unknown word, so get never throws
    // here.
    const auto found = value.is_string() ? ends.find(value.get<std::string>()) : ends.end();
    if (found == ends.end()) {
        return std::unexpected("\"end\" is not one of done, hang, cut");
    }
    return found->second;
}

// With neither key the body is empty; a "body" that is not a string throws, and parse turns that
// into its error.
std::expected<std::string, std::string> bodyOf(const Json& entry) {
    if (!entry.contains("filler")) {
        return entry.value("body", std::string());
    }
    if (entry.contains("body")) {
        return std::unexpected("an answer has both \"body\" and \"filler\"");
    }
    const Json& filler = entry["filler"];
    // The type is tested first, so that get sees only a non-negative integer: -1, 10.0 and "10"
    // are all refused. 268435456 is the largest count that passes.
    if (!filler.is_number_unsigned() || filler.get<std::size_t>() > fillerLimit) {
        return std::unexpected("\"filler\" is not a byte count up to 256 MiB");
    }
    return std::string(filler.get<std::size_t>(), 'x');
}

// Tells an absent key (no value, no error) from a bad one. A key that is present but null is an
// error, and 0 is a valid delay.
std::expected<std::optional<double>, std::string> delaySecondsOf(const Json& entry, const char* key) {
    if (!entry.contains(key)) {
        return std::nullopt;
    }
    const Json& value = entry[key];
    if (!value.is_number() || value.get<double>() < 0) {
        return std::unexpected(std::string("\"") + key + "\" is not a number of seconds");
    }
    return value.get<double>();
}

} // namespace

// The steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
double ScriptedAnswer::realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives one piece more than there are offsets, so even an empty body has a last piece for the
// gates to hold. "abcdef" cut at 2, 2 and 6 gives "ab", "", "cdef" and "". Offsets must rise and
// stay within the body: substr throws when its start lies past the end.
std::vector<std::string> ScriptedAnswer::pieces() const {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at : splitAt) {
        pieces.push_back(body.substr(from, at - from));
        from = at;
    }
    pieces.push_back(body.substr(from));
    return pieces;
}

std::expected<ScriptedAnswer, std::string> ScriptedAnswer::parse(const Json& entry,
                                                                 const std::string& defaultContentType) {
    if (!entry.is_object()) {
        return std::unexpected("an answer is not an object");
    }
    try {
        ScriptedAnswer answer;
        answer.status = entry.value("status", 200);
        if (answer.status < 100 || answer.status > 599) {
            return std::unexpected("\"status\" is not an HTTP status");
        }
        answer.contentType =
            entry.value("contentType", answer.status == 200 ? defaultContentType : "application/json");
        answer.headers = entry.value("headers", std::map<std::string, std::string>{});
        auto body = bodyOf(entry);
        if (!body) {
            return std::unexpected(body.error());
        }
        answer.body = std::move(*body);
        answer.splitAt = entry.value("splitAt", std::vector<std::size_t>{});
        // Equal offsets pass, and so does one equal to the body's size. The latter makes the last
        // piece empty, so that a gate on it holds back just the answer's end after the whole body
        // has gone.
        if (!std::ranges::is_sorted(answer.splitAt) ||
            std::ranges::any_of(answer.splitAt, [&](std::size_t at) { return at > answer.body.size(); })) {
            return std::unexpected("\"splitAt\" is not a rising list of offsets within the body");
        }
        if (entry.contains("lastPieceAfter")) {
            if (!entry["lastPieceAfter"].is_string()) {
                return std::unexpected("\"lastPieceAfter\" is not a path");
            }
            answer.lastPieceAfter = entry["lastPieceAfter"].get<std::string>();
        }
        // Each key is paired with the field it fills, so both delays share one check and one error
        // path.
        for (auto [key, seconds] :
             {std::pair{"delay", &answer.delay}, {"lastPieceDelay", &answer.lastPieceDelay}}) {
            auto parsed = delaySecondsOf(entry, key);
            if (!parsed) {
                return std::unexpected(parsed.error());
            }
            *seconds = *parsed;
        }
        if (entry.contains("end")) {
            auto end = endOf(entry["end"]);
            if (!end) {
                return std::unexpected(end.error());
            }
            answer.end = *end;
        }
        return answer;
    } catch (const Json::exception& error) {
        // value and get throw on a wrong type, such as a "status" given as text; the caller still
        // gets an error rather than an exception.
        return std::unexpected(std::string("an answer holds a value of the wrong type: ") + error.what());
    }
}

void ScriptedAnswer::serve(LoopbackHttpServer& server, httplib::Response& response, const Clock& now,
                           std::optional<double> beganAt) const {
    // Both delays count from this one moment, not from each other: with a delay of 6 and a
    // lastPieceDelay of 9, the last piece may go 3 seconds after the answer starts.
    const double began = beganAt.value_or(now());
    if (delay) {
        // The client's going is not seen before anything is written: the wait ends with the delay.
        (void)server.holdUntil([&] { return now() >= began + *delay; }, [] { return true; });
    }
    response.status = status;
    for (const auto& [name, value] : headers) {
        response.set_header(name, value);
    }
    if (body.empty() && !lastPieceAfter && !lastPieceDelay && end == End::done) {
        // Whole at once, and with no body at all where the status has none (a 204 of a logout).
        if (status != 204 && status != 304) {
            response.set_content("", contentType);
        }
        return;
    }
    // The provider owns copies of the pieces, gate path and clock, because it runs later and this
    // answer may be gone by then. Only the server is held by reference.
    response.set_chunked_content_provider(
        contentType, [&server, pieces = pieces(), end = end, gate = lastPieceAfter,
                      lastAt = lastPieceDelay ? std::optional(began + *lastPieceDelay) : std::nullopt,
                      now](std::size_t, httplib::DataSink& sink) {
            const auto lastMayGo = [&] {
                return (!gate || std::filesystem::exists(*gate)) && (!lastAt || now() >= *lastAt);
            };
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const auto& piece = pieces[i];
                // Just the last piece waits. A body without offsets is a single piece and so waits
                // whole. When the hold fails, the answer is given up without its proper end.
                if (i + 1 == pieces.size() && !server.holdUntil(lastMayGo, sink.is_writable)) {
                    return false;
                }
                // A chunk of length zero marks the end of a chunked body in HTTP, so empty pieces
                // are passed over.
                if (!piece.empty() && !sink.write(piece.data(), piece.size())) {
                    return false;
                }
            }
            switch (end) {
            case End::done:
                // done sends the closing chunk. The other endings return false without it, so the
                // client can tell that the body is incomplete.
                sink.done();
                return true;
            case End::cut:
                return false;
            case End::hang:
                server.hold(sink.is_writable);
                return false;
            }
            return false;
        });
}

} // namespace marlet::standins
