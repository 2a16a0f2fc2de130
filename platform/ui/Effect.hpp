#pragma once

#include "platform/ui/Shape.hpp"
#include "platform/ui/Transform.hpp"

#include <optional>

namespace marlet::platform::ui {

// A drawing effect on a view and what it holds, applied in the order the modifiers were written.
struct Effect {
    enum class Kind { opacity, shadow, blur, clip, scale, rotation, mask };

    Kind kind = Kind::opacity;
    double amount = 1;  // opacity; blur radius; scale x; degrees
    double amountY = 1; // scale y
    Color color{};      // shadow
    double radius = 0;  // shadow blur radius
    Point shadowOffset{};
    std::optional<Shape> shape{};         // clip
    std::optional<LinearGradient> mask{}; // its alpha over the view's frame scales what it draws
    UnitPoint anchor = UnitPoint::center();

    // How a scale or a rotation moves what a view of `frame` draws (and where it takes clicks);
    // none for the other kinds.
    std::optional<Transform> transform(Rect frame) const;
};

} // namespace marlet::platform::ui
