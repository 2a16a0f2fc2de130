#include "onboarding/OnboardingContract.hpp"

namespace marlet::OnboardingContract {

bool isFirstRunPending(const platform::Defaults& defaults) {
    if (!defaults.object(completedKey)) {
        return true;
    }
    return !defaults.boolValue(shownKey).value_or(false) && !defaults.boolValue(startedKey).value_or(false);
}

} // namespace marlet::OnboardingContract
