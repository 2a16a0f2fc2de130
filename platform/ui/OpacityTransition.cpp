/*
 * Chooses between nothing, the plain content and faded content by comparing an animated opacity
 * with its end values 0 and 1.
 */
#include "platform/ui/OpacityTransition.hpp"

namespace marlet::platform::ui {

View OpacityTransition::body(Context& context) const {
    const double shown = context.animated(present ? 1.0 : 0.0, animation);
    if (!present && shown <= 0) {
        return {};
    }
    if (present && shown >= 1) {
        return content;
    }
    return content.opacity(shown).allowsHitTesting(present);
}

} // namespace marlet::platform::ui
