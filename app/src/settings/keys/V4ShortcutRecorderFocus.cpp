/*
 * Keeps one published owner and tells the effect whenever a recording starts or ends. Claiming,
 * releasing and stopping go through the same private end step, so the owner and the flag change
 * together.
 */
#include "settings/keys/V4ShortcutRecorderFocus.hpp"

#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

V4ShortcutRecorderFocus::Effects V4ShortcutRecorderFocus::Effects::live() {
    return {setShortcutRecordingActive};
}

V4ShortcutRecorderFocus::V4ShortcutRecorderFocus() : V4ShortcutRecorderFocus(Effects::live()) {}

V4ShortcutRecorderFocus::V4ShortcutRecorderFocus(Effects effects) : effects_(std::move(effects)) {}

V4ShortcutRecorderFocus& V4ShortcutRecorderFocus::shared() {
    return platform::Platform::current().shared<V4ShortcutRecorderFocus>();
}

void V4ShortcutRecorderFocus::claim(const std::string& identity, const std::function<bool()>& condition) {
    if (owner_.get()) {
        end();
    }
    // The condition is asked after the old recording has ended, so it sees no owner, and a refusal
    // leaves nobody listening rather than bringing the former recorder back.
    if (!condition()) {
        return;
    }
    begin(identity);
}

void V4ShortcutRecorderFocus::release(const std::string& identity) {
    if (owner_.get() == identity) {
        end();
    }
}

void V4ShortcutRecorderFocus::stop() {
    if (owner_.get()) {
        end();
    }
}

void V4ShortcutRecorderFocus::begin(const std::string& identity) {
    owner_.set(identity);
    effects_.setRecordingActive(true);
}

void V4ShortcutRecorderFocus::end() {
    owner_.set(std::nullopt);
    effects_.setRecordingActive(false);
}

} // namespace marlet
