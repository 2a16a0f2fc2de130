#pragma once

#include "layout/LayoutAppMode.hpp"

#include <optional>
#include <string>

namespace marlet {

// One row of the settings page's application lists.
struct LayoutAppChoice {
    std::string bundleID;
    std::string name;
    // The file whose icon the row shows: the stand-in desktop draws no icons, so a row names the
    // application file and the view layer draws its icon.
    std::optional<std::string> icon;
    LayoutAppMode mode = LayoutAppMode::normal;

    bool operator==(const LayoutAppChoice&) const = default;
};

} // namespace marlet
