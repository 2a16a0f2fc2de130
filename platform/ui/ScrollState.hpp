#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/ViewBlueprint.hpp"

#include <algorithm>

namespace marlet::platform::ui {

// A scroll view's place in the tree: its offset along its axis and what it last laid out. A person's
// scroll moves the offset; following the end starts and stops with where a scroll ends.
struct ScrollState final : NodeData {
    bool keptWhileAway() const override { return false; }
    Axis axis = Axis::vertical;
    double offset = 0;
    Size contentSize;
    Size viewport;
    // How much narrower than the viewport across the axis the content is laid out: the bar's lane
    // while the content overflows and the bar shows, else 0.
    double indicatorInset = 0;
    bool followsEnd = false;
    bool following = false;

    double maxOffset() const {
        double content = axis == Axis::vertical ? contentSize.height : contentSize.width;
        double visible = axis == Axis::vertical ? viewport.height : viewport.width;
        return std::max(content - visible, 0.0);
    }
    // A person's scroll by `delta` points towards the end (negative: towards the start).
    void scrollBy(double delta) {
        offset = std::clamp(offset + delta, 0.0, maxOffset());
        if (followsEnd) {
            following = offset >= maxOffset() - 0.5;
        }
    }
};

} // namespace marlet::platform::ui
