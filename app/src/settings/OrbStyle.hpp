#pragma once

#include <string_view>

namespace marlet {

// The presence's design: the solar light or the water drop.
enum class AppOrbStyle { light, water };

namespace OrbStyle {
inline constexpr std::string_view key = "orbStyle";
// The stored design; light when none or an unknown one is stored.
AppOrbStyle current();
} // namespace OrbStyle

} // namespace marlet
