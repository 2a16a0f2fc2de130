#pragma once

#include "common/Localization.hpp"
#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {
class DispatchQueue;
}

namespace marlet {

// Takes secrets out of text before it goes to an AI service: each secret the one reading of a secret
// finds (SecretAssignments: keys and their values, credentials, services' published keys, card numbers,
// made runs, one-time codes) becomes the placeholder with its key, the reading the feedback report's
// sanitizer uses, so both mask the same spans. Stateless; logs and stores nothing. A text is read on
// `queue()` or another queue, never on the main thread.
namespace ContextHygiene {

// The mark each value taken out leaves, in the interface language's own word ("[скрыто]" in Russian):
// the model reads it in the text it is sent, and the person in the answer and the result window's
// warning.
inline constexpr TableText placeholderText{"contextHygiene.placeholder", "[скрыто]"};
// The mark in the interface language in force (the tables' own word where no platform runs): a text is
// masked, and its values put back, with the mark of the moment.
std::string placeholder();

// The serial queue the app's texts bound for an AI service are read on.
platform::DispatchQueue& queue();

struct Redacted {
    std::string text;
    std::size_t count = 0;
};

struct RedactedKeepingValues {
    std::string text;
    // The whole matches taken out, in text order.
    std::vector<std::string> values;
};

// A request's body with every text in it read and cleaned at every depth (in lists and nested
// dictionaries; keys, numbers, booleans and nulls stay as they are), and how many secrets it hid: what
// the routes to the AI services send, which only `redactPayload` makes.
class RedactedPayload {
public:
    const platform::Json& payload() const { return payload_; }
    std::size_t count() const { return count_; }

private:
    RedactedPayload(platform::Json payload, std::size_t count)
        : payload_(std::move(payload)), count_(count) {}
    friend RedactedPayload redactPayload(const platform::Json& payload,
                                         const std::vector<std::string>& readBefore);

    platform::Json payload_;
    std::size_t count_ = 0;
};

Redacted redactText(std::string_view text);
RedactedKeepingValues redactTextKeepingValues(std::string_view text);
// `readBefore`: the JSON pointers of texts a reading took their secrets out of already ("/context/text"),
// which go as they are.
RedactedPayload redactPayload(const platform::Json& payload, const std::vector<std::string>& readBefore = {});
// The answer with the one value taken out put back at every placeholder, or none when that could go
// wrong: different values, a value holding the placeholder, or placeholder counts that do not fit.
std::optional<std::string> restoreValues(std::string_view answer, std::string_view redactedInput,
                                         const std::vector<std::string>& values);

} // namespace ContextHygiene
} // namespace marlet
