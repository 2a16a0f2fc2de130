#pragma once

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/DrawnOver.hpp"

#include <deque>
#include <functional>
#include <optional>

namespace marlet::platform::ui {

class Canvas;

// A window's pixels as its last frame left them, with the record of what drew them. Each frame
// records what it would draw (no pixels) and draws again only within the damage, where that differs
// from the frame before; the rest of the picture stays. The pixels are those a first drawing gives.
// A picture drawn once keeps nothing (most are): the store keeps pixels from the second frame on. A
// frame that changes some of them keeps what it draws over (DrawnOver): the rows it changes as they
// were, or the picture before when it changes most rows, with the last two such pictures, so a frame
// that goes back to the one before (a toggle, a hover, a month and back) or to one of those pictures
// (a tab of three) puts it back and draws nothing.
// A frame's bitmap is lent, not copied: the kept pixels themselves, which the next frame draws into
// unless the bitmap is still held, when it draws into a copy and leaves the held one as it was.
class BackingStore {
public:
    using Drawing = std::function<void(Canvas&)>;

    // A frame of `size` points at `scale`, drawn by `draw` from a transparent picture: `draw` is run
    // once to record the frame and, unless nothing changed, once more to draw its damage.
    Bitmap draw(Size size, double scale, const Drawing& draw);
    // Marks the rows of device pixels a box touches for the next frame to draw again, whether its
    // drawing changes there or not.
    void invalidate(const DeviceBox& box) { invalid_.add(box); }
    // The damage the last frame drew: all of it for a first frame or a new size or scale.
    const Damage& lastDamage() const { return damage_; }

private:
    static constexpr std::size_t mostPicturesBefore = 2;

    bool putBack(const DrawingRecord& record, cairo_surface_t*& surface);
    void keepBefore(const Damage& damage, int height, cairo_surface_t* surface);

    bool drawnBefore_ = false;
    std::optional<Bitmap> pixels_;
    double scale_ = 0;
    DrawingRecord record_;
    std::deque<DrawnOver> before_; // the latest first
    Damage damage_;
    Damage invalid_;
};

} // namespace marlet::platform::ui
