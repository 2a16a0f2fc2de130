#pragma once

#include "platform/foundation/RawValues.hpp"
#include "presence/DropPlacement.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace marlet {

// How the app shows that it is present: the drop at the top of each screen or in a lower corner, or
// an icon in the menu bar. Main thread.
enum class PresenceStyle { drop, dropBottomLeft, dropBottomRight, barIcon };

namespace PresenceStyles {

inline constexpr std::string_view key = "presenceStyle";
inline constexpr platform::RawValues<PresenceStyle, 4> names{{{
    {PresenceStyle::drop, "drop"},
    {PresenceStyle::dropBottomLeft, "dropBottomLeft"},
    {PresenceStyle::dropBottomRight, "dropBottomRight"},
    {PresenceStyle::barIcon, "barIcon"},
}}};
constexpr std::string_view rawValue(PresenceStyle style) {
    return names.rawValue(style);
}
constexpr std::optional<PresenceStyle> fromRawValue(std::string_view raw) {
    return names.parse(raw);
}
// The drop styles in order onto the placements; the bar icon has none.
constexpr std::optional<DropPlacement> placement(PresenceStyle style) {
    switch (style) {
    case PresenceStyle::drop:
        return DropPlacement::top;
    case PresenceStyle::dropBottomLeft:
        return DropPlacement::bottomLeft;
    case PresenceStyle::dropBottomRight:
        return DropPlacement::bottomRight;
    case PresenceStyle::barIcon:
        break;
    }
    return std::nullopt;
}

// The chosen style; `drop` when none or an unknown one is stored.
PresenceStyle stored();
// The chosen style, with the icon in place of the top drop while the menu bar hides itself.
PresenceStyle effective();

// What the presence asks of the areas above it: the shell's status item and the quick panel's hover
// zones. The shell registers them.
struct Hooks {
    std::function<void()> installStatusItem;
    std::function<void()> removeStatusItem;
    std::function<void(PresenceStyle)> installHoverZones;
    std::function<void()> removeHoverZones;
};
void setHooks(Hooks hooks);

// Stores the choice, logs it and applies it.
void select(PresenceStyle style);
// The icon with the drop under it, or the drop at its placement with the hover zones beside it.
void apply();

} // namespace PresenceStyles

} // namespace marlet
