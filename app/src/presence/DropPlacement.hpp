#pragma once

#include "platform/foundation/RawValues.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// Where the presence drop, and with it the quick panel, sits on a screen.
enum class DropPlacement { top, bottomLeft, bottomRight };

namespace DropPlacements {
inline constexpr platform::RawValues<DropPlacement, 3> names{{{
    {DropPlacement::top, "top"},
    {DropPlacement::bottomLeft, "bottomLeft"},
    {DropPlacement::bottomRight, "bottomRight"},
}}};
constexpr std::string_view rawValue(DropPlacement placement) {
    return names.rawValue(placement);
}
constexpr std::optional<DropPlacement> fromRawValue(std::string_view raw) {
    return names.parse(raw);
}
constexpr bool isBottom(DropPlacement placement) {
    return placement != DropPlacement::top;
}
} // namespace DropPlacements

} // namespace marlet
