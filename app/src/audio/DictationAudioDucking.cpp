/*
 * Drives the ducking coordinator on the main thread: it writes the moves the coordinator plans and
 * schedules the follow-up work. A press runs recovery, the skip checks and then the target write;
 * confirmation leads on to a periodic lease refresh, while restoring leads to finish retries and
 * then recovery retries. The four timer chains live beside the coordinator in one shared state,
 * and a callback acts only if its chain's generation is unchanged. A planned move is written only
 * when applyPendingMove runs, so that call follows the begin, confirm, refresh and finish
 * requests.
 */
#include "audio/DictationAudioDucking.hpp"

#include "audio/AudioDuckingCoordinator.hpp"
#include "audio/CaptureEffects.hpp"
#include "audio/CoreAudioDuckingVolumeAccess.hpp"
#include "audio/DictationAudioDevices.hpp"
#include "audio/DictationAudioDuckingPolicy.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/DictationMicrophones.hpp"
#include "common/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace marlet {
namespace {

using Token = AudioDuckingCoordinator::Token;
using Effects = DictationAudioDucking::Effects;

// Delayed work on the main queue. Cancelling a chain makes every callback already scheduled in it do
// nothing; `scheduled` keeps at most one callback of a chain outstanding where a chain needs that.
struct Chain {
    std::uint64_t generation = 0;
    bool scheduled = false;

    // Clearing the flag too lets `once` schedule again immediately, although the dead callback is
    // still queued.
    void cancel() {
        ++generation;
        scheduled = false;
    }
};

struct DuckingState {
    explicit DuckingState(Effects effects)
        : effects(std::move(effects)),
          coordinator(this->effects.access, this->effects.store, this->effects.now, this->effects.processID,
                      this->effects.logger) {}

