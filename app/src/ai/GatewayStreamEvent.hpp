#pragma once

#include "ai/AIErrors.hpp"
#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

struct GatewayUsage {
    std::int64_t inputTokens = 0, outputTokens = 0, totalTokens = 0, accountedTokens = 0;
    bool operator==(const GatewayUsage&) const = default;

    // Some only for an object whose four counts are all integers.
    static std::optional<GatewayUsage> parse(const platform::Json* value);
};

struct GatewayCompletion {
    platform::Json result; // the operation's result object
    std::optional<GatewayUsage> usage;
};

// One event of the gateway's stream, decoded by its name.
struct GatewayStreamEvent {
    enum class Kind { delta, completed, failed, started, cancelled, ignored, malformed };
    Kind kind = Kind::ignored;
    std::string delta;
    GatewayCompletion completion;
    GatewayError error;

    static GatewayStreamEvent decode(std::string_view name, std::string_view data);
};

} // namespace marlet
