#pragma once

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// Blurs an image surface in place (A8 or premultiplied ARGB32) by three box blurs approximating a
// Gaussian of standard deviation `sigma` pixels.
void gaussianBlur(cairo_surface_t* image, double sigma);
// Whether a blur of `sigma` pixels changes an image: below a third of a pixel's square, all three of
// its boxes are one pixel wide, and gaussianBlur leaves the image as it is.
bool blurMovesPixels(double sigma);

// Blurs an A8 image surface in place as gaussianBlur does; from a sigma of nine pixels it blurs a copy
// reduced by a power of two (to a sigma of 4.5 pixels or more) and enlarges it again, which stays
// within a few steps in 255 of the full blur at a fraction of its cost.
void reducedGaussianBlur(cairo_surface_t* image, double sigma);
// How many rows past a changed row of an A8 image reducedGaussianBlur can change: a change within
// rows `a` to `b` leaves every blurred row before a - reach and after b + reach as it was.
int reducedBlurReach(double sigma);
// Rows `y0` up to `y1` of reducedGaussianBlur of an A8 image (`data`, `width` by `height` at
// `stride`), the same bytes as the whole blur gives them, written to those rows of `out` (of the same
// stride); `data` is left as it is, unless it is `out`. It blurs only the rows they reach. `data` and
// `out` hold the image's rows from `firstRow` on: all of them, or at least those that
// reducedBlurSourceRows names.
void reducedGaussianBlurRows(const std::uint8_t* data, int width, int height, int stride, double sigma,
                             int y0, int y1, std::uint8_t* out, int firstRow = 0);
// The rows of an image of `height` rows that reducedGaussianBlurRows reads for rows `y0` up to `y1`
// (0 <= y0 < y1 <= height): from `from` up to `to`, within the blur's reach of them.
struct BlurSourceRows {
    int from;
    int to;
};
BlurSourceRows reducedBlurSourceRows(double sigma, int height, int y0, int y1);
// The factor by which reducedGaussianBlur reduces an image blurred by `sigma` (1: not at all). Its
// blur of a drawing moved by a multiple of the factor is the blur moved alike.
int reducedBlurFactor(double sigma);

} // namespace marlet::platform::ui
