#pragma once

#include "platform/ui/View.hpp"

#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// An application's icon on a small rounded square; without one, or with a file that cannot be read as
// an image, the first two characters of its name (whole characters, as written) on grey.
struct V4AppIcon {
    static constexpr double side = 22;

    std::string name;
    std::optional<std::string> icon; // the icon's image file

    // What the grey square shows.
    static std::string initials(std::string_view name);

    ui::View body() const;
};

} // namespace marlet
