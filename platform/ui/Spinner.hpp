#pragma once

#include "platform/ui/View.hpp"

namespace marlet::platform::ui {

// A small indeterminate progress indicator: eight ticks round a circle in the foreground colour, the
// brightest one stepping on twelve times a second of the runtime clock. It takes the space offered,
// as a square.
View Spinner();

} // namespace marlet::platform::ui
