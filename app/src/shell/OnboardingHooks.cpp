// What the areas below the first-run tour ask of it. The tour sits above the dictation keys, the
// presence and the quick panel, so their answers are wired here at the top.
#include "dictationkeys/DictationKeyOnboarding.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LaunchArrival.hpp"
#include "quick/QuickPanelOnboarding.hpp"

namespace marlet {

DictationKeyOnboarding DictationKeyOnboarding::live() {
    return DictationKeyOnboarding{
        .takesPress = PermissionsOnboarding::takesDictationPress,
        .voiceModelNotReady = PermissionsOnboarding::voiceModelNotReady,
        .windowKeyAndActive = PermissionsOnboarding::isKeyWindowActive,
        .practiceCapturing = [] { return OnboardingDictationTrial::shared().isCapturing(); },
        .stopPractice = [] { return OnboardingDictationTrial::shared().stop(); },
    };
}

LaunchArrival::Effects LaunchArrival::Effects::live() {
    return Effects{.onboardingPresenting = PermissionsOnboarding::isPresenting,
                   .dropPresence = []() -> DropPresence& { return DropPresence::shared(); }};
}

QuickPanelOnboarding QuickPanelOnboarding::live() {
    return QuickPanelOnboarding{
        .needsResume = PermissionsOnboarding::needsResume,
        .resume = PermissionsOnboarding::resume,
        .firstRunPhase = [] { return FirstRunVoiceModel::shared().phase(); },
        .firstRunProgress = [] { return FirstRunVoiceModel::shared().progress(); },
    };
}

} // namespace marlet
