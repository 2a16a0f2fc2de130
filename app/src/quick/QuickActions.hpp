#pragma once

#include <string_view>

namespace marlet::QuickActions {

inline constexpr std::string_view enabledKey = "quickActions.enabled";

// The stored setting, true when absent; always true in the quick-actions smoke mode.
bool isEnabled();
// Stores the setting; turning it off cancels the running quick action.
void setEnabled(bool enabled);

} // namespace marlet::QuickActions
