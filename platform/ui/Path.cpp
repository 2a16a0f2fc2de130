/*
 * Builds vector outlines and answers geometric questions about them. The shape methods reduce to
 * move, line and cubic elements, with arcs and ellipses approximated by cubics; polylines flattens
 * the elements, and trimmed and contains work on the flattened lines. The drawing methods put a
 * move into an empty path first, and polylines relies on that to have a line to append to.
 */
#include "platform/ui/Path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet::platform::ui {
namespace {

constexpr double kappa = 0.5522847498307936; // control length of a quarter circle of radius 1

Point lerpPoint(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The step count grows with the square root of the control polygon's length over the tolerance:
// length 100 at tolerance 0.25 gives sqrt(400) = 20 steps, with 256 as the limit. The start point
// p0 is not emitted, as the caller's line already ends there.
void flattenCubic(Point p0, Point p1, Point p2, Point p3, double tolerance, std::vector<Point>& out) {
    double bound = std::max(distance(p0, p1) + distance(p1, p2) + distance(p2, p3), 1e-9);
    int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(bound / tolerance))), 1, 256);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        double u = 1 - t;
        out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                       u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
}

// One rounded corner at `corner`, arriving along `in` and leaving along `out` (unit directions).
void addCorner(Path& path, Point corner, Point in, Point out, double radius, double smoothing) {
    auto at = [&](double back, double along) {
        return Point{corner.x - back * in.x + along * out.x, corner.y - back * in.y + along * out.y};
    };
    if (radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const double deg = std::numbers::pi / 180;
    // The corner is a cubic, a circular arc and a mirrored cubic, taking p of each edge. With
    // smoothing 0 the arc measures 90 degrees, a to d come to about 0 and the cubics are skipped.
    // With smoothing 0.6, p is 1.6 radii and the arc keeps 36 degrees, starting about 0.546 radii
    // back and 0.109 along.
    double p = (1 + smoothing) * radius;
    double arcMeasure = 90 * (1 - smoothing);
    double arcSection = std::sin(arcMeasure / 2 * deg) * radius * std::sqrt(2.0);
    double alpha = (90 - arcMeasure) / 2;
    double tangent = radius * std::tan(alpha / 2 * deg);
    double beta = 45 * smoothing;
    double c = tangent * std::cos(beta * deg);
    double d = c * std::tan(beta * deg);
    double b = (p - arcSection - c - d) / 3;
    double a = 2 * b;
    path.lineTo(at(p, 0));
    Point arcStart = at(p - a - b - c, d);
    if (smoothing > 0) {
        path.cubicTo(at(p - a, 0), at(p - a - b, 0), arcStart);
    }
    Point arcEnd = at(d, p - a - b - c);
    Point center = at(radius, radius);
    double start = std::atan2(arcStart.y - center.y, arcStart.x - center.x);
    double end = std::atan2(arcEnd.y - center.y, arcEnd.x - center.x);
    bool clockwise = in.x * out.y - in.y * out.x > 0;
    path.addArc(center, radius, start, end, clockwise);
    if (smoothing > 0) {
        path.cubicTo(at(0, p - a - b), at(0, p - a), at(0, p));
    }
}

} // namespace

Point Path::current() const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        switch (it->verb) {
        case Verb::move:
        case Verb::line:
            return it->points[0];
        case Verb::quad:
            return it->points[1];
        case Verb::cubic:
            return it->points[2];
        case Verb::close:
            return subpathStart();
        }
    }
    return {};
}

Point Path::subpathStart() const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->verb == Verb::move) {
            return it->points[0];
        }
    }
    return {};
}

void Path::moveTo(Point p) {
    outline_.reset();
    elements_.push_back({Verb::move, {p}});
}

void Path::lineTo(Point p) {
    outline_.reset();
    if (elements_.empty()) {
        moveTo(p);
        return;
    }
    elements_.push_back({Verb::line, {p}});
}

void Path::quadTo(Point control, Point p) {
    outline_.reset();
    if (elements_.empty()) {
        moveTo(control);
    }
    elements_.push_back({Verb::quad, {control, p}});
}

void Path::cubicTo(Point control1, Point control2, Point p) {
    outline_.reset();
    if (elements_.empty()) {
        moveTo(control1);
    }
    elements_.push_back({Verb::cubic, {control1, control2, p}});
}

void Path::closeSubpath() {
    outline_.reset();
    if (!elements_.empty() && elements_.back().verb != Verb::close) {
        elements_.push_back({Verb::close, {}});
    }
}

void Path::addLines(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        i == 0 ? moveTo(points[i]) : lineTo(points[i]);
    }
}

void Path::addRect(const Rect& rect) {
    const bool alone = elements_.empty();
    addLines(
        {rect.origin, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}});
    closeSubpath();
    if (alone) {
        // Set after the elements, because moveTo, lineTo and closeSubpath each reset it.
        outline_ = Outline{Outline::Kind::rectangle, rect, {}, CornerStyle::circular};
    }
}

