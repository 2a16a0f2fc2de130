#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {
class DispatchQueue;
}

namespace marlet {

// The short cue heard when the switcher changes the input source: which way the keyboard went
// (English, Russian or any other language) or that a correction was taken back. Played off the
// main thread with one log line per attempt.
namespace LayoutSwitchSound {

enum class Cue { ru, en, rollback };
inline constexpr std::array<Cue, 3> allCues{Cue::ru, Cue::en, Cue::rollback};
enum class Trigger { typingCorrection, manualConversion, retry, rollback, diagnosticStand };

inline constexpr std::string_view settingKey = "layoutSwitchSound";
inline constexpr std::string_view queueLabel = "com.marlet.layout-sound";

std::string_view rawValue(Cue cue);
std::string_view rawValue(Trigger trigger);
// The system sound of a cue: "Pop", "Tink", "Bottle".
std::string_view soundName(Cue cue);

struct Event {
    Cue cue;
    Trigger trigger;
    bool operator==(const Event&) const = default;
};

// What a selection should sound like: by the destination's language, a fixed cue, or nothing.
struct Policy {
    enum class Kind { destination, cue, silent };
    Kind kind = Kind::silent;
    Cue cue = Cue::en; // for `cue`
    Trigger trigger = Trigger::typingCorrection;

    static Policy destination(Trigger trigger) { return {Kind::destination, Cue::en, trigger}; }
    static Policy fixed(Cue cue, Trigger trigger) { return {Kind::cue, cue, trigger}; }
    static Policy silent() { return {}; }
    bool operator==(const Policy&) const = default;
};

// The stored setting; true when absent.
bool isEnabled();
void setEnabled(bool enabled);
// MARLET_LAYOUT_SOUND is "0"; read once per process.
bool isMutedByEnvironment();
// "en" -> en, "ru" and every pack language -> ru, no language -> none.
std::optional<Cue> cueForSourceID(const std::optional<std::string>& sourceID);
std::optional<Event> resolve(const Policy& policy, const std::optional<std::string>& selectedSourceID);
// A later re-selection of the same source: silent stays silent, anything else sounds by the
// destination with `retry`.
Policy retryPolicy(const Policy& policy);
bool shouldPlay(bool enabled, bool muted, bool composeStageActive);
// Main thread: checks the switches and hands the event to the sound queue.
void play(const Event& event);
// The serial queue "com.marlet.layout-sound" on which sounds load and play.
platform::DispatchQueue& soundQueue();

} // namespace LayoutSwitchSound
} // namespace marlet
