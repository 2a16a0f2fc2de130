#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "onboarding/OnboardingFinalePhase.hpp"
#include "onboarding/OnboardingStep.hpp"
#include "onboarding/OnboardingVoiceDemoTimeline.hpp"
#include "platform/ui/Published.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <optional>
#include <string>

namespace marlet {

// What the tour's views render. The tour's controller writes the fields as the tour advances; the
// views only read them. The shortcuts and the looks mirror the settings and are never written here
// but through their refreshes. Main thread.
class OnboardingState {
public:
    static constexpr double modelAttentionSeconds = 1.15;
    static constexpr double tapSilenceSeconds = 10;

    // The settings' fields read once; the shortcuts at their defaults until the first refresh.
    OnboardingState();
    OnboardingState(const OnboardingState&) = delete;
    OnboardingState& operator=(const OnboardingState&) = delete;

    platform::ui::Published<OnboardingStep> step{OnboardingStep::welcome};
    platform::ui::Published<bool> permissionsOnly{false};
    // A supported typing-fix layout is enabled, so the layout screen applies.
    platform::ui::Published<bool> layoutAvailable{false};
    platform::ui::Published<std::string> interfaceLanguage;
    platform::ui::Published<ShortcutBinding> dictationKey;
    platform::ui::Published<std::optional<ShortcutBinding>> commandKey; // none when off
    platform::ui::Published<std::optional<ShortcutBinding>> polishKey;  // none when off
    platform::ui::Published<AppOrbStyle> orbStyle{AppOrbStyle::light};
    platform::ui::Published<PresenceStyle> presence{PresenceStyle::drop};
    platform::ui::Published<OnboardingVoiceDemoPhase> voiceDemoPhase{OnboardingVoiceDemoPhase::idle};
    platform::ui::Published<std::string> voiceDemoText;
    // The pulse on the model's progress when the dictation key comes too early.
    platform::ui::Published<bool> modelAttention{false};
    // The streaming weights wait for the consent or were put off.
    platform::ui::Published<bool> modelDownloadDeferred{false};
    // The keyboard tap is installed and enabled, as the input tap last said.
    platform::ui::Published<bool> tapLive{false};
    // On the ready screen the tap was not live for ten seconds.
    platform::ui::Published<bool> tapSilent{false};
    platform::ui::Published<OnboardingFinalePhase> magicPhase{OnboardingFinalePhase::idle};
    platform::ui::Published<double> magicDissolveProgress{0}; // 0...1

    // The dictation, command and polish shortcuts as stored, in that order.
    void refreshShortcuts();
    // The shortcuts, then the layout screen's availability and the two looks.
    void refreshFromSettings();
    // Stores the key first: a refused one leaves the shortcuts as they were, one that takes over the
    // command or polish key shows there too.
    void setDictationKey(const ShortcutBinding& binding);
};

} // namespace marlet
