/*
 * Stores the raise switch and its target percentage in Defaults, filling in a default when a key
 * has no value.
 */
#include "audio/MicInputLevelPreferences.hpp"

#include "platform/foundation/Defaults.hpp"

#include <algorithm>

namespace marlet {

// Clamps in 64 bits before narrowing, so 4294967386 gives 100 instead of wrapping to 90.
int MicInputLevelPreferences::clampPercent(std::int64_t percent) {
    return static_cast<int>(std::clamp<std::int64_t>(percent, 10, 100));
}

bool MicInputLevelPreferences::isEnabled(const platform::Defaults& defaults) {
    return defaults.boolValue(enabledKey).value_or(true);
}

void MicInputLevelPreferences::setEnabled(platform::Defaults& defaults, bool enabled) {
    (void)defaults.set(enabledKey, enabled);
}

int MicInputLevelPreferences::targetPercent(const platform::Defaults& defaults) {
    // Clamping on read also covers a value stored without setTargetPercent().
    return clampPercent(defaults.integer(targetPercentKey).value_or(defaultTargetPercent));
}

void MicInputLevelPreferences::setTargetPercent(platform::Defaults& defaults, std::int64_t percent) {
    (void)defaults.set(targetPercentKey, static_cast<std::int64_t>(clampPercent(percent)));
}

} // namespace marlet
