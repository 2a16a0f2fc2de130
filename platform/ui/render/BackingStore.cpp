#include "platform/ui/render/BackingStore.hpp"

#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui {
namespace {

// Records what `draw` draws on a context with the transform a frame at `scale` has, as a kept layer
// records its content: a frame draws again in bands as a layer does (BandDrawing), so a stroke or a
// radial gradient outside any group takes only the bands' rows.
DrawingRecord recordFrame(double scale, const BackingStore::Drawing& draw) {
    thread_local cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    DrawingRecord record;
    cairo_t* cr = cairo_create(nowhere);
    cairo_scale(cr, scale, scale);
    Canvas canvas(cr, scale, record);
    canvas.recordAsLayerContent();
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
        cairo_surface_t* surface = pixels_->surface();
        if (before_ && invalid_.isEmpty() && before_->record() == record) {
            // Back to the frame before: its rows, or its picture, are put back, and nothing is drawn.
            before_->swapWith(record_, [&surface](std::size_t) -> cairo_surface_t*& { return surface; });
            if (surface != pixels_->surface()) {
                pixels_->exchange(surface);
            }
            return pixels_->shared();
        }
        before_.reset();
        if (const int changed = damage_.rows(height); changed > 0) {
            before_.emplace(std::move(record_));
            if (2 * changed <= height) {
                before_->keepRows(0, surface, damage_);
            } else {
                before_->keepWhole(0, copyOfImage(surface));
            }
        }
    } else {
        pixels_.emplace(width, height);
        scale_ = scale;
        damage_.add(Damage::Band{0, height});
        before_.reset();
    }
    invalid_ = Damage();
    record_ = std::move(record);
    damage_.redraw(pixels_->surface(), 0, width, [&](cairo_t* cr) {
        BandDrawing bands(cr, std::nullopt);
        cairo_scale(cr, scale, scale);
        Canvas canvas(cr, scale);
        canvas.drawInBands(bands);
        draw(canvas);
    });
    return pixels_->shared();
}

} // namespace marlet::platform::ui
