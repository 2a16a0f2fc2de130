#pragma once

#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

struct KeptPixels;

// What a layer drawn into in part, in its own images, held before: the record of what drew it and the
// rows of its images the drawing wrote over, as they were. Put back, they make the layer the drawing
// before again, and what they replace takes their place, so a view that goes back and forth between
// two drawings (a toggle, a hover) swaps a few rows each time instead of drawing either again.
class DrawnOver {
public:
    explicit DrawnOver(DrawingRecord record) : record_(std::move(record)) {}

    const DrawingRecord& record() const { return record_; }
    // Keeps `rows` of `image` (one of the layer's images) as they are, before they are written over;
    // rows kept once stay as they were first kept.
    void keep(cairo_surface_t* image, const Damage& rows);
    // Puts what it holds back into `layer`, its record too, and holds what they replaced instead.
    void swapWith(KeptPixels& layer);
    // The bytes of the rows it holds.
    std::size_t bytes() const;

private:
    struct Rows {
        cairo_surface_t* image;
        int y0, y1;
        std::vector<unsigned char> bytes;
    };

    bool holds(cairo_surface_t* image, int y) const;

    DrawingRecord record_;
    std::vector<Rows> rows_;
};

} // namespace marlet::platform::ui
