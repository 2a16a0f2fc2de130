#pragma once

#include <string>
#include <string_view>

namespace marlet {

// What the status item shows for the dictation keys. The key handling sets it and posts
// `changedNotification`; the shell's status item observes it and reads it. Main thread.
struct DictationIndicator {
    enum class State {
        idle,
        listening,
        commandListening,
        recognizing,
        recognizingReset,
        succeeded,
        errorFlash
    };

    static constexpr std::string_view changedNotification = "DictationIndicator.changed";

    State state = State::idle;
    bool isCommand = false;
    std::string appName; // while listening

    static DictationIndicator current();
    static void show(State state, bool isCommand = false, std::string appName = {});
};

} // namespace marlet
