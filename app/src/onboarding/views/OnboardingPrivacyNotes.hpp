#pragma once

#include "design/Water.hpp"
#include "onboarding/views/OnboardingPrivacyCopy.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The privacy notes beside the permission cards, each behind its symbol, and under them the link to
// the vendor's privacy page, lined up with the notes' text; it opens in the default browser. Without
// a page to open there is no link.
struct OnboardingPrivacyNotes {
    static constexpr std::string_view linkIdentifier = "onboarding-privacy-link";

    Water w;
    std::optional<std::string> page = OnboardingPrivacyCopy::privacyURL();

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
