#include "platform/ui/Bitmap.hpp"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {

Bitmap::Bitmap(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

std::optional<Bitmap> Bitmap::readPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    return Bitmap(surface);
}

Bitmap::~Bitmap() {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    std::swap(surface_, other.surface_);
    return *this;
}

int Bitmap::width() const {
    return cairo_image_surface_get_width(surface_);
}

int Bitmap::height() const {
    return cairo_image_surface_get_height(surface_);
}

Rgba Bitmap::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    double a = ((argb >> 24) & 0xFF) / 255.0;
    if (a == 0) {
        return {};
    }
    auto channel = [&](int shift) { return ((argb >> shift) & 0xFF) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

bool Bitmap::writePng(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace marlet::platform::ui
