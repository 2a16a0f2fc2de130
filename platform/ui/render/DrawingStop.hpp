#pragma once

#include <functional>

namespace marlet::platform::ui {

// A drawing that gives way when other work comes (a window's drawing ahead): asked at each view the
// drawing comes to and between the steps of a layer it builds, it stays stopped once it says so, and
// each layer drawn part of the way then keeps nothing of it. This thread's; outside a run nothing
// stops.
namespace DrawingStop {

// Runs `draw` under `stops`; whether it was drawn whole.
bool run(const std::function<bool()>& stops, const std::function<void()>& draw);
// Whether the drawing under way stops here: its stop asked, unless it said so before.
bool stopsHere();
// Whether the drawing under way said it stops, without asking again.
bool stopped();

} // namespace DrawingStop
} // namespace marlet::platform::ui
