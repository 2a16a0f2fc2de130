#pragma once

#include "platform/ui/render/RadialShading.hpp"

#include <cstddef>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

class BandDrawing;

// Fills `cr`'s current path (consumed) with a radial gradient padded past its circles, pixel for pixel
// as Cairo's own gradient fills it, from the colours RadialShading works out for the extents Cairo
// gives the whole drawing's fill. Under a band drawing (`bands`) those extents come from the clip the
// whole drawing has, and the bands are filled one by one, each under one rectangle: Cairo rasterises
// an outline cut by several rectangles at once a little otherwise. Only the rows where the gradient
// shows are shaded and composited, and the pixels of the last few gradients are kept shaded.
void fillRadialGradient(cairo_t* cr, const RadialShading::Gradient& gradient, const BandDrawing* bands);

// Lets go of the gradients' pixels this thread keeps shaded.
void releaseShadedGradients();
// How many bytes of them it keeps.
std::size_t shadedGradientBytes();

} // namespace marlet::platform::ui
