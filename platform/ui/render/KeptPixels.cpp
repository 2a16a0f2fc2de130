#include "platform/ui/render/KeptPixels.hpp"

#include "platform/ui/Bitmap.hpp"

#include <cairo.h>
#include <utility>

namespace marlet::platform::ui {

KeptPixels::KeptPixels(DrawingRecord record, std::size_t contentBegin, cairo_surface_t* image,
                       std::vector<cairo_surface_t*> stages)
    : record(std::move(record)), contentBegin(contentBegin), hash(this->record.hash()), image(image),
      stages(std::move(stages)) {}

KeptPixels::~KeptPixels() {
    cairo_surface_destroy(image);
    for (cairo_surface_t* stage : stages) {
        cairo_surface_destroy(stage);
    }
}

std::size_t KeptPixels::bytes() const {
    std::size_t all = bytesOfImage(image);
    for (cairo_surface_t* stage : stages) {
        all += bytesOfImage(stage);
    }
    return all;
}

} // namespace marlet::platform::ui
