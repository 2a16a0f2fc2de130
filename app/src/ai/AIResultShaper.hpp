#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Turns a model's final answer into the result object the gateway would have sent, or refuses it.
// No state, no logging.
namespace AIResultShaper {

enum class Failure { generationFailed, outputLimitExceeded };

std::string_view rawValue(Failure failure);

struct TitleSplit {
    std::optional<std::string> title;
    std::string body;
};

platform::Json outputSchema(std::string_view textKey);
std::expected<platform::Json, Failure> shape(std::string_view primary,
                                             const std::optional<std::string>& meetingKind,
                                             std::int64_t resultMaxBytes, std::string_view answer,
                                             std::string_view confirmationFallbackWarning);
TitleSplit splitTitle(std::string_view text);
bool isJSONBoolean(const platform::Json* value);
std::string languageTag(const platform::Json* value);

} // namespace AIResultShaper
} // namespace marlet
