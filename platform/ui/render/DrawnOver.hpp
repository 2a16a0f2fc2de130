#pragma once

#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <functional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// What a drawing drawn in part into its own images (a kept layer's, a window's picture) held before:
// the record of what drew it and, of each image the drawing wrote over, the rows it wrote as they
// were, or the whole image as it was. Put back, they make the drawing the one before again, and what
// they replace takes their place, so a view that goes back and forth between two drawings (a toggle,
// a hover) swaps a few rows, or an image, each time instead of drawing either again. The images are
// known by their places among the drawing's.
class DrawnOver {
public:
    // The image at a place, to read and to replace.
    using ImageAt = std::function<cairo_surface_t*&(std::size_t place)>;

    explicit DrawnOver(DrawingRecord record) : record_(std::move(record)) {}
    ~DrawnOver();
    DrawnOver(DrawnOver&& other) noexcept;
    DrawnOver& operator=(DrawnOver&& other) noexcept;
    DrawnOver(const DrawnOver&) = delete;
    DrawnOver& operator=(const DrawnOver&) = delete;

    const DrawingRecord& record() const { return record_; }
    // Keeps `rows` of `image`, at `place`, as they are before they are written over; rows kept once,
    // or an image kept whole, stay as they were first kept.
    void keepRows(std::size_t place, cairo_surface_t* image, const Damage& rows);
    // Keeps the image at `place` whole, as `before` (the image as it was, or a copy of it as it is now,
    // which the rows kept of it put back make as it was), taking that reference, unless it holds it
    // whole already.
    void keepWhole(std::size_t place, cairo_surface_t* before);
    bool holdsWhole(std::size_t place) const;
    // The image it holds whole for `place`, given up with its reference; none when it holds none.
    cairo_surface_t* releaseWhole(std::size_t place);
    // How many rows of the image at `place` it holds, with `rows` that it does not hold yet.
    int rowsWith(std::size_t place, const Damage& rows, int height) const;
    // Puts what it holds back, into `record` and the images `imageAt` gives, and holds what they
    // replaced instead.
    void swapWith(DrawingRecord& record, const ImageAt& imageAt);

private:
    // Of the image at a place, the rows `y0` up to `y1` as they were, or, with `whole`, all of it.
    struct Kept {
        std::size_t place;
        int y0 = 0, y1 = 0;
        std::vector<unsigned char> bytes{};
        cairo_surface_t* whole = nullptr;
    };

    bool holds(std::size_t place, int y) const;

    DrawingRecord record_;
    std::vector<Kept> kept_;
};

} // namespace marlet::platform::ui
