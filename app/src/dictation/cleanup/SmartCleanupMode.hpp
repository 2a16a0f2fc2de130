#pragma once

#include "platform/foundation/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

namespace platform {
class Defaults;
}

// How far smart cleanup may rewrite one dictation. Every dictation starts literal; a mode spoken
// at its start selects clean or structured for that dictation only.
enum class SmartCleanupMode { literal, clean, structured };

inline constexpr platform::RawValues<SmartCleanupMode, 3> smartCleanupModeNames{{{
    {SmartCleanupMode::literal, "literal"},
    {SmartCleanupMode::clean, "clean"},
    {SmartCleanupMode::structured, "structured"},
}}};

inline constexpr std::array<SmartCleanupMode, 3> allSmartCleanupModes{
    SmartCleanupMode::literal, SmartCleanupMode::clean, SmartCleanupMode::structured};

constexpr std::string_view rawValue(SmartCleanupMode mode) {
    return smartCleanupModeNames.rawValue(mode);
}
std::string_view title(SmartCleanupMode mode);
std::string_view summary(SmartCleanupMode mode);

// Keys of a mode that was once stored; nothing reads them.
inline constexpr std::string_view smartCleanupModeKey = "smartCleanup.mode.v1";
inline constexpr std::string_view smartCleanupLiteralDefaultKey = "smartCleanup.mode.literalDefault.v1";

// Removes both keys; the shell calls it at every launch, so no stored mode survives a restart.
void resetStoredSmartCleanupMode(platform::Defaults& defaults);

} // namespace marlet
