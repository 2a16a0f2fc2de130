#pragma once

#include "platform/ui/Bitmap.hpp"

#include <cairo.h>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace marlet::platform::ui {

// Whether two images hold the same bytes, each row of `b` taken `shift` rows further down.
inline bool samePixels(const Bitmap& a, const Bitmap& b, int shift = 0) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    int stride = cairo_image_surface_get_stride(a.surface());
    if (a.width() != b.width() || stride != cairo_image_surface_get_stride(b.surface()) ||
        a.height() + shift > b.height()) {
        return false;
    }
    const unsigned char* from = cairo_image_surface_get_data(a.surface());
    const unsigned char* to = cairo_image_surface_get_data(b.surface()) + shift * stride;
    return std::memcmp(from, to, static_cast<std::size_t>(stride) * static_cast<std::size_t>(a.height())) ==
           0;
}

// Whether two images of one size differ by at most `most` in any channel of any pixel: the same
// drawing but for rounding.
inline bool samePixelsWithin(const Bitmap& a, const Bitmap& b, int most) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const int stride = cairo_image_surface_get_stride(a.surface());
    if (a.width() != b.width() || a.height() != b.height() ||
        stride != cairo_image_surface_get_stride(b.surface())) {
        return false;
    }
    const unsigned char* from = cairo_image_surface_get_data(a.surface());
    const unsigned char* to = cairo_image_surface_get_data(b.surface());
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(a.height());
    for (std::size_t i = 0; i < bytes; ++i) {
        if (std::abs(from[i] - to[i]) > most) {
            return false;
        }
    }
    return true;
}

} // namespace marlet::platform::ui
