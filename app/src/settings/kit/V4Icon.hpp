#pragma once

#include "platform/ui/Path.hpp"

#include <optional>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The built-in line icons of the settings surfaces: outlines on a 16 by 16 grid, stored as SVG text.
enum class V4Icon {
    gear,
    kbd,
    wave,
    bubble,
    wand,
    abc,
    video,
    book,
    block,
    chart,
    paint,
    lock,
    search,
    chev,
    out,
    down,
    share,
    spark,
    sun,
    cup,
    clock,
    target,
    user
};

namespace V4Icons {
// The case name ("gear", "chev", ...).
std::string_view rawValue(V4Icon icon);
// The icon of that exact case name, none for any other text.
std::optional<V4Icon> fromRawValue(std::string_view raw);
// The icon's artwork.
std::string_view svg(V4Icon icon);
// The icon's path in grid units, read from its artwork once per process. Any thread.
ui::Path cachedPath(V4Icon icon);
} // namespace V4Icons

} // namespace marlet
