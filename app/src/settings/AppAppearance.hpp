#pragma once

#include "platform/foundation/RawValues.hpp"

#include <string_view>

namespace marlet {

// The app's appearance: following macOS, always light or always dark.
enum class AppAppearance { system, light, dark };

namespace Appearance {
inline constexpr std::string_view key = "appearance";
inline constexpr platform::RawValues<AppAppearance, 3> names{{{
    {AppAppearance::system, "system"},
    {AppAppearance::light, "light"},
    {AppAppearance::dark, "dark"},
}}};
// The stored appearance; `system` when none or an unknown one is stored.
AppAppearance current();
// Gives the whole application the stored appearance, so every window without its own takes it.
void apply();
} // namespace Appearance

} // namespace marlet
