#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace marlet {

// Whether new global-input work may start: not in the quick-actions smoke mode, and not while
// another running copy of the app owns a key tap.
namespace MarletRuntimeSafety {

inline constexpr std::string_view quickActionsSmokeKey = "MARLET_QUICK_ACTIONS_SMOKE";

bool peerRuntimeActive();
void setPeerRuntimeActive(bool active);
bool isQuickActionsSmoke();
bool isQuickActionsSmoke(const std::map<std::string, std::string, std::less<>>& environment);
constexpr bool allowsGlobalInput(bool quickActionsSmoke, bool peerRuntimeActive) {
    return !quickActionsSmoke && !peerRuntimeActive;
}

// The dictation press counter, which work compares to notice a newer dictation. Main thread.
std::int64_t currentPressGeneration();
void advancePressGeneration();

} // namespace MarletRuntimeSafety
} // namespace marlet
