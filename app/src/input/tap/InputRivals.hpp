#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Other programs that tap the keyboard next to the app (layout switchers, key remappers): both edit
// the same keys. Their names are logged when the set changes and shown in the status menu while any
// run. Other copies of the app are not rivals. Main thread.
namespace InputRivals {

inline constexpr double checkInterval = 60;
// Posted (default center, main thread) when the set of rivals changed.
inline constexpr std::string_view changedNotification = "InputRivals.changed";

// Refreshes now, then every 60 s.
void startChecking();
void refresh(bool force);
// The rivals' display names, sorted and without duplicates.
std::vector<std::string> scan();
const std::vector<std::string>& current();
// The status menu's rival row; none while there is no rival.
std::optional<std::string> menuTitle();

} // namespace InputRivals
} // namespace marlet
