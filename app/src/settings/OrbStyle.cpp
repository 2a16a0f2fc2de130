#include "settings/OrbStyle.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet::OrbStyle {

AppOrbStyle current() {
    return platform::Defaults::standard().string(key) == "water" ? AppOrbStyle::water : AppOrbStyle::light;
}

} // namespace marlet::OrbStyle
