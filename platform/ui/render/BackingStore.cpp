#include "platform/ui/render/BackingStore.hpp"

#include "platform/ui/render/Canvas.hpp"

#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui {
namespace {

// Records what `draw` draws on a context with the transform a frame at `scale` has.
DrawingRecord recordFrame(double scale, const BackingStore::Drawing& draw) {
    thread_local cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    DrawingRecord record;
    cairo_t* cr = cairo_create(nowhere);
    cairo_scale(cr, scale, scale);
    Canvas canvas(cr, scale, record);
    draw(canvas);
    cairo_destroy(cr);
    return record;
}

} // namespace

Bitmap BackingStore::draw(Size size, double scale, const Drawing& draw) {
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    damage_ = Damage();
    if (!drawnBefore_) {
        drawnBefore_ = true;
        damage_.add(Damage::Band{0, height});
        return drawToBitmap(size, scale, draw);
    }
    DrawingRecord record = recordFrame(scale, draw);
    const bool kept = pixels_ && pixels_->width() == width && pixels_->height() == height && scale_ == scale;
    if (kept && pixels_->isShared()) {
        pixels_ = pixels_->copy();
    }
    if (kept) {
        damage_ = Damage::between(record_, record);
        for (const Damage::Band& band : invalid_.bands()) {
            damage_.add(band);
        }
        damage_.widenToWhole(record);
    } else {
        pixels_.emplace(width, height);
        scale_ = scale;
        damage_.add(Damage::Band{0, height});
    }
    invalid_ = Damage();
    record_ = std::move(record);
    damage_.redraw(pixels_->surface(), 0, width, [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        Canvas canvas(cr, scale);
        draw(canvas);
    });
    return pixels_->shared();
}

} // namespace marlet::platform::ui
