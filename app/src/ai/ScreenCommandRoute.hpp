#pragma once

#include "platform/foundation/Defaults.hpp"

#include <string_view>

namespace marlet {

// The AI route the person uses: the vendor's gateway or their own ChatGPT through Codex. It sits
// with the AI code because every feature that sends text asks it.
enum class ScreenCommandRoute { currentCloud, personalCodex };

namespace ScreenCommandRouteStore {

inline constexpr std::string_view key = "screenReply.reasoningRoute";

std::string_view rawValue(ScreenCommandRoute route);
ScreenCommandRoute current(const platform::Defaults& defaults = platform::Defaults::standard());
bool isPersonalCodex(const platform::Defaults& defaults = platform::Defaults::standard());
// Stores the person's choice.
void setPersonalCodex(bool personalCodex, platform::Defaults& defaults = platform::Defaults::standard());

} // namespace ScreenCommandRouteStore
} // namespace marlet
