#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace marlet {

namespace platform {
class Defaults;
}

// The settings of the microphone input level: whether it is raised before dictation, and to what.
namespace MicInputLevelPreferences {

inline constexpr std::string_view enabledKey = "dictationMicInputLevelEnabled";
inline constexpr std::string_view targetPercentKey = "dictationMicInputLevelTargetPercent";
inline constexpr int defaultTargetPercent = 90;
inline constexpr std::array<int, 5> targetChoices{60, 70, 80, 90, 100};

int clampPercent(std::int64_t percent);
// On unless set off.
bool isEnabled(const platform::Defaults& defaults);
void setEnabled(platform::Defaults& defaults, bool enabled);
// 90 unless set; clamped to 10...100 when read and when written.
int targetPercent(const platform::Defaults& defaults);
void setTargetPercent(platform::Defaults& defaults, std::int64_t percent);

} // namespace MicInputLevelPreferences
} // namespace marlet
