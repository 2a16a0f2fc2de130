#pragma once

#include "audio/Recorder.hpp"
#include "dictation/DictationPipeline.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/PermissionsStatus.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
class ManualClock;
}

namespace marlet::tools {

// The first-run tour's objects for one scene, over services of the tool's own: the first-run model's
// installer and readiness answer as the scene says, and the practice records on the stand-in
// microphone with the tool's pipeline, on the tool's manual clock. Kept until the tool's platform
// goes; a tour made later lets the practice of the one before go, so that its own can record.
class SceneTour {
public:
    static std::shared_ptr<SceneTour> make(const std::shared_ptr<platform::ManualClock>& clock);
    ~SceneTour();
    SceneTour(const SceneTour&) = delete;
    SceneTour& operator=(const SceneTour&) = delete;

    OnboardingState state;
    PermissionsStatus permissions;

    OnboardingViewInputs inputs(bool motionEnabled = true);

    // The streaming weights under way, `received` of their bytes in.
    void downloading(std::int64_t received);
    void ready();
    void fail(const InterfaceText& why);
    // The practice listening; then, with `transcript`, recognised to it or, with none, failed.
    void listen();
    void practise(std::optional<std::string> transcript);

private:
    explicit SceneTour(std::shared_ptr<platform::ManualClock> clock);
    FirstRunVoiceModel::Effects modelEffects();
    OnboardingDictationTrial::Effects trialEffects();
    void endPractice();

    std::shared_ptr<platform::ManualClock> clock_;
    Downloader::Progress installProgress_;
    std::vector<std::function<void(bool)>> polls_;
    std::shared_ptr<FirstRunVoiceModel> model_;
    std::shared_ptr<Recorder> recorder_;
    std::vector<DictationPipeline::Request> requests_;
    std::shared_ptr<OnboardingDictationTrial> trial_;
};

} // namespace marlet::tools
