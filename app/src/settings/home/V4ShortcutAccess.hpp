#pragma once

#include "platform/desktop/Permissions.hpp"

#include <functional>

namespace marlet {

// Whether the permissions a shortcut or a feature works with are granted, and the one step that moves
// the person forward when one is missing: the microphone first, then Accessibility, whose system
// prompt is shown at most once (later attempts open System Settings). Main thread.
namespace V4ShortcutAccess {

enum class Action {
    ready,
    requestMicrophone,
    microphoneSettings,
    requestAccessibility,
    accessibilitySettings
};

// A granted microphone leads this long after the system's answer into the Accessibility step.
inline constexpr double accessibilityFollowUpDelay = 0.3;

struct Effects {
    // The keyboard event taps come down before any Accessibility prompt or pane.
    std::function<void()> removeEventTaps;
    static Effects live();
};

// `asked`: the Accessibility prompt was shown before.
Action action(bool needsMicrophone, platform::Permissions::MicrophoneStatus microphone, bool trusted,
              bool asked);

// Takes the step the current permissions call for; true only when nothing is missing. On the demo
// stand it answers true at once and asks nothing. Never waits for the person.
bool ensure(bool needsMicrophone, const Effects& effects = Effects::live());

} // namespace V4ShortcutAccess
} // namespace marlet
