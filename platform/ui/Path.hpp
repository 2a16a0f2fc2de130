#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/Transform.hpp"

#include <array>
#include <optional>
#include <vector>

namespace marlet::platform::ui {

// How a rounded rectangle turns its corners: a circular arc, or the smoother curve whose curvature
// grows gradually from the straight edge (it starts further along the edges than the arc would).
enum class CornerStyle { circular, continuous };

// The radii of a rectangle's four corners.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    bool operator==(const CornerRadii&) const = default;
};

// What a path made of one rectangle, rounded rectangle or ellipse alone was made from.
struct Outline {
    enum class Kind { rectangle, roundedRectangle, ellipse };
    Kind kind = Kind::rectangle;
    Rect rect;
    CornerRadii radii; // as given, before they are reduced to fit
    CornerStyle style = CornerStyle::circular;
    bool operator==(const Outline&) const = default;
};

// A vector outline of straight lines and Bézier curves, in points.
class Path {
public:
    enum class Verb { move, line, quad, cubic, close };
    struct Element {
        Verb verb = Verb::move;
        std::array<Point, 3> points{}; // the end point is last: points[0] for move and line
        bool operator==(const Element&) const = default;
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point p);
    void cubicTo(Point control1, Point control2, Point p);
    void closeSubpath();

    void addLines(const std::vector<Point>& points);
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    // Corner radii larger than half the shorter side are reduced to it.
    void addRoundedRect(const Rect& rect, double radius, CornerStyle style = CornerStyle::circular);
    // Each corner its own radius.
    void addRoundedRect(const Rect& rect, CornerRadii radii, CornerStyle style = CornerStyle::circular);
    // An arc of a circle from `startAngle` to `endAngle` (radians, 0 along +x); clockwise on screen means
    // growing angles. It continues the current subpath with a line, or starts one.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addPath(const Path& other, const Transform& transform = {});

    const std::vector<Element>& elements() const { return elements_; }
    // The shape the path was made as, when it is one rectangle, rounded rectangle or ellipse alone.
    const std::optional<Outline>& outline() const { return outline_; }
    bool isEmpty() const { return elements_.empty(); }
    Path transformed(const Transform& transform) const;
    // The same outline run the other way round: added to a path it cuts a hole where it lies inside,
    // by the non-zero winding rule.
    Path reversed() const;
    // The box around every point, control points included.
    Rect boundingRect() const;
    // Subpaths as polylines no further than `tolerance` from the curves; a closed subpath repeats its
    // first point at its end.
    std::vector<std::vector<Point>> polylines(double tolerance = 0.1) const;
    // The part of the outline from `from` to `to`, fractions of its whole length (0...1).
    Path trimmed(double from, double to) const;
    // Whether the point lies inside, by the non-zero winding rule.
    bool contains(Point p) const;
    bool operator==(const Path& other) const { return elements_ == other.elements_; }

private:
    Point current() const;
    Point subpathStart() const;

    std::vector<Element> elements_;
    std::optional<Outline> outline_;
};

} // namespace marlet::platform::ui
