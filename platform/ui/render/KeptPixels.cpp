/*
 * Takes over one reference to each image passed in, drops them all when the layer goes, and sums
 * the bytes those images take.
 */
#include "platform/ui/render/KeptPixels.hpp"

#include "platform/ui/Bitmap.hpp"

#include <cairo.h>
#include <utility>

namespace marlet::platform::ui {

// The hash is read from the member, as the parameter is moved from by then; `record` must stay
// declared before `hash`.
KeptPixels::KeptPixels(DrawingRecord record, std::size_t contentBegin, cairo_surface_t* image,
                       std::vector<cairo_surface_t*> stages, std::vector<cairo_surface_t*> masks)
    : record(std::move(record)), contentBegin(contentBegin), hash(this->record.hash()), image(image),
      stages(std::move(stages)), masks(std::move(masks)) {}

KeptPixels::~KeptPixels() {
    cairo_surface_destroy(image);
    for (cairo_surface_t* surface : stages) {
        cairo_surface_destroy(surface);
    }
    for (cairo_surface_t* surface : masks) {
        cairo_surface_destroy(surface);
    }
}

// Images that only the record refers to are not counted here.
std::size_t KeptPixels::bytes() const {
    std::size_t all = bytesOfImage(image);
    for (const auto* surfaces : {&stages, &masks}) {
        for (cairo_surface_t* surface : *surfaces) {
            all += bytesOfImage(surface);
        }
    }
    return all;
}

} // namespace marlet::platform::ui
