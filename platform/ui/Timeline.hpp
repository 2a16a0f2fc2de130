#pragma once

#include "platform/runtime/Date.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet::platform::ui {

// A view rebuilt on a periodic schedule of the runtime clock: its content is made for the latest tick
// of the schedule (`start`, then every `interval` seconds), the first tick before the schedule starts.
// The content changes only at the ticks.
View PeriodicTimeline(Date start, double interval, std::function<View(Date tick)> content);

// The tick a periodic schedule shows at `now`.
Date periodicTick(Date start, double interval, Date now);

} // namespace marlet::platform::ui
