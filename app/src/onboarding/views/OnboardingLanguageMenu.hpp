#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The welcome step's menu of interface languages in the header: the language in use by its own
// name, and one item per language the interface offers, none marked; an item hands its code to the
// controller, which switches the whole interface at once.
struct OnboardingLanguageMenu {
    static constexpr std::string_view identifier = "onboarding-language-menu";

    OnboardingViewInputs in;

    // The name the label shows: the language actually in use while the choice is the system's.
    std::string currentName() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
