#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace marlet::standins::gateway {

// How the stand-in answers one valid operation request.
struct GatewayAnswer {
    enum class End {
        done, // the answer ends properly
        hang, // nothing more comes until the client goes
        cut,  // the connection drops before the answer's end
    };

    int status = 200;
    std::string contentType = "text/event-stream";
    std::map<std::string, std::string> headers;
    // Written in pieces, cut at these byte offsets (inside a UTF-8 character, between CR and LF).
    std::string body;
    std::vector<std::size_t> splitAt;
    // The last piece waits until this file exists, so that a test sees the answer so far first.
    std::optional<std::string> lastPieceAfter;
    End end = End::done;

    // The body's pieces in the order they are written.
    std::vector<std::string> pieces() const;
    // "operation.started", two text pieces, then "operation.completed" with their text and usage.
    static GatewayAnswer success();
};

// The JSON script the stand-in reads again for every operation request:
//
//   {"answers": [{"status": 502, "contentType": "text/html", "headers": {"Location": "/x"},
//                 "body": "...", "splitAt": [12, 40], "lastPieceAfter": "/path/of/a/file",
//                 "end": "done" | "hang" | "cut"}, ...]}
//
// The Nth valid request gets the Nth answer, and the last answer once they run out; a missing file or
// no answers gives `GatewayAnswer::success`. A status other than 200 defaults to "application/json".
class GatewayScript {
public:
    static std::expected<GatewayScript, std::string> parse(const std::string& json);
    // The script in `path`; none there is the empty script.
    static std::expected<GatewayScript, std::string> read(const std::string& path);

    // The answer to the `ordinal`th valid request, counted from 1.
    GatewayAnswer answerFor(std::size_t ordinal) const;

private:
    std::vector<GatewayAnswer> answers_;
};

} // namespace marlet::standins::gateway
