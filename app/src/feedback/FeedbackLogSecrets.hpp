#pragma once

#include "diagnostics/SecretAssignments.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The secrets of the report's log lines, each value replaced and its key kept, as the one reading of a
// secret finds them (SecretAssignments), the reading the AI services' texts go through: lines oldest
// first, since a value, an object or a private key's block may go on into the lines after its key.
class FeedbackLogSecrets {
public:
    static constexpr std::u16string_view placeholder = u"<token>";

    // Whether a key, spelled as a line spells it, means a secret (SecretWords::ofKey).
    static bool isSecretKey(std::u16string_view key);

    struct Scrubbed {
        std::u16string text;
        std::vector<platform::Utf16Range> values; // in the line, in text order, those that touch as one
    };
    Scrubbed scrub(const std::u16string& line, std::u16string_view replacement = placeholder);

private:
    SecretAssignments reading_;
};

} // namespace marlet
