#pragma once

#include "common/InterfaceText.hpp"
#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The stored AI route: the person's own key or the vendor's gateway. Settings are read on every call.
enum class AIRoute { userKey, ownBackend };

namespace AIRouteStore {

inline constexpr std::string_view routeKey = "marlet.ai.route";
inline constexpr std::string_view backendURLKey = "marlet.ai.backendURL";

std::string_view rawValue(AIRoute route);
AIRoute current(const platform::Defaults& defaults = platform::Defaults::standard());
void setCurrent(AIRoute route, platform::Defaults& defaults = platform::Defaults::standard());
// The gateway's base address: the override when one is set (none unless it is https), else the
// sign-in project's functions path.
std::optional<std::string> backendURL(const platform::Defaults& defaults = platform::Defaults::standard());
bool isConfigured(const platform::Defaults& defaults = platform::Defaults::standard());
InterfaceText unavailableReason();

} // namespace AIRouteStore
} // namespace marlet
