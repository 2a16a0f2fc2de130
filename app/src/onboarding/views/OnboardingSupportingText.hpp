#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// The style of the tour's supporting paragraphs: the supporting font with air between the lines, a
// touch tighter, and every line shown whatever the height offered.
ui::View OnboardingSupportingText(ui::View text);

} // namespace marlet
