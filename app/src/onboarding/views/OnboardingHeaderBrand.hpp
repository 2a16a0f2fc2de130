#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The leading end of the tour's header: the brand mark and a title that greets the person on the
// welcome step of a full first run and is the app's name everywhere else.
struct OnboardingHeaderBrand {
    OnboardingViewInputs in;

    std::string title() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
