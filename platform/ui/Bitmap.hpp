#pragma once

#include "platform/ui/Color.hpp"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// An image of pixels (premultiplied ARGB, as Cairo keeps them) that views are drawn into.
class Bitmap {
public:
    Bitmap(int width, int height); // transparent
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const;
    int height() const;
    // The colour at a pixel, with straight alpha.
    Rgba pixel(int x, int y) const;
    // Writes a PNG of exactly width by height pixels; false when the file cannot be written.
    bool writePng(const std::string& path) const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

} // namespace marlet::platform::ui
