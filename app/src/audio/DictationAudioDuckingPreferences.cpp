/*
 * Reads and writes the two ducking settings in a defaults store. The overloads without a store
 * forward to the ones that take it, so the fallbacks and the clamping exist in one place.
 */
#include "audio/DictationAudioDuckingPreferences.hpp"

#include "platform/foundation/Defaults.hpp"

#include <algorithm>

namespace marlet {

// Clamps in 64 bits before narrowing, so a huge value cannot wrap into range: 5000000000 gives 80,
// and 3 gives 5.
int DictationAudioDuckingPreferences::clampTargetPercent(std::int64_t percent) {
    return static_cast<int>(std::clamp<std::int64_t>(percent, minimumTargetPercent, maximumTargetPercent));
}

bool DictationAudioDuckingPreferences::isEnabled(const platform::Defaults& defaults) {
    return defaults.boolValue(enabledKey).value_or(false);
}

bool DictationAudioDuckingPreferences::isEnabled() {
    return isEnabled(platform::Defaults::standard());
}

void DictationAudioDuckingPreferences::setEnabled(platform::Defaults& defaults, bool enabled) {
    (void)defaults.set(enabledKey, enabled);
}

void DictationAudioDuckingPreferences::setEnabled(bool enabled) {
    setEnabled(platform::Defaults::standard(), enabled);
}

int DictationAudioDuckingPreferences::targetPercent(const platform::Defaults& defaults) {
    // Clamped on reading as well, since the stored number may have been written by something other
    // than the setter.
    return clampTargetPercent(defaults.integer(targetPercentKey).value_or(defaultTargetPercent));
}

int DictationAudioDuckingPreferences::targetPercent() {
    return targetPercent(platform::Defaults::standard());
}

void DictationAudioDuckingPreferences::setTargetPercent(platform::Defaults& defaults, std::int64_t percent) {
    (void)defaults.set(targetPercentKey, static_cast<std::int64_t>(clampTargetPercent(percent)));
}

void DictationAudioDuckingPreferences::setTargetPercent(std::int64_t percent) {
    setTargetPercent(platform::Defaults::standard(), percent);
}

} // namespace marlet
