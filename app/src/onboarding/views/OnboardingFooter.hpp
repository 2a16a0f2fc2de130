#pragma once

#include "common/InterfaceText.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The row under every step: the step indicator in the middle, the back button at the leading end
// where going back applies, and the primary action at the trailing end, which moves the flow on,
// starts the tour or retries a failed model. What they do is the controller's.
struct OnboardingFooter {
    static constexpr std::string_view backIdentifier = "onboarding-back";
    static constexpr std::string_view nextIdentifier = "onboarding-next";

    struct Primary {
        InterfaceText title;
        bool enabled = true;
        bool operator==(const Primary&) const = default;
    };

    OnboardingViewInputs in;

    bool showsBack() const;
    // None where the step offers no way on yet.
    std::optional<Primary> primary() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
