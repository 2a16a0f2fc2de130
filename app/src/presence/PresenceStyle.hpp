#pragma once

#include "platform/foundation/RawValues.hpp"
#include "presence/DropPlacement.hpp"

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

// Posted (default center, main thread) when the chosen presence shows the status item.
inline constexpr std::string_view statusItemWantedNotification = "PresenceStyle.statusItemWanted";
void apply();

} // namespace PresenceStyles

} // namespace marlet
