#pragma once

namespace marlet {

// Least body: no shortcut recorder of the settings window exists yet, so nothing ever listens and
// stopping has nothing to end.
// Which recorder of the settings window is listening for a shortcut: at most one at a time.
class V4ShortcutRecorderFocus {
public:
    static V4ShortcutRecorderFocus& shared() {
        static V4ShortcutRecorderFocus focus;
        return focus;
    }

    // Ends whichever recording is under way, as when the window closes.
    void stop() {}
};

} // namespace marlet
