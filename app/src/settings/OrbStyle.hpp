#pragma once

#include "platform/foundation/RawValues.hpp"

#include <string_view>

namespace marlet {

// The presence's design: the solar light or the water drop.
enum class AppOrbStyle { light, water };

namespace OrbStyle {
inline constexpr std::string_view key = "orbStyle";
inline constexpr platform::RawValues<AppOrbStyle, 2> names{{{
    {AppOrbStyle::light, "light"},
    {AppOrbStyle::water, "water"},
}}};
// The stored design; light when none or an unknown one is stored.
AppOrbStyle current();
} // namespace OrbStyle

} // namespace marlet
