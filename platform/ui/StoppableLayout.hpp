#pragma once

#include <functional>

namespace marlet::platform::ui {

// A layout pass that gives way when other work comes: as each node is measured anew or placed, the
// stop is asked, and once it says so the pass unwinds to whoever ran it. The sizes the nodes measured
// before stay with them, so that the pass run again goes on from what was measured. This thread's;
// outside a run nothing stops.
namespace StoppableLayout {

// Runs `layout`; false when it was stopped before it ended.
bool run(const std::function<bool()>& stops, const std::function<void()>& layout);
// Ends the pass under way here when its stop says so.
void check();

} // namespace StoppableLayout
} // namespace marlet::platform::ui
