/*
 * Keeps two counters under one mutex: value_ grows with counted input, while dictationValue_ names
 * the current dictation and moves on when one begins or ends. Tap events arrive through
 * noteTapEvent, which either accepts a modifier change as part of the shortcut's release or
 * revokes the live dictation. Methods ending in Locked expect the mutex to be held already; it is
 * not recursive, so they must not call the public ones.
 */
#include "input/PolishPhysicalInputEpoch.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

using platform::EventType;

PolishPhysicalInputEpoch& PolishPhysicalInputEpoch::shared() {
    return platform::Platform::current().shared<PolishPhysicalInputEpoch>();
}

std::string_view PolishPhysicalInputEpoch::reason(EventType type) {
    switch (type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        return "click";
    case EventType::leftMouseUp:
        return "click-release";
    case EventType::leftMouseDragged:
        return "drag";
    case EventType::keyDown:
        return "key";
    case EventType::flagsChanged:
        return "modifier";
    case EventType::scrollWheel:
        return "scroll";
    case EventType::tapDisabledByTimeout:
    case EventType::tapDisabledByUserInput:
        return "observer-off";
    // Doubles as the signal in noteTapEvent that the event is not counted.
    default:
        return "other";
    }
}

std::int64_t PolishPhysicalInputEpoch::value() const {
    std::lock_guard guard(lock_);
    return value_;
}

std::optional<std::int64_t> PolishPhysicalInputEpoch::valueIfObserved(bool tapEnabled, bool clickTapEnabled,
                                                                      bool healthy) const {
    if (!tapEnabled || !clickTapEnabled || !healthy) {
        return std::nullopt;
    }
    return value();
}

void PolishPhysicalInputEpoch::noteTapEvent(EventType type, bool isOwnEvent, std::int64_t keyCode,
                                            std::uint64_t flags) {
    const bool tapDisabled =
        type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput;
    // A disabled tap counts even if marked as the app's own, because input may go unseen from then
    // on.
    if (isOwnEvent && !tapDisabled) {
        return;
    }
    std::lock_guard guard(lock_);
    if (type == EventType::flagsChanged) {
        // An expected release still raises value_, since it is physical input; it merely spares
        // the dictation.
        ++value_;
        if (isExpectedReleaseLocked(keyCode, flags)) {
            // The flag exists here, as isExpectedReleaseLocked answers false without one. Removing
            // it means pressing that modifier again revokes the dictation.
            remainingReleaseModifiers_ &= ~*ShortcutBinding::modifierFlag(keyCode);
            return;
        }
        revokeAndEndLocked(reason(type));
        return;
    }
    // Key-ups, mouse moves and the other buttons' releases and drags tell nothing new.
    if (const std::string_view why = reason(type); why != "other") {
        countLocked(why);
    }
}

void PolishPhysicalInputEpoch::noteInput(std::string_view why) {
    std::lock_guard guard(lock_);
    countLocked(why);
}

// From a fresh state this returns token 1. Beginning again while a dictation is live makes the old
// token stale without recording a revocation. With no shortcut, any modifier change revokes.
std::int64_t PolishPhysicalInputEpoch::beginDictation(const std::optional<ShortcutBinding>& shortcut) {
    std::lock_guard guard(lock_);
    ++dictationValue_;
    dictationShortcut_ = shortcut;
    remainingReleaseModifiers_ = shortcut ? shortcut->modifiersRawValue : 0;
    liveDictationToken_ = dictationValue_;
    return dictationValue_;
}

bool PolishPhysicalInputEpoch::isCurrent(std::int64_t token) const {
    std::lock_guard guard(lock_);
    return dictationValue_ == token;
}

// A normal end: the token stops being current, yet revocation finds nothing for it. A stale token
// leaves a newer dictation alone.
void PolishPhysicalInputEpoch::closeDictationIfCurrent(std::int64_t token) {
    std::lock_guard guard(lock_);
    if (dictationValue_ == token) {
        endDictationLocked();
    }
}

std::optional<PolishPhysicalInputEpoch::Revocation>
PolishPhysicalInputEpoch::revocation(std::int64_t token) const {
    std::lock_guard guard(lock_);
    // Only the latest revocation is kept, and it outlives its dictation, so the token has to
    // match.
    if (dictationRevocation_ && dictationRevocation_->token == token) {
        return dictationRevocation_;
    }
    return std::nullopt;
}

void PolishPhysicalInputEpoch::countLocked(std::string_view why) {
    ++value_;
    revokeAndEndLocked(why);
}

void PolishPhysicalInputEpoch::revokeAndEndLocked(std::string_view why) {
    // Without a live dictation the comparison is false, so later input does not overwrite the
    // recorded reason. The record must precede endDictationLocked, which clears the live token and
    // advances the counter: token 1 is revoked, then dictationValue_ becomes 2.
    if (liveDictationToken_ == dictationValue_) {
        dictationRevocation_ =
            Revocation{dictationValue_, std::string(why), platform::Clock::active().uptime()};
    }
    endDictationLocked();
}

void PolishPhysicalInputEpoch::endDictationLocked() {
    liveDictationToken_.reset();
    ++dictationValue_;
    dictationShortcut_.reset();
    remainingReleaseModifiers_ = 0;
}

// The shortcut that started the live dictation going up, one of its modifiers after the other.
bool PolishPhysicalInputEpoch::isExpectedReleaseLocked(std::int64_t keyCode, std::uint64_t flags) const {
    if (!dictationShortcut_) {
        return false;
    }
    auto flag = ShortcutBinding::modifierFlag(keyCode);
    if (!flag) {
        return false;
    }
    // For a modifier-only shortcut just its own key code qualifies, even if another key maps to
    // the same flag.
    const bool ownKey = !dictationShortcut_->isModifierOnly() || keyCode == dictationShortcut_->keyCode;
    // With Command and Option in the shortcut, letting go of Command leaves flags at Option:
    // Command was still due, is now up, and nothing foreign is held, so it is expected. Shift held
    // at that moment would be foreign and revoke.
    const std::uint64_t foreign = flags & ShortcutBinding::relevantModifierMask & ~remainingReleaseModifiers_;
    return ownKey && (remainingReleaseModifiers_ & *flag) && !(flags & *flag) && foreign == 0;
}

} // namespace marlet
