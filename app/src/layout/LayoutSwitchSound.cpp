/*
 * Turns a policy and the source that was selected into an event, and plays the event's cue as a
 * system sound. resolve picks the event; play drops it when a switch forbids it and otherwise
 * queues it for playOnQueue, which looks the sound up, plays it and logs the outcome. The queue
 * and the record of sounds already found live in one object shared through the platform.
 */
#include "layout/LayoutSwitchSound.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <set>

namespace marlet::LayoutSwitchSound {
namespace {

struct EnvironmentMute {
    bool muted = platform::Environment::current().is("MARLET_LAYOUT_SOUND", "0");
};

// The sound queue and the cues whose sound was found; the cache is touched on the queue only.
struct SoundQueue {
    platform::DispatchQueue queue{std::string(queueLabel), platform::QualityOfService::utility};
    std::set<Cue> soundCache;
};

void playOnQueue(SoundQueue& sounds, const Event& event) {
    std::string prefix = "layout/sound: cue=" + std::string(rawValue(event.cue)) +
                         " trigger=" + std::string(rawValue(event.trigger));
    // Only a sound that was found is remembered. A missing one is looked up again at each attempt,
    // so it starts to play once it exists.
    if (!sounds.soundCache.contains(event.cue)) {
        if (!platform::Sounds::exists(soundName(event.cue))) {
            Log::write(prefix + " played=false reason=missing");
            return;
        }
        sounds.soundCache.insert(event.cue);
    }
    // The stand-in's sounds take no time to play, so there is never an earlier one to stop.
    bool played = platform::Desktop::current().sounds().play(soundName(event.cue));
    Log::write(prefix + " played=" + (played ? "true" : "false"));
}

} // namespace

std::string_view rawValue(Cue cue) {
    switch (cue) {
    case Cue::ru:
        return "ru";
    case Cue::en:
        return "en";
    case Cue::rollback:
        return "rollback";
    }
    // Reached only by a value outside the enumerators. With no default branch, a compiler can warn
    // when a new enumerator is left out above.
    return "";
}

std::string_view rawValue(Trigger trigger) {
    switch (trigger) {
    case Trigger::typingCorrection:
        return "typing-correction";
    case Trigger::manualConversion:
        return "manual-conversion";
    case Trigger::retry:
        return "retry";
    case Trigger::rollback:
        return "rollback";
    case Trigger::diagnosticStand:
        return "diagnostic-stand";
    }
    return "";
}

std::string_view soundName(Cue cue) {
    switch (cue) {
    case Cue::ru:
        return "Pop";
    case Cue::en:
        return "Tink";
    case Cue::rollback:
        return "Bottle";
    }
    return "";
}

bool isEnabled() {
    return platform::Defaults::standard().boolValue(settingKey).value_or(true);
}

void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(settingKey, enabled);
}

bool isMutedByEnvironment() {
    return platform::Platform::current().shared<EnvironmentMute>().muted;
}

std::optional<Cue> cueForSourceID(const std::optional<std::string>& sourceID) {
    std::optional<std::string> language = ManualInputSourceProfileV1::languageForSourceID(sourceID);
    if (!language) {
        return std::nullopt;
    }
    return *language == "en" ? Cue::en : Cue::ru;
}

// The selected source matters only to a destination policy; a fixed cue sounds even when no source
// is given. For example, destination(retry) with a source whose language is "en" gives the en cue
// with the retry trigger, and with a source of no known language it gives no event.
std::optional<Event> resolve(const Policy& policy, const std::optional<std::string>& selectedSourceID) {
    switch (policy.kind) {
    case Policy::Kind::silent:
        return std::nullopt;
    case Policy::Kind::cue:
        return Event{policy.cue, policy.trigger};
    case Policy::Kind::destination:
        if (auto cue = cueForSourceID(selectedSourceID)) {
            return Event{*cue, policy.trigger};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A fixed cue is not kept for the retry: fixed(rollback, rollback) sounds as "Bottle" at first,
// but its retry onto an English source resolves to the en cue and sounds as "Tink".
Policy retryPolicy(const Policy& policy) {
    return policy.kind == Policy::Kind::silent ? Policy::silent() : Policy::destination(Trigger::retry);
}

bool shouldPlay(bool enabled, bool muted, bool composeStageActive) {
    return enabled && !muted && !composeStageActive;
}

void play(const Event& event) {
    // The switches are read at the call, not on the queue, so a cue already queued still plays if
    // the setting is turned off before its turn.
    if (!shouldPlay(isEnabled(), isMutedByEnvironment(), ComposeStage::isActive())) {
        return;
    }
    SoundQueue& sounds = platform::Platform::current().shared<SoundQueue>();
    // The event is captured by copy because the caller's may be gone when the block runs; the
    // shared object is captured by reference, as the block must use the same record of found
    // sounds.
    sounds.queue.async([&sounds, event] { playOnQueue(sounds, event); });
}

platform::DispatchQueue& soundQueue() {
    return platform::Platform::current().shared<SoundQueue>().queue;
}

} // namespace marlet::LayoutSwitchSound
