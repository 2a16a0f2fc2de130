#include "platform/ui/render/DrawnOver.hpp"

#include "platform/ui/render/KeptPixels.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {

bool DrawnOver::holds(cairo_surface_t* image, int y) const {
    return std::ranges::any_of(
        rows_, [&](const Rows& kept) { return kept.image == image && y >= kept.y0 && y < kept.y1; });
}

void DrawnOver::keep(cairo_surface_t* image, const Damage& rows) {
    cairo_surface_flush(image);
    const int height = cairo_image_surface_get_height(image);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image));
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (const Damage::Band& band : rows.bands()) {
        for (int y = std::max(band.y0, 0), end = std::min(band.y1, height); y < end;) {
            if (holds(image, y)) {
                ++y;
                continue;
            }
            int to = y + 1;
            while (to < end && !holds(image, to)) {
                ++to;
            }
            const unsigned char* from = data + static_cast<std::size_t>(y) * stride;
            rows_.push_back({image, y, to, std::vector<unsigned char>(from, from + (to - y) * stride)});
            y = to;
        }
    }
}

void DrawnOver::swapWith(KeptPixels& layer) {
    for (Rows& kept : rows_) {
        cairo_surface_flush(kept.image);
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(kept.image));
        unsigned char* at =
            cairo_image_surface_get_data(kept.image) + static_cast<std::size_t>(kept.y0) * stride;
        std::swap_ranges(kept.bytes.begin(), kept.bytes.end(), at);
        cairo_surface_mark_dirty(kept.image);
    }
    std::swap(record_, layer.record);
    layer.hash = layer.record.hash();
}

std::size_t DrawnOver::bytes() const {
    std::size_t all = 0;
    for (const Rows& kept : rows_) {
        all += kept.bytes.size();
    }
    return all;
}

} // namespace marlet::platform::ui
