#pragma once

#include "platform/ui/render/DrawingRecord.hpp"

#include <functional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// The rows of device pixels where one drawing can differ from the one before it, as a few bands of
// whole rows. The records' items are matched in their order, as many as can be (an item drawn alike in
// both, in the same scope); every pixel that no unmatched item of either touches is covered by the
// same items in the same order, so it comes out the same. A band takes whole rows, as wide as what is
// drawn: Cairo rasterises a filled outline cut across its rows as it does whole, but one cut down its
// columns along other edges; and a band that reaches a stroke takes all its rows (widenToWhole). Of two
// shadowed or blurred groups matched in place that differ only in what lies inside them
// (DrawingRecord::differsInside), only the inside items that differ count, each as far as the group's
// spread carries it. Bands that overlap or lie close are merged.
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
    // Clears the bands of `image` (one of its pixels one of the device's) from column `x` for
    // `width` columns and draws them again by `draw`, given a context clipped to them, without device
    // scale. Cairo rasterises the rows where an outline's edges begin in a way of their own: each band
    // is drawn from a few rows before to a few rows after it, so that its own rows come out as in a
    // whole drawing, and those rows are put back as they were.
    void redraw(cairo_surface_t* image, int x, int width, const std::function<void(cairo_t*)>& draw) const;

    // Gives each band all the rows of every item of `drawn` (the drawing the bands are drawn again
    // from) that it reaches and that is drawn alike only whole.
    void widenToWhole(const DrawingRecord& drawn);

private:
    std::vector<Band> bands_;
};

} // namespace marlet::platform::ui
