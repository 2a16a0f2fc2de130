#pragma once

#include "platform/ui/Animation.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/scenes/V4SceneFrame.hpp"

#include <functional>
#include <optional>

namespace marlet {

namespace ui = platform::ui;

// Plays a scene from one number: `clock` steps into it. A new clock value is reached by `animation`,
// the scene's content drawn afresh on every display frame on the way; without one it is shown at once.
struct V4HomeSceneClock {
    double clock = 0;
    int count = 1;
    std::function<ui::View(const V4SceneFrame&)> content;
    std::optional<ui::Animation> animation;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
