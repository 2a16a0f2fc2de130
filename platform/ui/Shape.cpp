/*
 * Builds shape values, turns them into outlines for a given rectangle and names them for the tree
 * dump. A factory sets a kind and the fields that kind uses, leaving the rest at their defaults;
 * the modifiers change a copy and leave the original as it was. Nothing is computed until an
 * outline is asked for: the inset then shrinks the rectangle, the kind's outline is built, and
 * trim and rotation follow in that order, whatever order the modifiers were called in.
 */
#include "platform/ui/Shape.hpp"

#include "platform/ui/Format.hpp"

#include <numbers>

namespace marlet::platform::ui {

Shape Shape::rectangle() {
    return Shape();
}

Shape Shape::roundedRectangle(double radius, CornerStyle style) {
    Shape shape;
    shape.kind_ = Kind::roundedRectangle;
    shape.radius_ = radius;
    shape.style_ = style;
    return shape;
}

Shape Shape::capsule(CornerStyle style) {
    Shape shape;
    shape.kind_ = Kind::capsule;
    shape.style_ = style;
    return shape;
}

Shape Shape::circle() {
    Shape shape;
    shape.kind_ = Kind::circle;
    return shape;
}

Shape Shape::ellipse() {
    Shape shape;
    shape.kind_ = Kind::ellipse;
    return shape;
}

Shape Shape::path(Path path) {
    Shape shape;
    shape.kind_ = Kind::path;
    // Copies of the shape share this one immutable path, so a modifier does not duplicate the
    // outline.
    shape.path_ = std::make_shared<const Path>(std::move(path));
    return shape;
}

Shape Shape::custom(std::string name, std::function<Path(const Rect&)> make) {
    Shape shape;
    shape.kind_ = Kind::custom;
    shape.name_ = std::move(name);
    // Held by pointer so that copies of the shape keep the very same function, which is what
    // equality compares.
    shape.make_ = std::make_shared<const std::function<Path(const Rect&)>>(std::move(make));
    return shape;
}

Shape Shape::inset(double amount) const {
    Shape shape = *this;
    // Insets add up: inset(2).inset(3) shrinks the rectangle by 5 on each side.
    shape.inset_ += amount;
    return shape;
}

Shape Shape::trim(double from, double to) const {
    Shape shape = *this;
    // A trim is relative to the part already kept, so trims nest: trim(0.5, 1).trim(0, 0.5) has a
    // span of 0.5 and keeps 0.5 to 0.75. Both ends start from this shape's trimFrom_, not from the
    // copy's, which has changed by the second line.
    double span = trimTo_ - trimFrom_;
    shape.trimFrom_ = trimFrom_ + span * from;
    shape.trimTo_ = trimFrom_ + span * to;
    return shape;
}

Shape Shape::rotation(double degrees) const {
    Shape shape = *this;
    shape.rotation_ += degrees;
    return shape;
}

Path Shape::path(const Rect& frame) const {
    Rect rect = ui::inset(frame, inset_, inset_);
    Path out;
    switch (kind_) {
    case Kind::rectangle:
        out.addRect(rect);
        break;
    case Kind::roundedRectangle:
        out.addRoundedRect(rect, radius_, style_);
        break;
    case Kind::capsule:
        out.addRoundedRect(rect, std::min(rect.size.width, rect.size.height) / 2, style_);
        break;
    case Kind::circle: {
        double side = std::min(rect.size.width, rect.size.height);
        // The spare length is split evenly on both sides: in a rectangle of 100 by 40 the side is
        // 40 and the circle starts 30 in from the left.
        out.addEllipse(
            {{rect.minX() + (rect.size.width - side) / 2, rect.minY() + (rect.size.height - side) / 2},
             {side, side}});
        break;
    }
    case Kind::ellipse:
        out.addEllipse(rect);
        break;
    case Kind::path:
        // A fixed outline is moved to the frame's own corner and not fitted to the rectangle, so
        // the inset has no effect on it.
        out.addPath(*path_, Transform::translation(frame.minX(), frame.minY()));
        break;
    case Kind::custom:
        out = (*make_)(rect);
        break;
    }
    if (trimFrom_ > 0 || trimTo_ < 1) {
        out = out.trimmed(trimFrom_, trimTo_);
    }
    if (rotation_ != 0) {
        // The turn is about the centre of the whole frame: the outline is moved so that the centre
        // lies at the origin, turned there, and moved back.
        Point c{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
        out = out.transformed(Transform::translation(-c.x, -c.y)
                                  .then(Transform::rotation(rotation_ * std::numbers::pi / 180))
                                  .then(Transform::translation(c.x, c.y)));
    }
    return out;
}

std::string Shape::describe() const {
    std::string corners = style_ == CornerStyle::continuous ? " continuous" : "";
    std::string text;
    switch (kind_) {
    case Kind::rectangle:
        text = "rectangle";
        break;
    case Kind::roundedRectangle:
        text = "rounded-rectangle(" + formatNumber(radius_) + corners + ")";
        break;
    case Kind::capsule:
        text = "capsule" + (corners.empty() ? std::string() : "(continuous)");
        break;
    case Kind::circle:
        text = "circle";
        break;
    case Kind::ellipse:
        text = "ellipse";
        break;
    case Kind::path:
        text = "path";
        break;
    case Kind::custom:
        text = name_;
        break;
    }
    if (inset_ != 0) {
        text += " inset " + formatNumber(inset_);
    }
    if (trimFrom_ > 0 || trimTo_ < 1) {
        text += " trim " + formatNumber(trimFrom_) + "..." + formatNumber(trimTo_);
    }
    if (rotation_ != 0) {
        text += " rotated " + formatNumber(rotation_);
    }
    return text;
}

bool Shape::operator==(const Shape& other) const {
    // This runs before the kinds are compared, so other.path_ may be null when only this shape is
    // a path; the check keeps it from being dereferenced. Shared paths are equal by pointer and
    // skip the comparison of their contents.
    bool samePath = kind_ != Kind::path || (other.path_ && (path_ == other.path_ || *path_ == *other.path_));
    // Functions cannot be compared, so custom shapes are equal only when they share one make_, as
    // copies do. Two made by separate calls differ even under the same name.
    return kind_ == other.kind_ && radius_ == other.radius_ && style_ == other.style_ && samePath &&
           make_ == other.make_ && name_ == other.name_ && inset_ == other.inset_ &&
           trimFrom_ == other.trimFrom_ && trimTo_ == other.trimTo_ && rotation_ == other.rotation_;
}

} // namespace marlet::platform::ui
