#pragma once

namespace marlet {

// Whether the dictation key currently serves the onboarding's practice dictation; a change of
// scope makes the key handlers throw away a half-finished gesture.
struct DictationKeyboardScope {
    bool isTrial = false;

    // Returns whether `isTrial` changed.
    bool update(bool recording, bool practiceCapturing, bool onboardingWindowKeyAndActive) {
        const bool trial = recording ? practiceCapturing : onboardingWindowKeyAndActive;
        const bool changed = trial != isTrial;
        isTrial = trial;
        return changed;
    }

    // Returns whether the key was in practice scope, and leaves it.
    bool takeTrial() {
        const bool was = isTrial;
        isTrial = false;
        return was;
    }
};

} // namespace marlet
