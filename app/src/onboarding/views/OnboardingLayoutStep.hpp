#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The body of the layout step, shown while a supported Cyrillic layout is enabled: the home page's
// words on the automatic layout fix, with a worked example, beside its demo scene in the tour's look.
// It sets nothing; moving on is the footer's.
struct OnboardingLayoutStep {
    static constexpr double textColumnWidth = 476;
    static constexpr std::string_view descriptionIdentifier = "onboarding-layout-description";
    static constexpr std::string_view exampleIdentifier = "onboarding-layout-example";
    static constexpr std::string_view badgeIdentifier = "onboarding-layout-badge";

    OnboardingViewInputs in;

    // The keys as the scene and the description read them, the manual fix free or not.
    V4HomeKeys keys() const;
    // The example word as typed on the wrong layout and as meant, or the plain promise without one.
    static std::string exampleLine(const V4HomeKeys& keys, const std::optional<V4HomeLayoutExample>& example);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
