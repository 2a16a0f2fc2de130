#include "settings/scenes/V4HomeSceneClock.hpp"

namespace marlet {

ui::View V4HomeSceneClock::body(ui::Context& context) const {
    // A zero-length animation jumps whatever animation the change came with.
    const double shown = context.animated(clock, animation.value_or(ui::Animation::linear(0)));
    return content ? content(V4SceneFrame::of(count, shown)) : ui::View();
}

} // namespace marlet
