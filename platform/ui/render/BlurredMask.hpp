#pragma once

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// The blur of an A8 shadow mask, kept for this thread by the mask's pixels, size and scale and the
// sigma, so that a view drawn again (the next frame, a card like the one before) blurs nothing anew.
// Gives a new reference to the kept blur, or blurs `mask` in place and keeps it; a mask that differs
// from the last kept of its size, scale and sigma only in some rows takes that one's blur and blurs
// again only the rows within the blur's reach of them. The masks kept hold a few tens of megabytes at
// most, the least recently used leaving first.
cairo_surface_t* blurredMask(cairo_surface_t* mask, double sigma);
// Lets go of every kept blur of this thread.
void releaseBlurredMasks();
// What the kept blurs hold, with their masks' copies, in bytes.
std::size_t blurredMaskBytes();

} // namespace marlet::platform::ui
