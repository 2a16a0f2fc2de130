#pragma once

#include "input/tap/InputTapActivationPolicy.hpp"

#include <functional>

namespace marlet {

// What the input tap asks of the areas above it and tells them. The shell wires the live ones
// (shell/InputTapEffects.cpp), where every area may be called.
struct InputTapEffects {
    // Work is running that a handover to a replaced executable waits for: a recording or its capture
    // tail, a dictation on its way, a meeting recording.
    std::function<bool()> isBusy;
    // Dictations whose Return still waits for its field; the handover says how many it ends.
    std::function<int()> pendingReturnCount;
    // The first-launch setup runs: the keyboard tap stands down meanwhile.
    std::function<bool()> isFirstLaunchSetupRunning;
    // At each health check while the process is trusted.
    std::function<void()> permissionsGranted;
    // Whether the keyboard tap is live: after it was installed or restored, and whenever the taps go.
    std::function<void(bool live)> tapLive;
    // The onboarding has the dictation keys to itself: early capture gets none of them.
    std::function<bool()> onboardingHoldsKeys;
    // Live typing has begun to write: the dictation key's watchdog stands down for this recording.
    std::function<void()> disarmKeyWatchdogForLiveTyping;

    static InputTapEffects live();
};

// The input tap as a whole: the tap thread, the tap watchdog, the session and wake observers and a
// 0.5 s health check that keeps the keyboard tap in the state it may be in now. Main thread.

// Starts everything once.
void startInputTap();
// The health check: installs, re-enables or removes the keyboard tap, within the tap fuse.
void checkInputTap();
// Stops everything, at quit.
void stopInputTap();

// When the health check may install a keyboard tap.
InputTapActivationPolicy& inputTapActivationPolicy();
// The effects the tap calls: the live ones.
const InputTapEffects& inputTapEffects();

} // namespace marlet
