#pragma once

#include "platform/ui/Font.hpp"

namespace marlet {

namespace ui = platform::ui;

// The tour's and the consent card's type scale, each a copy of a design-system token made once.
namespace OnboardingFont {

const ui::Font& hero();       // Avenir Next 46 semibold
const ui::Font& title();      // Avenir Next 42 semibold
const ui::Font& brand();      // Avenir Next 17 semibold
const ui::Font& supporting(); // system 18 regular
const ui::Font& heading();    // Avenir Next 18 semibold
const ui::Font& icon();       // system 14 semibold
const ui::Font& label();      // system 12 medium
const ui::Font& caption();    // system 11 medium
const ui::Font& detail();     // system 13 medium

} // namespace OnboardingFont
} // namespace marlet
