#pragma once

#include <string_view>

namespace marlet::PolishSetting {

inline constexpr std::string_view enabledKey = "polishEnabled";
inline constexpr std::string_view trustModelKey = "polishTrustModel";
inline constexpr std::string_view yoClassFixOffKey = "polishYoClassFixOff";
inline constexpr std::string_view editRepairOffKey = "polishEditRepairOff";
inline constexpr std::string_view cardEditsKey = "polishCardEdits";

// Logs the polish setting at start and logs changes made behind the app's back.
void startWatching();
// The stored Bool; without one, whether a corrector engine was found.
bool isEnabled();
// Stores the setting and logs "polish: on" or "polish: off".
void setEnabled(bool enabled);
// The corrector may change words, not only marks: the setting is on and the frontmost application's
// own system autocorrection does not already handle words.
bool trustModel();
bool yoClassFixEnabled();
bool editRepairEnabled();
bool cardEdits();

} // namespace marlet::PolishSetting
