#pragma once

#include "platform/ui/DrawingRecord.hpp"

#include <vector>

namespace marlet::platform::ui {

// The rows of device pixels where one drawing can differ from the one before it, as a few bands of
// whole rows. The records' items are matched in their order, as many as can be (an item drawn alike in
// both, in the same scope); every pixel that no unmatched item of either touches is covered by the
// same items in the same order, so it comes out the same. A band takes whole rows, as wide as what is
// drawn: Cairo rasterises an outline cut across its rows as it does whole, but one cut down its
// columns along other edges. Bands that overlap or lie close are merged.
class Damage {
public:
    // Rows from `y0` up to `y1`.
    struct Band {
        int y0 = 0;
        int y1 = 0;
        bool operator==(const Band&) const = default;
    };

    // The most bands kept: past it, the two closest become one.
    static constexpr std::size_t mostBands = 16;

    static Damage between(const DrawingRecord& before, const DrawingRecord& after);

    // Adds the rows a box touches.
    void add(const DeviceBox& box);
    void add(Band band);
    bool isEmpty() const { return bands_.empty(); }
    // In order from the top, apart from each other.
    const std::vector<Band>& bands() const { return bands_; }
    // How many of the rows from 0 to `height` the bands cover.
    int rows(int height) const;

private:
    std::vector<Band> bands_;
};

} // namespace marlet::platform::ui