void Path::addEllipse(const Rect& rect) {
    const bool alone = elements_.empty();
    double rx = rect.size.width / 2;
    double ry = rect.size.height / 2;
    double cx = rect.minX() + rx;
    double cy = rect.minY() + ry;
    double kx = rx * kappa;
    double ky = ry * kappa;
    moveTo({cx + rx, cy});
    cubicTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    cubicTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    cubicTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    cubicTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
    if (alone) {
        outline_ = Outline{Outline::Kind::ellipse, rect, {}, CornerStyle::circular};
    }
}

void Path::addRoundedRect(const Rect& rect, double radius, CornerStyle style) {
    addRoundedRect(rect, CornerRadii{radius, radius, radius, radius}, style);
}

void Path::addRoundedRect(const Rect& rect, CornerRadii radii, CornerStyle style) {
    const bool alone = elements_.empty();
    double half = std::min(rect.size.width, rect.size.height) / 2;
    struct Corner {
        double r;
        double smoothing;
    };
    // The continuous corner reaches further along the edges; where there is no room it turns circular.
    auto corner = [&](double radius) {
        double r = std::clamp(radius, 0.0, half);
        // Keeps (1 + smoothing) * r within half. With half 20, radius 10 gets the full 0.6 and
        // reaches 16, radius 16 gets 20 / 16 - 1 = 0.25 and reaches 20, and radius 20 gets 0. The
        // r > 0 test also avoids a division by zero.
        double smoothing = style == CornerStyle::continuous && r > 0 ? std::clamp(half / r - 1, 0.0, 0.6) : 0;
        return Corner{r, smoothing};
    };
    const Corner tlc = corner(radii.topLeft);
    const Corner trc = corner(radii.topRight);
    const Corner brc = corner(radii.bottomRight);
    const Corner blc = corner(radii.bottomLeft);
    Point tl = rect.origin;
    Point tr{rect.maxX(), rect.minY()};
    Point br{rect.maxX(), rect.maxY()};
    Point bl{rect.minX(), rect.maxY()};
    // Starts where the top-left corner will end on the top edge, so that the fourth addCorner
    // returns to this point before the close.
    moveTo({tl.x + (1 + tlc.smoothing) * tlc.r, tl.y});
    addCorner(*this, tr, {1, 0}, {0, 1}, trc.r, trc.smoothing);
    addCorner(*this, br, {0, 1}, {-1, 0}, brc.r, brc.smoothing);
    addCorner(*this, bl, {-1, 0}, {0, -1}, blc.r, blc.smoothing);
    addCorner(*this, tl, {0, -1}, {1, 0}, tlc.r, tlc.smoothing);
    closeSubpath();
    if (alone) {
        outline_ = Outline{Outline::Kind::roundedRectangle, rect, radii, style};
    }
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    // Brings the sweep to the sign of the asked direction: clockwise from π to -π/2 gives -3π/2,
    // raised to π/2. A sweep already of that sign is kept, even beyond a full turn.
    if (clockwise) {
        while (sweep < 0) {
            sweep += twoPi;
        }
    } else {
        while (sweep > 0) {
            sweep -= twoPi;
        }
    }
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // After a close the arc opens its own subpath; otherwise a line joins it to the current point.
    // Both calls also reset the outline, which the direct push_back below does not.
    elements_.empty() || elements_.back().verb == Verb::close ? moveTo(start) : lineTo(start);
    // One cubic for each quarter turn begun. The 1e-9 keeps a quarter turn that rounding has made
    // slightly too long from being split in two.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    // Control length for one segment: a quarter turn gives 4/3 * tan(π/8) = 0.5523 radii, the same
    // as kappa. A negative step makes it negative, which turns the tangents round for
    // anticlockwise arcs.
    double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        double next = angle + step;
        Point p0{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
        Point p3{center.x + radius * std::cos(next), center.y + radius * std::sin(next)};
        Point p1{p0.x - k * std::sin(angle), p0.y + k * std::cos(angle)};
        Point p2{p3.x + k * std::sin(next), p3.y - k * std::cos(next)};
        elements_.push_back({Verb::cubic, {p1, p2, p3}});
        angle = next;
    }
}

void Path::addPath(const Path& other, const Transform& transform) {
    outline_.reset();
    for (Element element : other.elements_) {
        for (Point& p : element.points) {
            p = transform.apply(p);
        }
        elements_.push_back(element);
    }
}

