#include "onboarding/FirstRunVoiceModel.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

FirstRunVoiceModel& FirstRunVoiceModel::shared() {
    return platform::Platform::current().shared<FirstRunVoiceModel>();
}

// Least body: no first-run model is prepared yet.
VoiceModelPreparationPhase FirstRunVoiceModel::phase() const {
    return VoiceModelPreparationPhase::idle;
}

} // namespace marlet
