#include "onboarding/FirstRunVoiceModel.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

FirstRunVoiceModel& FirstRunVoiceModel::shared() {
    return platform::Platform::current().shared<FirstRunVoiceModel>();
}

// Least body: no first-run model is prepared yet.
VoiceModelPreparationPhase FirstRunVoiceModel::phase() const {
    return VoiceModelPreparationPhase::idle;
}

// Least body: nothing is under way.
double FirstRunVoiceModel::progress() const {
    return 0;
}

bool FirstRunVoiceModel::isPending() const {
    auto now = phase();
    return platform::Defaults::standard().boolValue(requestedKey).value_or(false) &&
           now != VoiceModelPreparationPhase::ready && now != VoiceModelPreparationPhase::failed;
}

} // namespace marlet
