#include "platform/ui/render/OpaqueArea.hpp"

#include <cstddef>
#include <cstdint>

namespace marlet::platform::ui {
namespace {

// From `x` on in a row, the first pixel whose alpha is not `alpha` (or `width`). Eight pixels at a
// time while they all have it, which the compiler can do in a few instructions: a layer's wide clear
// margins and opaque middle are most of what is looked at.
int endOfAlpha(const std::uint32_t* row, int x, int width, std::uint32_t alpha) {
    constexpr int chunk = 8;
    for (; x + chunk <= width; x += chunk) {
        std::uint32_t any = 0, all = ~0u;
        for (int k = 0; k < chunk; ++k) {
            any |= row[x + k];
            all &= row[x + k];
        }
        if (any >> 24 != alpha || all >> 24 != alpha) {
            break;
        }
    }
    while (x < width && row[x] >> 24 == alpha) {
        ++x;
    }
    return x;
}

} // namespace

std::optional<KeptPixels::Area> opaqueArea(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    std::optional<KeptPixels::Area> area;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const int first = endOfAlpha(row, 0, width, 0);
        if (first == width) {
            continue; // a clear row: above or below the area, or a gap a later row shows
        }
        const int end = endOfAlpha(row, first, width, 0xFF);
        // Only clear pixels may follow the opaque run (none if the first drawn pixel is translucent): a
        // translucent pixel, or an opaque one past a gap, leaves no rectangle.
        if (endOfAlpha(row, end, width, 0) != width) {
            return std::nullopt;
        }
        if (!area) {
            area = KeptPixels::Area{first, y, end - first, 1};
        } else if (first != area->x || end - first != area->width || y != area->y + area->height) {
            return std::nullopt;
        } else {
            ++area->height;
        }
    }
    return area;
}

cairo_surface_t* asOpaque(cairo_surface_t* image) {
    static cairo_user_data_key_t ownerKey;
    cairo_surface_t* opaque = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(image), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(image),
        cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    cairo_surface_set_user_data(opaque, &ownerKey, image, [](void* owner) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(owner));
    });
    return opaque;
}

} // namespace marlet::platform::ui
