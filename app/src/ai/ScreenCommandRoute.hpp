#pragma once

#include "ai/CodexLoginState.hpp"
#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marlet {

// The AI route the person uses: the vendor's gateway or their own ChatGPT through Codex. It sits
// with the AI code because every feature that sends text asks it.
enum class ScreenCommandRoute { currentCloud, personalCodex };

namespace ScreenCommandRouteStore {

inline constexpr std::string_view key = "screenReply.reasoningRoute";

std::span<const ScreenCommandRoute> allRoutes();
std::string_view rawValue(ScreenCommandRoute route);
// Exactly one of the two raw values, letter case included.
std::optional<ScreenCommandRoute> route(std::string_view raw);

struct Resolved {
    ScreenCommandRoute route;
    std::string_view reason; // for the route's log line
    bool operator==(const Resolved&) const = default;
};

// The person's stored choice, else what the Codex sign-in found. Pure.
Resolved resolve(const std::optional<std::string>& stored, std::optional<CodexLoginState> login);
// Logs the route when it changed since the last line.
ScreenCommandRoute current(const platform::Defaults& defaults = platform::Defaults::standard());
bool isPersonalCodex(const platform::Defaults& defaults = platform::Defaults::standard());
// Stores the person's choice.
void setPersonalCodex(bool personalCodex, platform::Defaults& defaults = platform::Defaults::standard());

} // namespace ScreenCommandRouteStore
} // namespace marlet
