#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/DevicePixels.hpp"

#include <cairo.h>
#include <cstdint>
#include <vector>

namespace marlet::platform::ui {

// The colours Cairo's image backend gives the pixels of a radial gradient padded past its circles,
// worked out as it has pixman work them out: the gradient's circles, stops and transform in 16.16
// fixed point, the transform's translation set to agree with Cairo's own at the middle of the
// operation's extents, and each pixel's colour from its centre alone (interpolated in single
// precision). A pixel's colour so depends only on where it is and on those extents, never on which
// other pixels a clip leaves: the rows of a band shaded for the extents of the whole drawing take
// exactly the whole drawing's colours.
class RadialShading {
public:
    struct Circle {
        Point center;
        double radius = 0;
    };
    struct Stop {
        double location = 0;
        Rgba color;
    };
    // From the start circle to the end circle, in the order the stops were given.
    struct Gradient {
        Circle start, end;
        std::vector<Stop> stops;
    };

    // `fromPixels` takes the target's pixels to the gradient's space (Cairo's pattern matrix once the
    // device and user transforms are folded in); `extents` are the operation's pixels as Cairo bounds
    // it (what the clip leaves of the shape, in whole pixels).
    RadialShading(const Gradient& gradient, const cairo_matrix_t& fromPixels, const PixelRect& extents);

    // Whether Cairo takes the gradient for clear and paints nothing with it: no stops, every stop all
    // but transparent, or circles that describe no cone.
    bool isClear() const { return clear_; }
    // Where any colour but transparent can fall (the circle from which every colour is clear, when the
    // start circle lies inside the end one), in pixels; everywhere otherwise.
    PixelRect paintedArea() const;
    // The premultiplied colours of `count` pixels of row `y` from column `x`, as Cairo's ARGB32 holds
    // them.
    void shade(int x, int y, int count, std::uint32_t* pixels) const;
    // About `pixels` pixels are to be shaded next. When they outnumber the colours the stops can give
    // (one for each fixed-point step from the first stop to the last), each of those is worked out
    // once, here, and a pixel's colour is then looked up instead of interpolated; the colours are the
    // same. Called before `shade` is shared between threads.
    void prepareFor(std::int64_t pixels);

private:
    struct FixedStop {
        std::int64_t at; // 16.16; the first and last stand for all before and after
        std::uint16_t r, g, b, a;
    };
    struct Interval;

    void placeTransform(cairo_matrix_t m, const PixelRect& extents, bool nearest);
    void findInterval(Interval& interval, std::int64_t t) const;
    std::uint32_t colorAt(Interval& interval, double b, double c) const;
    std::uint32_t colorOf(Interval& interval, std::int64_t at) const;

    bool clear_ = false;
    std::int64_t transform_[2][3] = {}; // 16.16, pixel centres to the gradient's space
    int offsetX_ = 0, offsetY_ = 0;     // whole pixels added before the transform
    std::int32_t x1_ = 0, y1_ = 0, r1_ = 0, dx_ = 0, dy_ = 0, dr_ = 0;
    double a_ = 0, inverseA_ = 0, leastRadius_ = 0;
    std::vector<FixedStop> stops_;
    // Once prepared for many pixels: the colour at each step from the first stop (`tableFrom_`) up to
    // the last, and the colours before and after them.
    std::vector<std::uint32_t> table_;
    std::int64_t tableFrom_ = 0;
    std::uint32_t before_ = 0, after_ = 0;
    // For paintedArea: the circle from which every colour is clear, in the gradient's space, and the
    // transform to pixels.
    bool fades_ = false;
    Circle fadedFrom_;
    cairo_matrix_t toPixels_{};
};

} // namespace marlet::platform::ui
