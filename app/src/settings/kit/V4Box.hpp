#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <vector>

namespace marlet {

// The rows of a group, one under the other, with a hairline over every row but the first, starting
// 18 points in from the leading edge.
struct V4RowStack {
    V4Palette p;
    std::vector<ui::View> rows;

    ui::View body() const;
};

// A group's rounded box: its rows on the card chrome, clipped to the box's smooth corners.
struct V4Box {
    V4Palette p;
    std::vector<ui::View> rows;

    ui::View body() const;
};

} // namespace marlet
