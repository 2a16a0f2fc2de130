#pragma once

#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet::platform::ui {

class View;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash{}; // lengths drawn and left out in turn, starting with a drawn one
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

// A shape: an outline made to fit a rectangle. As a view it takes the space offered to it and fills or
// strokes its outline there.
class Shape {
public:
    static Shape rectangle();
    static Shape roundedRectangle(double radius, CornerStyle style = CornerStyle::circular);
    // Ends rounded by half the shorter side.
    static Shape capsule(CornerStyle style = CornerStyle::circular);
    // The largest circle centred in the rectangle.
    static Shape circle();
    static Shape ellipse();
    // A fixed outline in the view's own coordinates (its top-left corner at 0, 0).
    static Shape path(Path path);
    // An outline computed from the rectangle; `name` stands for it in the tree dump.
    static Shape custom(std::string name, std::function<Path(const Rect&)> make);

    Path path(const Rect& rect) const;
    // The same shape in a rectangle smaller by `amount` on every side.
    Shape inset(double amount) const;
    // The part of the outline from `from` to `to`, fractions of its length.
    Shape trim(double from, double to) const;
    // The outline turned around the rectangle's centre; positive degrees turn clockwise.
    Shape rotation(double degrees) const;
    // For the tree dump, e.g. "rounded-rectangle(8 continuous)".
    std::string describe() const;
    bool operator==(const Shape& other) const;

    View fill(Paint paint) const;
    // Strokes the outline centred on it: half the line lies outside.
    View stroke(Paint paint, StrokeStyle style = {}) const;
    // Strokes the outline inside the shape's edge.
    View strokeBorder(Paint paint, StrokeStyle style = {}) const;

private:
    enum class Kind { rectangle, roundedRectangle, capsule, circle, ellipse, path, custom };

    Kind kind_ = Kind::rectangle;
    double radius_ = 0;
    CornerStyle style_ = CornerStyle::circular;
    std::shared_ptr<const Path> path_;
    std::shared_ptr<const std::function<Path(const Rect&)>> make_;
    std::string name_;
    double inset_ = 0;
    double trimFrom_ = 0;
    double trimTo_ = 1;
    double rotation_ = 0;
};

} // namespace marlet::platform::ui