    // Must stay declared before the coordinator, which is built from this member; the constructor
    // argument of the same name has been moved from by then.
    Effects effects;
    AudioDuckingCoordinator coordinator;
    Chain confirmation;
    Chain refresh;
    Chain finish;
    Chain recovery;
};
using ChainOf = Chain DuckingState::*;
constexpr ChainOf allChains[] = {&DuckingState::confirmation, &DuckingState::refresh, &DuckingState::finish,
                                 &DuckingState::recovery};

// The process's ducking, made with the live effects on first use.
struct DuckingHolder {
    std::unique_ptr<DuckingState> state;
};

DuckingState& duckingState() {
    auto& holder = platform::Platform::current().shared<DuckingHolder>();
    if (!holder.state) {
        holder.state = std::make_unique<DuckingState>(Effects::live());
    }
    return *holder.state;
}

AudioDuckingCoordinator& coordinator() {
    return duckingState().coordinator;
}

void cancel(std::initializer_list<ChainOf> chains) {
    auto& current = duckingState();
    for (ChainOf chain : chains) {
        (current.*chain).cancel();
    }
}

void cancelAll() {
    for (ChainOf chain : allChains) {
        (duckingState().*chain).cancel();
    }
}

// Runs `body` on the main queue after `delay` unless the chain was cancelled meanwhile.
void after(ChainOf chain, double delay, std::function<void()> body) {
    const auto generation = (duckingState().*chain).generation;
    platform::DispatchQueue::main().asyncAfter(delay, [chain, generation, body = std::move(body)] {
        // The state is looked up again here because useEffects may have replaced it since the
        // callback was scheduled.
        if ((duckingState().*chain).generation == generation) {
            body();
        }
    });
}

// `after` for a chain that keeps at most one callback outstanding.
void once(ChainOf chain, double delay, std::function<void()> body) {
    // The waiting callback keeps its own delay and body, and the new request is dropped. A second
    // restore during a 30-second finish retry therefore does not bring that retry forward.
    if ((duckingState().*chain).scheduled) {
        return;
    }
    (duckingState().*chain).scheduled = true;
    // The flag is cleared before the body runs, because the body may schedule the next callback of
    // the same chain and would otherwise be refused.
    after(chain, delay, [chain, body = std::move(body)] {
        (duckingState().*chain).scheduled = false;
        body();
    });
}

// Attempts past the end reuse the last delay: attempt 9 of the nine confirmation delays waits 30
// seconds, like attempt 8.
template <std::size_t N> double delayOf(const double (&delays)[N], int attempt) {
    return delays[std::min<std::size_t>(static_cast<std::size_t>(attempt), N - 1)];
}

void post() {
    platform::NotificationCenter::defaultCenter().post(
        DictationAudioDucking::recoveryAvailabilityDidChangeNotification);
}

void scheduleConfirmation(Token token, int attempt);
void scheduleRefresh(Token token);
void scheduleFinishRetry(int attempt);
void scheduleRecoveryRetry(int attempt);

// A target write that yields a token starts confirmation at attempt 0, after 0.02 seconds. A
// restore write schedules nothing here; the follow-up is left to the caller.
void applyPendingMove() {
    auto move = coordinator().takePendingMove();
    if (!move) {
        return;
    }
    if (move->landing == AudioDuckingMovePlan::Landing::originalVolume) {
        coordinator().performRestoreWrite();
    } else if (auto token = coordinator().performTargetWrite()) {
        scheduleConfirmation(*token, 0);
    }
}

// These are indexes of the last entries: 8 for the nine confirmation delays and 12 for the
// thirteen retry delays.
constexpr int finalConfirmation = static_cast<int>(std::size(DictationAudioDucking::confirmationDelays)) - 1;
constexpr int lastRetry = static_cast<int>(std::size(DictationAudioDucking::retryDelays)) - 1;

void scheduleConfirmation(Token token, int attempt) {
    after(&DuckingState::confirmation, delayOf(DictationAudioDucking::confirmationDelays, attempt),
          [token, attempt] {
              auto& ducking = coordinator();
              // Attempt 8 tells the coordinator that this is the final check, after waits of about
              // 48.7 seconds in all.
              const bool again = ducking.confirmTarget(token, attempt >= finalConfirmation);
              applyPendingMove();
              post();
              // The coordinator's state picks the next chain: confirm again, finish a session that
              // is ending, refresh one that is applied, or fall back to recovery when the token is
              // neither.
              if (again) {
                  scheduleConfirmation(token, attempt + 1);
              } else if (ducking.finishingToken() == token) {
                  cancel({&DuckingState::confirmation, &DuckingState::refresh});
                  scheduleFinishRetry(0);
              } else if (ducking.appliedToken() == token) {
                  cancel({&DuckingState::confirmation});
                  scheduleRefresh(token);
              } else {
                  cancel({&DuckingState::confirmation, &DuckingState::refresh});
                  scheduleRecoveryRetry(0);
              }
          });
}

// Renews itself while the coordinator accepts the token. A refusal goes to the finish chain, which
// passes straight on to recovery if no session is finishing.
void scheduleRefresh(Token token) {
    once(&DuckingState::refresh, DictationAudioDucking::refreshPeriod, [token] {
        const bool refreshed = coordinator().refreshLease(token);
        applyPendingMove();
        post();
        if (refreshed) {
            scheduleRefresh(token);
        } else {
            cancel({&DuckingState::refresh});
            scheduleFinishRetry(0);
        }
    });
}

// Retries have no limit: the attempt stops at 12, so a session that cannot finish is asked again
// every 30 seconds. Once no finishing token is left, the recovery chain looks after any remaining
// lease.
void scheduleFinishRetry(int attempt) {
    if (!coordinator().finishingToken()) {
        cancel({&DuckingState::finish});
        scheduleRecoveryRetry(0);
        return;
    }
    once(&DuckingState::finish, delayOf(DictationAudioDucking::retryDelays, attempt), [attempt] {
        coordinator().requestFinish();
        applyPendingMove();
        post();
        if (coordinator().finishingToken()) {
            scheduleFinishRetry(std::min(attempt + 1, lastRetry));
        } else {
            cancel({&DuckingState::finish});
            scheduleRecoveryRetry(0);
        }
    });
}

// Ends when the lease is gone or the coordinator wants no further attempt; the second case can
// leave a lease in place for the person's own restoration.
void scheduleRecoveryRetry(int attempt) {
    if (!coordinator().hasLease()) {
        cancel({&DuckingState::recovery});
        return;
    }
    once(&DuckingState::recovery, delayOf(DictationAudioDucking::retryDelays, attempt), [attempt] {
        const bool again = coordinator().recover(false);
        post();
        if (again) {
            scheduleRecoveryRetry(std::min(attempt + 1, lastRetry));
        } else {
            cancel({&DuckingState::recovery});
        }
    });
}

// When no retry is wanted but a lease remains, the recovery chain is left as it is; only a missing
// lease cancels it.
void runRecovery(bool explicitRecovery) {
    if (coordinator().recover(explicitRecovery)) {
        scheduleRecoveryRetry(0);
    } else if (!coordinator().hasLease()) {
        cancel({&DuckingState::recovery});
    }
    post();
}

} // namespace

