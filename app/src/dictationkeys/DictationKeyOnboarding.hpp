#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <functional>
#include <optional>

namespace marlet {

// What the dictation keys ask of the first-run tour above them: whether it takes a press for itself,
// whether its voice model holds a press back, whether its window has the keys, and its practice
// capture, which the key's release ends before anything else. The shell wires the live answers
// (shell/OnboardingHooks.cpp). Main thread.
struct DictationKeyOnboarding {
    // With the binding pressed, none when the press carries none.
    std::function<bool(bool isCommand, const std::optional<ShortcutBinding>& key)> handleDictationPress;
    // The voice model is not ready for a press; logs why when it holds the press back.
    std::function<bool()> handleEarlyPress;
    // The tour's window is visible and key in the active app.
    std::function<bool()> windowKeyAndActive;
    std::function<bool()> practiceCapturing;
    // Ends a running practice capture; true when one ran.
    std::function<bool()> stopPractice;

    static DictationKeyOnboarding live();
};

// The answers the keys use: the live ones until a test puts its own in their place.
DictationKeyOnboarding& dictationKeyOnboarding();

} // namespace marlet
