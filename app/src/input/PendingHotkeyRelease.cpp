/*
 * Holds a single pending key and kind under one mutex. Kind::none marks the slot empty; key code 0
 * does not.
 */
#include "input/PendingHotkeyRelease.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

PendingHotkeyRelease& PendingHotkeyRelease::shared() {
    return platform::Platform::current().shared<PendingHotkeyRelease>();
}

// Replaces a record still pending, whose key-up then finds no match.
void PendingHotkeyRelease::record(std::int64_t keyCode, Kind kind) {
    std::lock_guard guard(lock_);
    keyCode_ = keyCode;
    kind_ = kind;
}

bool PendingHotkeyRelease::holds(std::int64_t keyCode) const {
    std::lock_guard guard(lock_);
    return kind_ != Kind::none && keyCode_ == keyCode;
}

// Check and clear happen under one lock, so a recorded press yields its kind once, even with
// concurrent callers.
std::optional<PendingHotkeyRelease::Kind> PendingHotkeyRelease::takeRelease(std::int64_t keyCode) {
    std::lock_guard guard(lock_);
    if (kind_ == Kind::none || keyCode_ != keyCode) {
        return std::nullopt;
    }
    const Kind kind = kind_;
    keyCode_ = 0;
    kind_ = Kind::none;
    return kind;
}

} // namespace marlet
