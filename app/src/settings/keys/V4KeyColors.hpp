#pragma once

#include "platform/ui/Color.hpp"

namespace marlet {

// The colours in which the settings pages light the keys of each feature.
namespace V4KeyColors {

inline constexpr platform::ui::Color dictation = platform::ui::Color::hex(0x1F9E98);
inline constexpr platform::ui::Color commands = platform::ui::Color::hex(0x5B7FC7);
inline constexpr platform::ui::Color polish = platform::ui::Color::hex(0xC99240);

} // namespace V4KeyColors
} // namespace marlet
