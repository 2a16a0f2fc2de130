/*
 * Paints a fill by way of an image that later draws can use again. `composite` looks the record
 * up, shades and stores an image when there is none, then paints it. Each entry owns one cairo
 * surface, released by hand on eviction or clearing.
 */
#include "platform/ui/KeptFills.hpp"

#include "platform/ui/Bitmap.hpp"

#include <cairo.h>
#include <cmath>
#include <utility>

namespace marlet::platform::ui {

KeptFills& KeptFills::current() {
    thread_local KeptFills fills;
    return fills;
}

KeptFills::~KeptFills() {
    clear();
}

void KeptFills::clear() {
    for (Kept& kept : kept_) {
        cairo_surface_destroy(kept.image);
    }
    kept_.clear();
    bytes_ = 0;
}

cairo_surface_t* KeptFills::find(const DrawingRecord& record) {
    const std::uint64_t hash = record.hash();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        // Different records may share a hash, so equality decides.
        if (it->hash == hash && it->record == record) {
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().image;
        }
    }
    return nullptr;
}

void KeptFills::composite(cairo_t* cr, DrawingRecord record, const DeviceBox& reach,
                          const std::function<void(cairo_t*)>& shade) {
    const double x0 = std::floor(reach.x0), y0 = std::floor(reach.y0);
    cairo_surface_t* image = find(record);
    if (!image) {
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(reach.x1) - x0),
                                           static_cast<int>(std::ceil(reach.y1) - y0));
        // With `reach` from 10.3 to 20.2 across, the image is 11 pixels wide and device column 10
        // falls on its column 0.
        cairo_surface_set_device_offset(image, -x0, -y0);
        cairo_t* into = cairo_create(image);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_set_matrix(into, &m);
        shade(into);
        cairo_destroy(into);
        cairo_surface_flush(image);
        add(std::move(record), image);
    }
    cairo_save(cr);
    // The image is already in device pixels, so the transform must not apply a second time.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void KeptFills::add(DrawingRecord record, cairo_surface_t* image) {
    ++shaded_;
    const std::uint64_t hash = record.hash();
    bytes_ += bytesOfImage(image);
    kept_.push_front({std::move(record), hash, image});
    // The newest fill stays even when it alone exceeds the budget, as `composite` has yet to paint
    // it. Three of 30 MiB make 90, over 64, so the oldest goes.
    while (bytes_ > mostBytes && kept_.size() > 1) {
        bytes_ -= bytesOfImage(kept_.back().image);
        cairo_surface_destroy(kept_.back().image);
        kept_.pop_back();
    }
}

} // namespace marlet::platform::ui
