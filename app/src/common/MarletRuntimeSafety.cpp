/*
 * Keeps the peer flag and the press counter in values shared through the current Platform and
 * picked by their type, and reads the smoke switch from the environment.
 */
#include "common/MarletRuntimeSafety.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::MarletRuntimeSafety {
namespace {

// Atomic, unlike the press counter, which belongs to the main thread, so that it may be set and
// read from different threads.
struct PeerFlag {
    std::atomic<bool> active = false;
};

struct PressGeneration {
    std::int64_t value = 0;
};

} // namespace

bool peerRuntimeActive() {
    return platform::Platform::current().shared<PeerFlag>().active;
}

void setPeerRuntimeActive(bool active) {
    platform::Platform::current().shared<PeerFlag>().active = active;
}

std::int64_t currentPressGeneration() {
    return platform::Platform::current().shared<PressGeneration>().value;
}

void advancePressGeneration() {
    ++platform::Platform::current().shared<PressGeneration>().value;
}

bool isQuickActionsSmoke() {
    return platform::Environment::current().is(quickActionsSmokeKey, "1");
}

bool isQuickActionsSmoke(const std::map<std::string, std::string, std::less<>>& environment) {
    auto it = environment.find(quickActionsSmokeKey);
    // Just the exact text "1" turns the mode on; a missing key or "true" leaves it off.
    return it != environment.end() && it->second == "1";
}

} // namespace marlet::MarletRuntimeSafety
