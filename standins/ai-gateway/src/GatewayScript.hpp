#pragma once

#include "standins/program/ScriptedAnswer.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace marlet::standins::gateway {

// "operation.started", two text pieces, then "operation.completed" with their text and usage.
ScriptedAnswer gatewaySuccess();

// The JSON script the stand-in reads again for every operation request:
//
//   {"answers": [<a scripted answer>, ...]}
//
// The Nth valid request gets the Nth answer, and the last answer once they run out; a missing file or
// no answers gives `gatewaySuccess`. A 200 defaults to "text/event-stream".
class GatewayScript {
public:
    static std::expected<GatewayScript, std::string> parse(const std::string& json);
    // The script in `path`; none there is the empty script.
    static std::expected<GatewayScript, std::string> read(const std::string& path);

    // The answer to the `ordinal`th valid request, counted from 1.
    ScriptedAnswer answerFor(std::size_t ordinal) const;

private:
    std::vector<ScriptedAnswer> answers_;
};

} // namespace marlet::standins::gateway
