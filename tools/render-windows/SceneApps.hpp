#pragma once

#include "layout/LayoutAppChoice.hpp"

#include <string>
#include <utility>
#include <vector>

namespace marlet::tools {

// The layout exceptions' rows of the scenes' applications, each made as the layout switcher makes it
// from the bundle installed under its identifier: Xcode, Figma, Notes and Mail with their icons,
// Terminal without one. The bundles lie in a folder of the run's own, made on first use and removed
// with the platform.
std::vector<LayoutAppChoice> sceneAppChoices(const std::vector<std::pair<std::string, LayoutAppMode>>& apps);

} // namespace marlet::tools
