#pragma once

#include "platform/ui/View.hpp"

namespace marlet::platform::ui {

// The platform's materials behind panels, popovers and sidebars.
enum class Material { windowBackground, popover, menu, sidebar, hudWindow, headerView };

// A visual-effect backdrop: the stand-in draws the material as a flat translucent fill for the colour
// scheme (no blur of what lies behind the window), taking the space offered.
View VisualEffect(Material material);

} // namespace marlet::platform::ui
