#pragma once

#include "diagnostics/SecretAssignments.hpp"

#include <string>
#include <string_view>

namespace marlet {

// The secrets of the report's log lines, each value replaced by "<token>" and its key kept, as the one
// reading of a secret finds them (SecretAssignments): lines oldest first, since a value, an object or
// a private key's block may go on into the lines after its key.
class FeedbackLogSecrets {
public:
    static constexpr std::u16string_view placeholder = u"<token>";

    // Whether a key, spelled as a line spells it, means a secret (SecretWords::ofKey).
    static bool isSecretKey(std::u16string_view key);

    std::u16string scrub(const std::u16string& line);

private:
    SecretAssignments reading_;
};

} // namespace marlet
