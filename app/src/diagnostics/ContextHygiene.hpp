#pragma once

#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Takes secrets and payment-card numbers out of text before it goes to an AI service: each value
// found becomes the placeholder. Secrets are the published forms of services' keys and tokens, and
// every secret the one reading of a secret finds (SecretAssignments), taken with its key: the reading
// the feedback report's sanitizer uses. Stateless besides its compiled patterns; logs and stores
// nothing.
namespace ContextHygiene {

inline constexpr std::string_view placeholder = "[скрыто]";

struct Redacted {
    std::string text;
    std::size_t count = 0;
};

struct RedactedKeepingValues {
    std::string text;
    // The whole matches taken out: the secrets pattern by pattern in text order, then the secrets by
    // their keys in text order, then the card numbers from the last in the text to the first.
    std::vector<std::string> values;
};

struct RedactedPayload {
    platform::Json payload;
    std::size_t count = 0;
};

Redacted redactText(std::string_view text);
RedactedKeepingValues redactTextKeepingValues(std::string_view text);
// A copy whose texts are cleaned at every depth (in lists and nested dictionaries); keys, numbers,
// booleans and nulls stay as they are.
RedactedPayload redactPayload(const platform::Json& payload);
// The answer with the one value taken out put back at every placeholder, or none when that could go
// wrong: different values, a value holding the placeholder, or placeholder counts that do not fit.
std::optional<std::string> restoreValues(std::string_view answer, std::string_view redactedInput,
                                         const std::vector<std::string>& values);

} // namespace ContextHygiene
} // namespace marlet
