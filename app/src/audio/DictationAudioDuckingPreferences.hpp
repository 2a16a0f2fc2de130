#pragma once

#include <cstdint>
#include <string_view>

namespace marlet {

namespace platform {
class Defaults;
}

// The settings of audio ducking: whether other audio is lowered while the person dictates, and the
// absolute level it is lowered to, in percent of full scale. Without a store, the standard defaults.
namespace DictationAudioDuckingPreferences {

inline constexpr std::string_view enabledKey = "dictationAudioDuckingEnabled";
inline constexpr std::string_view targetPercentKey = "dictationAudioDuckingTargetPercent";
inline constexpr int minimumTargetPercent = 5;
inline constexpr int maximumTargetPercent = 80;
inline constexpr int defaultTargetPercent = 20;

int clampTargetPercent(std::int64_t percent);
// Off unless set on.
bool isEnabled(const platform::Defaults& defaults);
bool isEnabled();
void setEnabled(platform::Defaults& defaults, bool enabled);
void setEnabled(bool enabled);
// 20 unless set; clamped to 5...80 when read and when written.
int targetPercent(const platform::Defaults& defaults);
int targetPercent();
void setTargetPercent(platform::Defaults& defaults, std::int64_t percent);
void setTargetPercent(std::int64_t percent);

} // namespace DictationAudioDuckingPreferences
} // namespace marlet
