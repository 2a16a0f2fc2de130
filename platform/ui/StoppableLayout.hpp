#pragma once

#include <functional>

namespace marlet::platform::ui {

class ViewGraph;

// A layout pass of one tree that gives way when other work comes: as each of its nodes is measured
// anew or placed, the stop is asked, and once it says so the pass unwinds to whoever ran it. The sizes
// the nodes measured before stay with them, so that the pass run again goes on from what was
// measured. This thread's; outside a run, and in any other tree laid out meanwhile, nothing stops.
namespace StoppableLayout {

// Runs `layout` of `tree`; false when it was stopped before it ended.
bool run(const ViewGraph& tree, const std::function<bool()>& stops, const std::function<void()>& layout);
// Ends the pass under way here, at a node of `tree`, when it is the pass's tree and its stop says so.
void check(const ViewGraph& tree);

} // namespace StoppableLayout
} // namespace marlet::platform::ui
