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
        .handleDictationPress =
            [](bool command, const std::optional<ShortcutBinding>& key) {
                return PermissionsOnboarding::shared().handleDictationPress(command, key);
            },
        .handleEarlyPress = [] { return PermissionsOnboarding::shared().handleEarlyPress(); },
        .windowKeyAndActive = [] { return PermissionsOnboarding::shared().isKeyWindowActive(); },
        .practiceCapturing = [] { return OnboardingDictationTrial::shared().isCapturing(); },
        .stopPractice = [] { return OnboardingDictationTrial::shared().stop(); },
    };
}

LaunchArrival::Effects LaunchArrival::Effects::live() {
    return Effects{.onboardingPresenting = [] { return PermissionsOnboarding::shared().isPresenting(); },
                   .dropPresence = []() -> DropPresence& { return DropPresence::shared(); }};
}

QuickPanelOnboarding QuickPanelOnboarding::live() {
    return QuickPanelOnboarding{
        .needsResume = [] { return PermissionsOnboarding::shared().canResume(); },
        .resume = [] { PermissionsOnboarding::shared().resume(); },
        .firstRunPhase = [] { return FirstRunVoiceModel::shared().phase(); },
        .firstRunProgress = [] { return FirstRunVoiceModel::shared().progress(); },
    };
}

} // namespace marlet
