#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// Blurs an image surface in place (A8 or premultiplied ARGB32) by three box blurs approximating a
// Gaussian of standard deviation `sigma` pixels.
void gaussianBlur(cairo_surface_t* image, double sigma);

} // namespace marlet::platform::ui
