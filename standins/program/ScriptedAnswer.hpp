#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Response;
} // namespace httplib

namespace marlet::standins {

class LoopbackHttpServer;

// How a stand-in answers one request, as a test's script gives it.
struct ScriptedAnswer {
    enum class End {
        done, // the answer ends properly
        hang, // nothing more comes until the client goes
        cut,  // the connection drops before the answer's end
    };

    int status = 200;
    std::string contentType;
    std::map<std::string, std::string> headers;
    // Written in pieces, cut at these byte offsets (inside a UTF-8 character, between CR and LF).
    std::string body;
    std::vector<std::size_t> splitAt;
    // The last piece waits until this file exists, so that a test sees the answer so far first.
    std::optional<std::string> lastPieceAfter;
    // Seconds of the stand-in's clock from when the answer begins: nothing of it goes before `delay`,
    // its last piece not before `lastPieceDelay`.
    std::optional<double> delay;
    std::optional<double> lastPieceDelay;
    End end = End::done;

    // The body's pieces in the order they are written.
    std::vector<std::string> pieces() const;

    // One script entry:
    //
    //   {"status": 502, "contentType": "text/html", "headers": {"Location": "/x"},
    //    "body": "..." | "filler": 2097152, "splitAt": [12, 40], "lastPieceAfter": "/path/of/a/file",
    //    "delay": 6, "lastPieceDelay": 9, "end": "done" | "hang" | "cut"}
    //
    // "filler" is a body of that many bytes of "x". A missing content type is `defaultContentType`
    // for a 200 and "application/json" otherwise.
    static std::expected<ScriptedAnswer, std::string> parse(const nlohmann::json& entry,
                                                            const std::string& defaultContentType);

    // The stand-in's clock, in seconds.
    using Clock = std::function<double()>;
    static double realSeconds();

    // Writes the answer into `response`, its pieces, gate and end kept by `server`, its delays
    // counted on `now` from `began` (by default, from this call; a delay of the whole answer holds
    // the call); an empty answer that ends properly and waits for nothing goes whole.
    void serve(LoopbackHttpServer& server, httplib::Response& response, const Clock& now = realSeconds,
               std::optional<double> began = std::nullopt) const;
};

} // namespace marlet::standins
