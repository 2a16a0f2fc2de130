/*
 * Builds the panel's outline for one value of `t`: path() works out width, height, radius and
 * position from the phase `t` falls in, and outline() draws that box with its curves. Each phase
 * has its own easing, and the first ends at the size and radius the second starts from, so the
 * outline does not jump between them.
 */
#include "quick/UnfoldShape.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using platform::ui::Path;
using platform::ui::Point;
using platform::ui::Rect;

// One coordinate of a cubic Bézier with the end points 0 and 1, so the first point's term drops
// out.
double bezier(double s, double first, double second) {
    const double r = 1 - s;
    return 3 * r * r * s * first + 3 * r * s * s * second + s * s * s;
}

// A rectangle whose rounded corners are quadratic curves with the rectangle's corner as control point.
Path outline(const Rect& box, double radius, bool squareTop) {
    const double left = box.minX();
    const double right = box.maxX();
    const double top = box.minY();
    const double bottom = box.maxY();
    const double topRadius = squareTop ? 0 : radius;
    Path path;
    path.moveTo({left + topRadius, top});
    path.lineTo({right - topRadius, top});
    if (topRadius > 0) {
        path.quadTo({right, top}, {right, top + topRadius});
    }
    path.lineTo({right, bottom - radius});
    path.quadTo({right, bottom}, {right - radius, bottom});
    path.lineTo({left + radius, bottom});
    path.quadTo({left, bottom}, {left, bottom - radius});
    path.lineTo({left, top + topRadius});
    if (topRadius > 0) {
        path.quadTo({left, top}, {left + topRadius, top});
    }
    path.closeSubpath();
    return path;
}

} // namespace

double unfoldEase(double x1, double y1, double x2, double t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    double low = 0;
    double high = 1;
    double s = t;
    // Bisection for the parameter whose x is `t`. It relies on x growing with s, which holds for
    // x1 and x2 within 0 to 1.
    for (int step = 0; step < 24; ++step) {
        const double x = bezier(s, x1, x2);
        if (std::abs(x - t) < 0.00001) {
            break;
        }
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(s, y1, 1);
}

Path UnfoldShape::path(const Rect& frame) const {
    // The frame's height caps the band, so a short card never starts taller than it ends.
    const double band = std::min(frame.size.height, std::max(bandH, firstPhaseHeight));
    double width = 0;
    double height = 0;
    double radius = 0;
    // The split of 7/18 equals UnfoldTiming's 140 of 360 ms; change one without the other and
    // widening no longer takes widenMs.
    if (t <= widthPhaseEnd) {
        const double p = t / widthPhaseEnd;
        const double eased = unfoldEase(0.32, 0.05, 0.2, p);
        const double start = std::min(frame.size.width, std::max(entryW, 0.0));
        width = start + eased * (frame.size.width - start);
        height = band;
        radius = 10 + 4 * p;
    } else {
        const double q = (t - widthPhaseEnd) / (1 - widthPhaseEnd);
        const double eased = unfoldEase(0.25, 0.55, 0.3, q);
        width = frame.size.width;
        height = band + eased * (frame.size.height - band);
        radius = 14;
    }
    height = std::min(height, frame.size.height);
    double left = frame.minX();
    switch (horizontalAnchor) {
    case UnfoldHorizontalAnchor::center:
        left = frame.minX() + (frame.size.width - width) / 2;
        break;
    case UnfoldHorizontalAnchor::left:
        break;
    case UnfoldHorizontalAnchor::right:
        left = frame.maxX() - width;
        break;
    }
    const double top = opensUpward ? frame.maxY() - height : frame.minY();
    // With both corners of a side rounded, a radius above half the height would make their curves
    // cross: a height of 20 holds it at 10.
    radius = std::min(radius, height / 2);
    return outline(Rect{{left, top}, {width, height}}, radius, !opensUpward);
}

platform::ui::Shape UnfoldShape::shape() const {
    const UnfoldShape copy = *this;
    return platform::ui::Shape::custom("unfold(" + std::to_string(t) + ")",
                                       [copy](const Rect& frame) { return copy.path(frame); });
}

} // namespace marlet
