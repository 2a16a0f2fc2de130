#pragma once

#include "settings/AppAppearance.hpp"
#include "settings/OrbStyle.hpp"

namespace marlet {

// The person's look-and-feel choices written from the settings window: each stores, logs and
// re-applies at once, also when the value does not change. The reads live with the settings.
namespace Appearance {
void select(AppAppearance appearance);
} // namespace Appearance

namespace OrbStyle {
// Rebuilds the orb on screen and the quick action bar's bead in the new design.
void select(AppOrbStyle style);
} // namespace OrbStyle

} // namespace marlet
