#pragma once

#include "input/DictationInputMode.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace marlet {

// One press of the dictation or voice-command key, started or refused, with where its key event
// came from and how it was timed against the keys, clicks and releases before it.
struct DictationTriggerPress {
    enum class Route { dictationKey, dictationChord, commandKey, commandChord };

    Route route = Route::dictationKey;
    DictationInputMode mode = DictationInputMode::hold;
    std::int64_t keyCode = 0;
    std::uint64_t flags = 0;
    std::int64_t sourceStateID = 0; // -1 a private state, 0 the login's shared state, 1 the HID state
    std::int64_t sourcePID = 0;
    std::int64_t sourceUserID = 0;
    std::int64_t userData = 0;
    std::int64_t keyboardType = 0;
    platform::Date arrivedAt;
    std::optional<double> sincePreviousKey;     // the key event noted before the press's own
    std::optional<double> sincePreviousClick;   // the last mouse-button press
    std::optional<double> sincePreviousRelease; // the release of the previous press of the key
    std::optional<double> previousHold;         // how long that press was held

    // "dictation-key", "dictation-chord", "command-key", "command-chord".
    static std::string_view rawValue(Route route);
    // The event type whose last HID event the press is timed against: a modifier key's change or
    // a chord's key-down.
    static platform::EventType gapEventType(Route route);

    // A press of the key event; its timing comes from what DictationTrigger noted before it. A press
    // that starts a hold has the input seen until its release counted.
    static DictationTriggerPress fromEvent(Route route, DictationInputMode mode, const platform::Event& event,
                                           platform::Date arrivedAt, bool startsHold);
};

} // namespace marlet
