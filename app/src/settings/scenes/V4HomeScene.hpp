#pragma once

#include "platform/ui/View.hpp"
#include "settings/scenes/V4SceneFrame.hpp"

#include <functional>

namespace marlet {

namespace ui = platform::ui;

// One demo scene: how many steps it has and how a moment of it is drawn. The drawing holds its sample
// texts already in the interface language, so a frame reads no settings.
struct V4HomeScene {
    int count = 1;
    std::function<ui::View(const V4SceneFrame&)> draw;
};

} // namespace marlet
