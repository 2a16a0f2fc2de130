/*
 * Collects the value ranges that `reading_` finds in a line, joins those that overlap or touch,
 * and replaces each joined range once.
 */
#include "feedback/FeedbackLogSecrets.hpp"

#include "diagnostics/SecretWords.hpp"

#include <algorithm>

namespace marlet {

bool FeedbackLogSecrets::isSecretKey(std::u16string_view key) {
    return SecretWords::ofKey(key).secret;
}

FeedbackLogSecrets::Scrubbed FeedbackLogSecrets::scrub(const std::u16string& line,
                                                       std::u16string_view replacement) {
    std::vector<platform::Utf16Range> values;
    for (const auto& assignment : reading_.read(line)) {
        values.push_back(assignment.value);
    }
    if (values.empty()) {
        return {line, {}};
    }
    std::ranges::sort(values, {}, &platform::Utf16Range::location);
    std::vector<platform::Utf16Range> merged;
    for (const auto& value : values) {
        // Sorted by start, a value can only meet the last merged one: {3, 4} and {7, 2} touch at 7
        // and become {3, 6}.
        if (!merged.empty() && value.location <= merged.back().end()) {
            merged.back().length = std::max(merged.back().end(), value.end()) - merged.back().location;
        } else {
            merged.push_back(value);
        }
    }
    // Braced initializers run left to right, so `merged` is read before it is moved.
    return {SecretAssignments::replaced(line, merged, replacement).text, std::move(merged)};
}

} // namespace marlet
