/*
 * Decides whether a pointer move is aimed at a destination rectangle. The side on which the
 * destination lies picks its facing edge, that edge and the move's start form a triangle, and a
 * move counts when it advances toward that side and ends inside the triangle. The functions keep
 * no state, so the caller supplies both points each time.
 */
#include "quick/QuickPanelMenuAim.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marlet::QuickPanelMenuAim {
namespace {

using platform::Point;
using platform::Rect;

// Compared with cross products, so it is a tolerance in area, not in distance.
constexpr double aimTolerance = 0.01;
constexpr double aimLeastProgress = 0.1;

bool aimFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

double aimCross(Point u, Point v) {
    return u.x * v.y - u.y * v.x;
}

Point aimMinus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

// Twice the centre: the sides are told apart by comparing centres, which halving both would not change.
double aimTwiceMidX(const Rect& r) {
    return r.minX() + r.maxX();
}

double aimTwiceMidY(const Rect& r) {
    return r.minY() + r.maxY();
}

// The destination's edge that faces the source.
std::pair<Point, Point> aimNearEdge(const Rect& d, Side s) {
    switch (s) {
    case Side::right:
        return {{d.minX(), d.minY()}, {d.minX(), d.maxY()}};
    case Side::left:
        return {{d.maxX(), d.minY()}, {d.maxX(), d.maxY()}};
    case Side::up:
        return {{d.minX(), d.minY()}, {d.maxX(), d.minY()}};
    case Side::down:
    case Side::noSide:
        break;
    }
    return {{d.minX(), d.maxY()}, {d.maxX(), d.maxY()}};
}

} // namespace

bool isUsable(const Rect& rect) {
    return rect.isFinite() && !rect.isEmpty();
}

// The larger gap picks the axis, and a tie goes to the vertical one. Rectangles that overlap have
// two negative gaps and no side; touching ones still have a side. With x from 0 to 10 and 20 to 40
// and equal heights of 10, the gaps are 10 and -10, which gives right.
Side side(const Geometry& g) {
    const Rect& s = g.source;
    const Rect& d = g.destination;
    if (!isUsable(s) || !isUsable(d)) {
        return Side::noSide;
    }
    const double horizontalGap = std::max(d.minX() - s.maxX(), s.minX() - d.maxX());
    const double verticalGap = std::max(d.minY() - s.maxY(), s.minY() - d.maxY());
    if (!(std::max(horizontalGap, verticalGap) >= 0)) {
        return Side::noSide;
    }
    if (horizontalGap > verticalGap) {
        return aimTwiceMidX(d) > aimTwiceMidX(s) ? Side::right : Side::left;
    }
    return aimTwiceMidY(s) < aimTwiceMidY(d) ? Side::up : Side::down;
}

bool inTriangle(const Geometry& g, Point point, Point apex) {
    if (!aimFinite(point) || !aimFinite(apex)) {
        return false;
    }
    const Side s = side(g);
    if (s == Side::noSide) {
        return false;
    }
    const auto [p1, p2] = aimNearEdge(g.destination, s);
    // An apex in line with the edge spans no area, and the sign tests below would then mean
    // nothing.
    if (std::abs(aimCross(aimMinus(p1, apex), aimMinus(p2, apex))) <= aimTolerance) {
        return false;
    }
    const double c1 = aimCross(aimMinus(p1, apex), aimMinus(point, apex));
    const double c2 = aimCross(aimMinus(p2, p1), aimMinus(point, p1));
    const double c3 = aimCross(aimMinus(apex, p2), aimMinus(point, p2));
    // The edge's points run in a fixed order, so the winding depends on the side; either sign is
    // accepted if all three agree. For apex (0,0), edge (10,-5) to (10,5) and point (4,0) the
    // products are 20, 60 and 20: inside.
    const bool counterClockwise = c1 >= -aimTolerance && c2 >= -aimTolerance && c3 >= -aimTolerance;
    const bool clockwise = c1 <= aimTolerance && c2 <= aimTolerance && c3 <= aimTolerance;
    return counterClockwise || clockwise;
}

bool isHeading(const Geometry& g, Point from, Point to) {
    if (!aimFinite(from) || !aimFinite(to)) {
        return false;
    }
    double progress = 0;
    switch (side(g)) {
    case Side::right:
        progress = to.x - from.x;
        break;
    case Side::left:
        progress = from.x - to.x;
        break;
    case Side::up:
        progress = to.y - from.y;
        break;
    case Side::down:
        progress = from.y - to.y;
        break;
    case Side::noSide:
        return false;
    }
    // Progress is measured along the side's axis alone, so a sideways or backward move fails
    // before the triangle is tested.
    return progress > aimLeastProgress && inTriangle(g, to, from);
}

} // namespace marlet::QuickPanelMenuAim
