#pragma once

#include <string_view>

namespace marlet {

// The layout switcher's settings as the settings window stores them, read where they are asked.
namespace LayoutSwitchSettings {

inline constexpr std::string_view enabledKey = "layoutSwitchEnabled";
inline constexpr std::string_view spellGuessKey = "layoutSpellGuess";
inline constexpr std::string_view liveKey = "layoutLiveConvert";
inline constexpr std::string_view nativeKey = "layoutNativeSwitch";

// Off when the environment switches the layout rules off; unset, on where a language pair is
// available.
bool isEnabled();
bool liveConvertEnabled();
bool nativeSwitchEnabled();
bool spellGuessEnabled();

} // namespace LayoutSwitchSettings
} // namespace marlet
