#pragma once

#include "common/Localization.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The body of the permissions step, in full runs and permissions-only runs alike: the heading and
// the privacy notes in a fixed column, beside a card of the microphone and the Accessibility
// permissions as the permission status reads them. Each card's button hands over to the
// controller's request; moving on is the footer's.
struct OnboardingPermissionsStep {
    static constexpr double cardBlockWidth = 530;
    static constexpr std::string_view headingIdentifier = "onboarding-permissions-heading";
    static constexpr std::string_view micCardIdentifier = "onboarding-mic-card";

    OnboardingViewInputs in;

    // "Allow", or "Open Settings…" once the microphone was refused.
    static TableText micButtonTitle(bool micDenied);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
