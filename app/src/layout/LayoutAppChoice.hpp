#pragma once

#include "layout/LayoutAppMode.hpp"

#include <optional>
#include <string>

namespace marlet {

// One row of the settings page's application lists.
struct LayoutAppChoice {
    std::string bundleID;
    std::string name;
    // The application's icon as an image file (the workspace's icon for its bundle); none when it
    // has none, and the row shows the name's first characters instead.
    std::optional<std::string> icon;
    LayoutAppMode mode = LayoutAppMode::normal;

    bool operator==(const LayoutAppChoice&) const = default;
};

} // namespace marlet
