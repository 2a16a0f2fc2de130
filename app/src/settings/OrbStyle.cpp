/*
 * Looks the stored string up in the name table on each call and keeps no copy.
 */
#include "settings/OrbStyle.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet::OrbStyle {

AppOrbStyle current() {
    const auto stored = platform::Defaults::standard().string(key);
    return stored ? names.parse(*stored).value_or(AppOrbStyle::light) : AppOrbStyle::light;
}

} // namespace marlet::OrbStyle
