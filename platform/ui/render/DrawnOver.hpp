#pragma once

#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

struct KeptPixels;

// What a layer drawn into in part, in its own images, held before: the record of what drew it and, of
// each image the drawing wrote over, the rows it wrote as they were, or the whole image as it was where
// the drawing wrote most of it. Put back, they make the layer the drawing before again, and what they
// replace takes their place, so a view that goes back and forth between two drawings (a toggle, a
// hover) swaps a few rows, or an image, each time instead of drawing either again.
class DrawnOver {
public:
    explicit DrawnOver(DrawingRecord record) : record_(std::move(record)) {}
    ~DrawnOver();
    DrawnOver(DrawnOver&& other) noexcept;
    DrawnOver& operator=(DrawnOver&&) = delete;
    DrawnOver(const DrawnOver&) = delete;
    DrawnOver& operator=(const DrawnOver&) = delete;

    const DrawingRecord& record() const { return record_; }
    // Keeps `rows` of `image`, one of `layer`'s images, as they are before they are written over; rows
    // kept once stay as they were first kept. An image another holds too is kept whole, and `image`
    // becomes a copy of it to write into.
    void keep(const KeptPixels& layer, cairo_surface_t*& image, const Damage& rows);
    // Puts what it holds back into `layer`, its record too, and holds what they replaced instead.
    void swapWith(KeptPixels& layer);
    // The bytes of the rows and images it holds.
    std::size_t bytes() const;

private:
    // Of one of the layer's images (by its place among them: the image, the stages, the masks), the
    // rows `y0` up to `y1` as they were, or, with `whole`, all of it.
    struct Kept {
        std::size_t image;
        int y0 = 0, y1 = 0;
        std::vector<unsigned char> bytes{};
        cairo_surface_t* whole = nullptr;
    };

    bool holds(std::size_t image, int y) const;
    bool holdsWhole(std::size_t image) const;
    // The image as it was: a copy of it with the rows kept of it put back, which it then holds whole.
    void keepWhole(std::size_t image, cairo_surface_t* surface);

    DrawingRecord record_;
    std::vector<Kept> kept_;
};

} // namespace marlet::platform::ui
