/*
 * Judges each press from a `keyDown` and `keyUp` pair, which `interrupt` may spoil in between.
 * `downAt` marks an open press, so repeated key-downs and stray key-ups change nothing. The latch
 * time alone survives the release and links a tap to the next press.
 */
#include "dictationkeys/DictationPressGesture.hpp"

namespace marlet {

bool DictationPressGesture::keyDown(bool recording, bool isInterrupted, bool doubleTapAllowed, double now) {
    if (downAt) {
        return false;
    }
    downAt = now;
    interrupted = isInterrupted;
    const std::optional<double> previousLatch = latchedAt;
    latchedAt.reset();
    if (recording) {
        startedCapture = false;
        const double sinceLatch = previousLatch ? now - *previousLatch : -1;
        // Latched at 10.2, a press at 10.3 is a second tap; one at 10.6 is 0.4 s later and is not.
        secondTap = doubleTapAllowed && !interrupted && previousLatch && sinceLatch >= 0 &&
                    sinceLatch < doubleTapWindow;
        return false;
    }
    secondTap = false;
    startedCapture = !interrupted;
    return startedCapture;
}

DictationPressGesture::Action DictationPressGesture::keyUp(double now) {
    if (!downAt) {
        return Action::ignore;
    }
    Action action = Action::stop;
    const double held = now - *downAt;
    if (interrupted) {
        // An interrupted press cannot latch: what it started is stopped, otherwise its release is
        // ignored.
        action = startedCapture ? Action::stop : Action::ignore;
    } else if (secondTap) {
        action = held >= 0 && held < holdThreshold ? Action::drop : Action::stop;
    } else if (startedCapture && held < holdThreshold) {
        latchedAt = now;
        action = Action::latch;
    }
    downAt.reset();
    startedCapture = false;
    interrupted = false;
    secondTap = false;
    return action;
}

void DictationPressGesture::interrupt() {
    if (downAt) {
        interrupted = true;
    }
    latchedAt.reset();
}

} // namespace marlet
