#pragma once

#include "audio/AudioDuckingLeaseStore.hpp"
#include "audio/AudioDuckingVolumeAccess.hpp"
#include "audio/DictationMicrophone.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet {

// Lowers other audio while the person dictates: the default output goes down to the target level at
// the press and back at the end of the recording, only while its volume provably still shows what
// ducking set. Every move is recorded first in the crash-safe lease; a lease left behind is recovered
// at launch, at the next press and on retry chains, and termination settles it synchronously. Main
// thread only: a call from another thread stops the process.
namespace DictationAudioDucking {

// Posted (no object) after every step that can change whether a recovery lease exists.
inline constexpr std::string_view recoveryAvailabilityDidChangeNotification =
    "MarletAudioDuckingRecoveryAvailabilityDidChange";

inline constexpr double confirmationDelays[] = {0.02, 0.05, 0.12, 0.5, 1, 2, 5, 10, 30};
inline constexpr double retryDelays[] = {0.05, 0.15, 0.5, 1, 2, 5, 10, 20, 30, 30, 30, 30, 30};
inline constexpr double refreshPeriod = 30;

// What ducking works with; `live()` is the app's: the audio objects, the standard lease, the wall
// clock, this process, the app log, the meeting recorder and the chosen microphone.
struct Effects {
    std::shared_ptr<AudioDuckingVolumeAccess> access;
    AudioDuckingLeaseStore store;
    std::function<double()> now; // wall-clock seconds since 1970
    std::function<std::int32_t()> processID;
    std::function<void(std::string_view)> logger;
    std::function<bool()> meetingRecording;
    std::function<std::optional<DictationMicrophone>()> selectedMicrophone;

    static Effects live();
};

// Starts ducking afresh with these effects: any session and timer of the former ones are forgotten.
// Without a call, the live effects are used.
void useEffects(Effects effects);

// Once at launch: recovers a lease left by an earlier run.
void recoverAtLaunch();
// At a dictation press, once the recording has started.
void begin();
// At every end of a recording, and when the setting is switched off.
void restore();
// The person's restoration: also accepts leases automatic recovery keeps.
void recoverExplicitly();
// No session, and the lease file holds a lease or cannot be read now.
bool isRecoveryAvailable();
// When the app quits: settles the session before the process ends.
void terminate();

} // namespace DictationAudioDucking
} // namespace marlet
