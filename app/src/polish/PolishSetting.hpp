#pragma once

#include <string_view>

namespace marlet::PolishSetting {

inline constexpr std::string_view enabledKey = "polishEnabled";

// Logs the polish setting at start and follows its changes.
void startWatching();
// The stored setting; when absent, whether a corrector engine was found.
bool isEnabled();
// Stores the setting and logs "polish: on" or "polish: off".
void setEnabled(bool enabled);

} // namespace marlet::PolishSetting
