#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet::ScreenCaptureBlocklist {

// Bundle identifiers the person adds; read afresh on every check, it only adds to the built-in rules.
inline constexpr std::string_view blockedAppsKey = "screenCaptureBlockedApps";

// Password managers (by their identifiers or a telltale word in them) and the person's own list:
// nothing of these applications is read for screen context. Any thread.
bool isBlocked(const std::optional<std::string>& bundleID);
bool isBlocked(int pid);
// The application's name for a refusal, "приложение" when it has none.
std::string appName(int pid);

} // namespace marlet::ScreenCaptureBlocklist
