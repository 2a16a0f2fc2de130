/*
 * Reads milestone Booleans from the defaults; one reader folds a missing value into false, the
 * other keeps it apart as none.
 */
#include "common/OnboardingMilestones.hpp"

namespace marlet::OnboardingMilestones {

bool isSet(const platform::Defaults& defaults, std::string_view key) {
    return defaults.boolValue(key).value_or(false);
}

std::optional<bool> storedDownloadChoice(const platform::Defaults& defaults) {
    return defaults.boolValue(downloadChoiceKey);
}

} // namespace marlet::OnboardingMilestones