// Collects each subpath's segments with their start points, then emits them backwards, each ending
// where it used to start. Move A, line B, cubic to C becomes move C, cubic to B with its two
// controls swapped, line A.
Path Path::reversed() const {
    Path out;
    auto endOf = [](const Element& e) {
        return e.verb == Verb::quad ? e.points[1] : e.verb == Verb::cubic ? e.points[2] : e.points[0];
    };
    std::size_t i = 0;
    while (i < elements_.size()) {
        Point at = endOf(elements_[i++]);
        std::vector<std::pair<Point, Element>> segments; // each with the point it starts from
        bool closed = false;
        while (i < elements_.size() && elements_[i].verb != Verb::move) {
            const Element& e = elements_[i++];
            if (e.verb == Verb::close) {
                closed = true;
                break;
            }
            segments.emplace_back(at, e);
            at = endOf(e);
        }
        out.moveTo(at);
        for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
            const auto& [from, e] = *segment;
            switch (e.verb) {
            case Verb::quad:
                out.quadTo(e.points[0], from);
                break;
            case Verb::cubic:
                out.cubicTo(e.points[1], e.points[0], from);
                break;
            default:
                out.lineTo(from);
                break;
            }
        }
        if (closed) {
            out.closeSubpath();
        }
    }
    return out;
}

Path Path::transformed(const Transform& transform) const {
    Path path;
    path.addPath(*this, transform);
    return path;
}

Rect Path::boundingRect() const {
    if (elements_.empty()) {
        return {};
    }
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Element& element : elements_) {
        // Counts the points a verb uses. The unused ones hold zeros in a fresh element and would
        // pull the box to the origin; a close uses none.
        int count = element.verb == Verb::cubic   ? 3
                    : element.verb == Verb::quad  ? 2
                    : element.verb == Verb::close ? 0
                                                  : 1;
        for (int i = 0; i < count; ++i) {
            x0 = std::min(x0, element.points[i].x);
            y0 = std::min(y0, element.points[i].y);
            x1 = std::max(x1, element.points[i].x);
            y1 = std::max(y1, element.points[i].y);
        }
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

std::vector<std::vector<Point>> Path::polylines(double tolerance) const {
    std::vector<std::vector<Point>> lines;
    Point last{};
    for (const Element& element : elements_) {
        switch (element.verb) {
        case Verb::move:
            lines.push_back({element.points[0]});
            break;
        case Verb::line:
            lines.back().push_back(element.points[0]);
            break;
        case Verb::quad: {
            // Raises the quadratic to the cubic that traces the same curve: its controls lie two
            // thirds of the way from each end to the single control.
            Point c1 = lerpPoint(last, element.points[0], 2.0 / 3);
            Point c2 = lerpPoint(element.points[1], element.points[0], 2.0 / 3);
            flattenCubic(last, c1, c2, element.points[1], tolerance, lines.back());
            break;
        }
        case Verb::cubic:
            flattenCubic(last, element.points[0], element.points[1], element.points[2], tolerance,
                         lines.back());
            break;
        case Verb::close:
            lines.back().push_back(lines.back().front());
            // Opens a new line at the same start, since elements may follow a close without a
            // move. If none do, it keeps one point and is erased below.
            lines.push_back({lines.back().front()});
            break;
        }
        last = lines.back().back();
    }
    std::erase_if(lines, [](const auto& line) { return line.size() < 2; });
    return lines;
}

// Works on the flattened outline, so the result holds only moves and lines, without closes.
// Fractions are of the summed length of all subpaths in order; an empty range or an outline with
// no length gives an empty path.
Path Path::trimmed(double from, double to) const {
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    Path path;
    auto lines = polylines();
    double total = 0;
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            total += distance(line[i - 1], line[i]);
        }
    }
    if (to <= from || total <= 0) {
        return path;
    }
    double start = from * total;
    double end = to * total;
    double walked = 0;
    for (const auto& line : lines) {
        bool drawing = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            double length = distance(line[i - 1], line[i]);
            // The wanted range as fractions of this segment. With two segments of length 10 and a
            // range of 0.25 to 0.75, start is 5 and end 15: the first gives 0.5 to 1, the second 0
            // to 0.5. The 1e-12 prevents a division by zero on repeated points.
            double a = std::clamp((start - walked) / std::max(length, 1e-12), 0.0, 1.0);
            double b = std::clamp((end - walked) / std::max(length, 1e-12), 0.0, 1.0);
            if (b > a) {
                if (!drawing) {
                    path.moveTo(lerpPoint(line[i - 1], line[i], a));
                    drawing = true;
                }
                path.lineTo(lerpPoint(line[i - 1], line[i], b));
            }
            walked += length;
        }
    }
    return path;
}

bool Path::contains(Point p) const {
    int winding = 0;
    for (const auto& line : polylines(0.25)) {
        std::vector<Point> ring = line;
        if (ring.front() != ring.back()) {
            ring.push_back(ring.front());
        }
        for (std::size_t i = 1; i < ring.size(); ++i) {
            Point a = ring[i - 1];
            Point b = ring[i];
            double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // Counts the edges a ray from p towards +x crosses, by direction. One end of the y
            // range is inclusive and the other exclusive, so a vertex shared by two edges counts
            // once and horizontal edges are skipped. For p (5, 5) in a square from 0 to 10 drawn
            // by addRect, only the right edge counts, giving 1.
            if (a.y <= p.y && b.y > p.y && cross > 0) {
                ++winding;
            } else if (a.y > p.y && b.y <= p.y && cross < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

} // namespace marlet::platform::ui
