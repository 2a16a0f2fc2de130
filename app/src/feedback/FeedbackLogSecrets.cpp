#include "feedback/FeedbackLogSecrets.hpp"

#include "diagnostics/SecretWords.hpp"

#include <vector>

namespace marlet {

bool FeedbackLogSecrets::isSecretKey(std::u16string_view key) {
    return SecretWords::ofKey(key).secret;
}

std::u16string FeedbackLogSecrets::scrub(const std::u16string& line) {
    std::vector<platform::Utf16Range> values;
    for (const auto& assignment : reading_.read(line)) {
        values.push_back(assignment.value);
    }
    return values.empty() ? line : SecretAssignments::replaced(line, std::move(values), placeholder).text;
}

} // namespace marlet
