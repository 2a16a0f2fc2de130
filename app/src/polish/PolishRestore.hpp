#pragma once

#include "platform/desktop/AXElement.hpp"

#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// Putting a field back after a polish packet whose keys landed wrong: the one stretch where the field
// differs from its text before the packet is typed back, when the caret stands right behind it and
// one packet of keys can do it. Main thread.
namespace PolishRestore {

// True when the field holds `before` (compared in UTF-16 units), untouched or restored; false when
// it was not touched. Every line begins with `label`.
bool restoreMissedLanding(LayoutSwitcher& switcher, const platform::AXElement& element, const std::string& before,
                          std::string_view label);

} // namespace PolishRestore
} // namespace marlet
