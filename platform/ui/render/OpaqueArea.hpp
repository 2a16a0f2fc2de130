#pragma once

#include "platform/ui/render/KeptPixels.hpp"

#include <cairo.h>
#include <optional>

namespace marlet::platform::ui {

// The area that the image's drawn pixels fill when they are all opaque and fill a rectangle, the
// rest clear; none when a pixel is translucent or the drawn pixels leave a gap.
std::optional<KeptPixels::Area> opaqueArea(cairo_surface_t* image);

// The same pixels in the same memory, taken as opaque; the surface owns `image` from then on.
cairo_surface_t* asOpaque(cairo_surface_t* image);

} // namespace marlet::platform::ui
