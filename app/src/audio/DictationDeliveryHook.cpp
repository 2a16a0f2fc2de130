/*
 * Runs a dictation's end action at most once, either through fire or, for a hook dropped unfired,
 * through the destructor.
 */
#include "audio/DictationDeliveryHook.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

DictationDeliveryHook::~DictationDeliveryHook() {
    if (!fired_ && body_) {
        // The queued closure takes over the body, because the hook is gone when it runs.
        platform::DispatchQueue::main().async([body = std::move(body_)] { body(End::ended); });
    }
}

void DictationDeliveryHook::fire(End end) {
    if (fired_) {
        return;
    }
    // Set before the call, so a body that fires the same hook again does nothing.
    fired_ = true;
    body_(end);
}

std::string_view DictationDeliveryHook::name(End end) {
    switch (end) {
    case End::delivered:
        return "delivered";
    case End::ended:
        return "ended";
    case End::recordingFailed:
        break;
    }
    return "recordingFailed";
}

} // namespace marlet
