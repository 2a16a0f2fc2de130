/*
 * Turns a scale or rotation into a transform about the anchor's point in the frame; degrees become
 * radians, so 180 gives pi.
 */
#include "platform/ui/Effect.hpp"

#include <numbers>

namespace marlet::platform::ui {

std::optional<Transform> Effect::transform(Rect frame) const {
    switch (kind) {
    case Kind::scale:
        return Transform::about(anchor.in(frame), Transform::scale(amount, amountY));
    case Kind::rotation:
        return Transform::about(anchor.in(frame), Transform::rotation(amount * std::numbers::pi / 180));
    default:
        return std::nullopt;
    }
}

} // namespace marlet::platform::ui
