#pragma once

#include <string_view>

namespace marlet {

// Where the presence drop, and with it the quick panel, sits on a screen.
enum class DropPlacement { top, bottomLeft, bottomRight };

namespace DropPlacements {
std::string_view rawValue(DropPlacement placement);
constexpr bool isBottom(DropPlacement placement) {
    return placement != DropPlacement::top;
}
} // namespace DropPlacements

} // namespace marlet
