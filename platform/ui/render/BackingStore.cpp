#include "platform/ui/render/BackingStore.hpp"

#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>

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

// A copy of `image` in `spare`, an image of its size and format let go of, or in a new one.
cairo_surface_t* copyInto(cairo_surface_t* spare, cairo_surface_t* image) {
    if (!spare || cairo_image_surface_get_height(spare) != cairo_image_surface_get_height(image) ||
        cairo_image_surface_get_stride(spare) != cairo_image_surface_get_stride(image) ||
        cairo_image_surface_get_format(spare) != cairo_image_surface_get_format(image)) {
        if (spare) {
            cairo_surface_destroy(spare);
        }
        return copyOfImage(image);
    }
    cairo_surface_flush(image);
    cairo_surface_flush(spare);
    std::memcpy(cairo_image_surface_get_data(spare), cairo_image_surface_get_data(image),
                static_cast<std::size_t>(cairo_image_surface_get_stride(image)) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(image)));
    cairo_surface_mark_dirty(spare);
    return spare;
}

} // namespace

// The frame before or one of the pictures before it: what it holds is put back, and what it replaces
// held in its place. Rows kept of the frame before hold only while the picture is that frame's.
bool BackingStore::putBack(const DrawingRecord& record, cairo_surface_t*& surface) {
    const auto found =
        std::ranges::find_if(before_, [&](const DrawnOver& over) { return over.record() == record; });
    if (found == before_.end() || (found != before_.begin() && !found->holdsWhole(0))) {
        return false;
    }
    found->swapWith(record_, [&surface](std::size_t) -> cairo_surface_t*& { return surface; });
    if (surface != pixels_->surface()) {
        pixels_->exchange(surface);
    }
    const DrawnOver* restored = &*found;
    std::erase_if(before_,
                  [restored](const DrawnOver& over) { return &over != restored && !over.holdsWhole(0); });
    return true;
}

// What the frame about to be drawn writes over: its rows, or, where it changes most of them, the
// picture, kept with the last pictures before it, the oldest's memory taken for the copy.
void BackingStore::keepBefore(const Damage& damage, int height, cairo_surface_t* surface) {
    std::erase_if(before_, [](const DrawnOver& over) { return !over.holdsWhole(0); });
    const int changed = damage.rows(height);
    if (changed == 0) {
        return;
    }
    cairo_surface_t* spare = nullptr;
    if (before_.size() >= mostPicturesBefore) {
        spare = before_.back().releaseWhole(0);
        before_.pop_back();
    }
    before_.emplace_front(std::move(record_));
    if (2 * changed <= height) {
        before_.front().keepRows(0, surface, damage);
        if (spare) {
            cairo_surface_destroy(spare);
        }
    } else {
        before_.front().keepWhole(0, copyInto(spare, surface));
    }
}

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
        if (invalid_.isEmpty() && putBack(record, surface)) {
            return pixels_->shared();
        }
        keepBefore(damage_, height, surface);
    } else {
        pixels_.emplace(width, height);
        scale_ = scale;
        damage_.add(Damage::Band{0, height});
        before_.clear();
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