Effects DictationAudioDucking::Effects::live() {
    return Effects{
        .access = std::make_shared<CoreAudioDuckingVolumeAccess>(),
        .store = AudioDuckingLeaseStore::standard(),
        .now = [] { return platform::Clock::active().now().unix(); },
        .processID = [] { return static_cast<std::int32_t>(::getpid()); },
        .logger = [](std::string_view line) { Log::write(line); },
        .meetingRecording = CaptureEffects::live().meetingRecording,
        .selectedMicrophone = [] { return DictationMicrophones::shared().selectedMicrophone(); },
    };
}

void DictationAudioDucking::useEffects(Effects effects) {
    platform::assertMainThread();
    auto& holder = platform::Platform::current().shared<DuckingHolder>();
    // The former state must still exist while the new generations are derived from it: a chain
    // that stood at 3 continues at 4, so a callback that captured 3 does nothing.
    auto next = std::make_unique<DuckingState>(std::move(effects));
    if (holder.state) {
        // Callbacks of the former chains must not match the new ones.
        for (ChainOf chain : allChains) {
            (*next.*chain).generation = (*holder.state.*chain).generation + 1;
        }
    }
    holder.state = std::move(next);
}

void DictationAudioDucking::recoverAtLaunch() {
    platform::assertMainThread();
    runRecovery(false);
}

void DictationAudioDucking::begin() {
    platform::assertMainThread();
    auto& current = duckingState();
    const bool enabled = DictationAudioDuckingPreferences::isEnabled();
    if (current.effects.meetingRecording()) {
        current.effects.logger(DictationAudioDuckingPolicy::meetingLine);
        post();
        return;
    }
    // Recovery comes before the enabled check, so a lease left behind is handled even with ducking
    // switched off. While it needs retries, no new session starts.
    if (current.coordinator.recover(false)) {
        scheduleRecoveryRetry(0);
        post();
        return;
    }
    if (!enabled || current.coordinator.hasLease()) {
        post();
        return;
    }
    if (auto skip = DictationAudioDuckingPolicy::outputSkipLine(
            DictationAudioDevices::defaultOutputIsSpeakerHeadphonesOrBluetooth(),
            DictationAudioDevices::defaultOutputIsBluetooth(), current.effects.selectedMicrophone)) {
        current.effects.logger(*skip);
        post();
        return;
    }
    // The early returns above leave existing timers running; they are dropped only when a new
    // session is about to be tried.
    cancelAll();
    // The percentage is already clamped to 5...80, so the target lies between 0.05 and 0.8; 20
    // gives 0.2.
    const float target = static_cast<float>(DictationAudioDuckingPreferences::targetPercent()) / 100.0f;
    if (current.coordinator.begin(true, false, target)) {
        applyPendingMove();
    }
    post();
}

void DictationAudioDucking::restore() {
    platform::assertMainThread();
    // Stopped first, so that neither timer confirms or renews the session being finished.
    cancel({&DuckingState::refresh, &DuckingState::confirmation});
    coordinator().requestFinish();
    applyPendingMove();
    // If nothing is left to finish, this goes straight to the recovery check; otherwise the first
    // retry comes after 0.05 seconds.
    scheduleFinishRetry(0);
    post();
}

void DictationAudioDucking::recoverExplicitly() {
    platform::assertMainThread();
    runRecovery(true);
}

bool DictationAudioDucking::isRecoveryAvailable() {
    platform::assertMainThread();
    return coordinator().isRecoveryAvailable();
}

void DictationAudioDucking::terminate() {
    platform::assertMainThread();
    cancelAll();
    // With the timers cancelled, a move still waiting is written here, before the coordinator
    // settles the session.
    applyPendingMove();
    coordinator().terminate();
}

} // namespace marlet
