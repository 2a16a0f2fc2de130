/*
 * Pairs swallowed key-downs with their key-ups through a locked map from key code to expiry time.
 */
#include "screenreply/SwallowedKeys.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

SwallowedKeys& SwallowedKeys::shared() {
    return platform::Platform::current().shared<SwallowedKeys>();
}

void SwallowedKeys::remember(std::int64_t keyCode, double now) {
    std::lock_guard guard(lock_);
    // A repeated key-down renews the expiry: remembered at 10.0, the key stays live up to and
    // including 12.0.
    expiries_[keyCode] = now + lifetime;
}

bool SwallowedKeys::consumeKeyUp(std::int64_t keyCode, double now) {
    std::lock_guard guard(lock_);
    auto entry = expiries_.find(keyCode);
    if (entry == expiries_.end()) {
        return false;
    }
    const bool live = now <= entry->second;
    // Erased even when expired, so one entry answers one key-up.
    expiries_.erase(entry);
    return live;
}

void SwallowedKeys::prune(double now) {
    std::lock_guard guard(lock_);
    std::erase_if(expiries_, [now](const auto& entry) { return now > entry.second; });
}

void SwallowedKeys::removeAll() {
    std::lock_guard guard(lock_);
    expiries_.clear();
}

} // namespace marlet
