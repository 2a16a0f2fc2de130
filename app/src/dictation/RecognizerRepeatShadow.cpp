#include "dictation/RecognizerRepeatShadow.hpp"

namespace marlet::RecognizerRepeatShadow {

std::optional<std::vector<Step>> parseSteps(const platform::Json* steps) {
    if (!steps || !steps->is_array() || steps->empty()) {
        return std::nullopt;
    }
    std::vector<Step> parsed;
    for (const auto& pair : *steps) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer() || pair[0].get<std::int64_t>() < 0 ||
            pair[1].get<std::int64_t>() < 0) {
            return std::nullopt;
        }
        parsed.push_back(Step{pair[0].get<std::int64_t>(), pair[1].get<std::int64_t>()});
    }
    return parsed;
}

// Least body: the repeat analysis and its log lines are not built yet, so nothing is scheduled.
void schedule(const std::string&, const std::optional<std::vector<Step>>&,
              const std::optional<std::string>&) {}

} // namespace marlet::RecognizerRepeatShadow
