#pragma once

#include "platform/ui/DrawingRecord.hpp"

#include <vector>

namespace marlet::platform::ui {

// The device pixels where one drawing can differ from the one before it, in a few boxes of whole
// pixels. The records' items are matched in their order, as many as can be (an item drawn alike in
// both, in the same scope); every pixel that no unmatched item of either touches is covered by the same
// items in the same order, so it comes out the same. Boxes that overlap or lie close are merged.
class Damage {
public:
    struct Box {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
        bool operator==(const Box&) const = default;
    };

    // The most boxes kept: past it, the two that grow least when merged become one.
    static constexpr std::size_t mostBoxes = 16;

    static Damage between(const DrawingRecord& before, const DrawingRecord& after);

    // Adds the whole pixels a box touches.
    void add(const DeviceBox& box);
    bool isEmpty() const { return boxes_.empty(); }
    const std::vector<Box>& boxes() const { return boxes_; }
    // What the boxes cover of a surface of `width` by `height` pixels, in pixels.
    long area(int width, int height) const;

private:
    void merge(Box box);

    std::vector<Box> boxes_;
};

} // namespace marlet::platform::ui
