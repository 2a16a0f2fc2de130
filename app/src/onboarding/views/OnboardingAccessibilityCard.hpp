#pragma once

#include "common/Localization.hpp"
#include "design/Water.hpp"
#include "onboarding/AccessibilityHandoff.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The Accessibility permission of the permissions step. Besides its badge, title, reason and button
// it walks the person through the hand-off: once the request went to macOS and is still not granted,
// it says to turn the app on in the window macOS opened, with a picture of that window's row as
// macOS draws it. The button always runs the caller's action; its title only says what comes.
struct OnboardingAccessibilityCard {
    static constexpr double buttonMinWidth = 98;
    static constexpr std::string_view buttonIdentifier = "onboarding-ax-button";
    static constexpr std::string_view handoffIdentifier = "onboarding-ax-handoff";

    bool granted = false;
    bool requested = false;
    std::optional<AccessibilityHandoff> handoff;
    Water w;
    std::function<void()> action;

    // "Allow" only while the system's own prompt is still to come; "Open Settings…" otherwise.
    static TableText buttonTitle(bool requested, std::optional<AccessibilityHandoff> handoff);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
