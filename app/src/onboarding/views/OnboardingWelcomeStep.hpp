#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <optional>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The body of the welcome step: hold the dictation key and speak. The instruction beside the voice
// demo card, the keyboard with the dictation key lit (held down while the demo listens), and the key
// in force with the recorder that changes it, which cannot switch it off and refuses the voice-command
// and correction keys. What the recorder hands over goes to the controller unchanged; the step shows
// what the shortcut store then holds.
struct OnboardingWelcomeStep {
    OnboardingViewInputs in;

    // The keys another feature owns, with its name: the voice-command key, then the correction key.
    static std::vector<ShortcutConflict> conflicts(const std::optional<ShortcutBinding>& commandKey,
                                                   const std::optional<ShortcutBinding>& polishKey);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
