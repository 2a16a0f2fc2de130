#pragma once

#include "platform/desktop/Menu.hpp"

#include <string_view>

namespace marlet::TypingFeatureMenuVisibility {

inline constexpr std::string_view layoutIdentifier = "marlet.typing.layout";
inline constexpr std::string_view layoutSoundIdentifier = "marlet.typing.layout-sound";
inline constexpr std::string_view polishIdentifier = "marlet.typing.polish";

// Hides the layout rows when no layout language is available and the polish row when no polish
// language is; only the menu's own rows are looked at, not its submenus.
void apply(platform::Menu& menu, bool layoutAvailable, bool polishAvailable);

} // namespace marlet::TypingFeatureMenuVisibility
