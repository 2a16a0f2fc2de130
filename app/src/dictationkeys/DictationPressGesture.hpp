#pragma once

#include <optional>

namespace marlet {

// One press of the dictation key at a time, judged at its release: a press held past the hold
// threshold records while held; a shorter tap latches the recording until the next press; a quick
// second tap right after the latch drops what the first tap captured. Times are seconds on one
// clock for all calls (the key handlers pass the key event's date).
struct DictationPressGesture {
    enum class Action { ignore, start, latch, stop, drop };

    // The dictation key's gesture uses 0.3 s for both.
    static constexpr double dictationHoldThreshold = 0.3;
    static constexpr double dictationDoubleTapWindow = 0.3;

    std::optional<double> downAt;
    bool startedCapture = false;
    bool interrupted = false;
    std::optional<double> latchedAt;
    bool secondTap = false;
    double holdThreshold = dictationHoldThreshold;
    double doubleTapWindow = dictationDoubleTapWindow;

    // Whether this press starts a recording. A press while one is under way changes nothing.
    bool keyDown(bool recording, bool interrupted, bool doubleTapAllowed, double now);
    Action keyUp(double now);
    // Another key went down while this one is held, or the recording was lost.
    void interrupt();
};

// A double tap discards the recording only while its capture is younger than this (seconds since
// the capture was claimed for the dictation); an older one is stopped and delivered as usual.
inline constexpr double dictationDoubleTapDiscardAge = 1.5;

// Whether a drop discards a capture of this age; a negative age (a clock step) stops it normally.
constexpr bool doubleTapDiscards(double captureAge) {
    return captureAge >= 0 && captureAge < dictationDoubleTapDiscardAge;
}

} // namespace marlet
