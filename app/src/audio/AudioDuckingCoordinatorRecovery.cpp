// The coordinator's settling of what the live session could not finish: the synchronous end at
// termination and the recovery of a lease left on disk.
#include "audio/AudioDuckingCoordinator.hpp"
#include "common/StringFormat.hpp"

#include <cmath>

namespace marlet {
namespace {

using Phase = AudioDuckingLease::Phase;
using ReadKind = AudioDuckingLeaseRead::Kind;

// Volumes run as fractions, so a `before` of 0.6 is logged as "restored 60%".
std::string restoredLine(float before) {
    return formatString("audio ducking recovery: restored %.0f%%", {static_cast<double>(before) * 100});
}

} // namespace

// With no live session this makes one automatic pass over whatever lease is on disk, and nothing
// here acts on its request for another. With a session, the presence of `applied` decides whether
// there is a known ducked level to undo or a move down that was never confirmed.
void AudioDuckingCoordinator::terminate() {
    // The helpers take the Session by reference and end it along the way, so this copy of the
    // pointer keeps it alive until they return.
    auto session = active_;
    if (!session) {
        recover(false);
        return;
    }
    // Must come first: both terminate helpers dereference `finishRequestedAt`, which this sets
    // unless an earlier finish request already did.
    markFinishing(*session);
    if (finishWindowExpired(*session)) {
        pause(*session, "termination reached an expired finish window; explicit recovery remains available");
    } else if (session->applied) {
        terminateApplied(*session);
    } else {
        terminatePending(*session);
    }
}

bool AudioDuckingCoordinator::writeBefore(const Session& session, const AudioDuckingDevice& device) {
    if (!access_->setVolume(session.before, device)) {
        return false;
    }
    // An accepted write is not proof. Callers remove the lease on a true result, so only a level
    // read back within `tolerance` of `before` counts.
    auto landed = readBack(device);
    return landed && within(*landed, session.before);
}

// Ends a session whose ducked level is known. The device is read afresh, and the volume is written
// only when it shows `before` or `applied`; a level that matches neither belongs to the person.
void AudioDuckingCoordinator::terminateApplied(Session& session) {
    const float applied = *session.applied;
    // The restoring lease is written before the volume moves, so an interrupted restore can still
    // be recovered. If that write fails, an applied lease saved earlier serves as the proof
    // instead.
    const bool durable = writeLease(session, Phase::restoring, applied, *session.finishRequestedAt) ||
                         session.appliedLeaseIsDurable;
    const auto output = check(session.device.uid, session.muteState);
    using R = OutputCheck::Result;
    // A failed check ends the session with the volume unmoved and the lease left on disk;
    // `durable` affects at most the logged line.
    switch (output.result) {
    case R::deviceGone:
        end(session, false,
            durable
                ? "audio ducking termination: original output is unavailable; keeping recovery proof"
                : "audio ducking termination: original output is unavailable and no durable applied proof "
                  "exists; not restoring");
        return;
    case R::muteUnreadable:
        end(session, false,
            durable ? "audio ducking termination: mute state is unavailable; keeping recovery proof"
                    : "audio ducking termination: mute state is unavailable and no durable applied proof "
                      "exists; not restoring");
        return;
    case R::muteChanged:
        end(session, false, "audio ducking termination: mute state changed; keeping recovery proof");
        return;
    case R::volumeUnreadable:
        end(session, false,
            durable ? "audio ducking termination: output volume is unavailable; keeping recovery proof"
                    : "audio ducking termination: output volume is unavailable and no durable applied proof "
                      "exists; not restoring");
        return;
    case R::ok:
        break;
    }
    // Tested before the comparison with `applied`. The level already looks restored, yet it is
    // written and read back once more, and the lease goes only if that confirms.
    if (within(output.volume, session.before)) {
        const bool confirmed = writeBefore(session, output.device);
        end(session, confirmed);
        if (!confirmed && durable) {
            logger_("audio ducking termination: final original value is unconfirmed; keeping recovery proof");
        }
    } else if (!within(output.volume, applied)) {
        end(session, true, "audio ducking termination: volume changed; not restoring");
    } else if (durable) {
        (void)access_->setVolume(session.before, output.device);
        // The session has to end before `recover`, which returns at once while one is active. The
        // lease must stay, because recovery reads it to judge the write just made: at `before` it
        // discards the lease, still at `applied` it writes again.
        end(session, false);
        recover(false); // checks the result against the restoring lease
    } else {
        // Without a durable applied proof, recovery has no recorded level to compare against, so
        // the restore is confirmed here and the lease is removed only on success.
        const bool confirmed = writeBefore(session, output.device);
        end(session, confirmed);
        if (!confirmed) {
            logger_(
                "audio ducking termination: applied proof could not be saved; keeping the prepared proof");
        }
    }
}

// Ends a session whose move down was never confirmed: the volume may still be at `before` or may
// already have dropped. The time limit counts from the session's creation, not from the finish
// request.
void AudioDuckingCoordinator::terminatePending(Session& session) {
    if (expired(now_() - session.createdAt)) {
        pause(session,
              "termination reached an expired target confirmation; explicit recovery remains available");
        return;
    }
    const bool durable = writeLease(session, Phase::cancelling, std::nullopt, *session.finishRequestedAt);
    const auto output = check(session.device.uid, session.muteState);
    using R = OutputCheck::Result;
    switch (output.result) {
    case R::deviceGone:
        end(session, false,
            durable ? "audio ducking termination: original output is unavailable; keeping cancellation proof"
                    : "audio ducking termination: cancellation is not durable and the original output is "
                      "unavailable; not restoring");
        return;
    case R::muteUnreadable:
        end(session, false,
            durable ? "audio ducking termination: mute state is unavailable; keeping cancellation proof"
                    : "audio ducking termination: cancellation is not durable and mute state is unavailable; "
                      "not restoring");
        return;
    case R::muteChanged:
        end(session, false,
            durable ? "audio ducking termination: mute state changed; keeping cancellation proof"
                    : "audio ducking termination: mute state changed; keeping recovery proof");
        return;
    case R::volumeUnreadable:
        end(session, false,
            durable ? "audio ducking termination: output volume is unavailable; keeping cancellation proof"
                    : "audio ducking termination: cancellation is not durable and volume is unavailable; not "
                      "restoring");
        return;
    case R::ok:
        break;
    }
    const float written = session.expectedAfterWrite.value_or(session.requested);
    // Both levels are plausible here, since the write may or may not have landed. With `before`
    // 0.60 and `written` 0.20, a reading of 0.40 matches neither, so the volume stays and the
    // lease goes.
    if (!within(output.volume, session.before) && !within(output.volume, written)) {
        end(session, true, "audio ducking termination: volume changed; not restoring");
    } else if (durable) {
        cancelPendingWrite(session, output.device, true);
    } else {
        const bool confirmed = writeBefore(session, output.device);
        end(session, confirmed);
        if (!confirmed) {
            logger_("audio ducking termination: cancellation could not be made durable; keeping the prepared "
                    "proof");
        }
    }
}

void AudioDuckingCoordinator::noteRecovering(const AudioDuckingLease& lease, bool explicitRecovery) {
    if (explicitRecovery) {
        automaticRecoveryIdentity_.reset();
    } else {
        automaticRecoveryIdentity_ = RecoveryIdentity::of(lease);
    }
}

// Reads the lease, decides whether its age allows this kind of recovery, checks the output, then
// hands over by phase. False means no further automatic pass is wanted, not that the volume was
// restored.
bool AudioDuckingCoordinator::recover(bool explicitRecovery) {
    if (active_) {
        return false;
    }
    const auto read = store_.read();
    const double now = now_();
    switch (read.kind) {
    case ReadKind::missing:
        automaticRecoveryIdentity_.reset();
        unreadableRecoveryStartedAt_.reset();
        return false;
    case ReadKind::invalid: {
        automaticRecoveryIdentity_.reset();
        unreadableRecoveryStartedAt_.reset();
        // The file is moved aside rather than deleted, and there is no retry.
        auto aside = store_.setAside();
        logger_(aside ? "audio ducking recovery: set aside an invalid lease as " + aside->filename().string()
                      : "audio ducking recovery: an invalid lease could not be set aside: " +
                            aside.error().message());
        return false;
    }
    case ReadKind::unavailable:
        automaticRecoveryIdentity_.reset();
        logger_("audio ducking recovery: the recovery lease is temporarily unreadable; will retry");
        if (explicitRecovery) {
            return false;
        }
        // An unreadable lease has no timestamp to judge, so the wait is timed from the first
        // automatic pass that met it. If that was at 1000, a pass at 1100 asks for another and one
        // at 1200 gives up. Any other read result restarts the timing.
        if (!unreadableRecoveryStartedAt_) {
            unreadableRecoveryStartedAt_ = now;
            return true;
        }
        return !expired(now - *unreadableRecoveryStartedAt_);
    case ReadKind::value:
        unreadableRecoveryStartedAt_.reset();
        break;
    }
    const AudioDuckingLease& lease = *read.lease;
    // Taken before any reset below. The identity leaves out phase, applied level and update time,
    // so a lease this recovery has rewritten as restoring still matches.
    const bool sameLease = automaticRecoveryIdentity_ == RecoveryIdentity::of(lease);
    const double age = now - lease.updatedAt;
    // A negative age means the clock went back, so the age proves nothing; even a lease already
    // being restored is refused.
    if (!explicitRecovery && age < 0) {
        automaticRecoveryIdentity_.reset();
        logger_("audio ducking recovery: future-dated proof retained for explicit restoration");
        return false;
    }
    // A restoration begun in time may run past the window. A lease stamped 1000 and picked up at
    // 1170 is still followed at 1185, though its age is then 185; one first seen at 1185 waits for
    // explicit recovery.
    if (!explicitRecovery && age >= window && !sameLease) {
        logger_("audio ducking recovery: old or future-dated proof retained for explicit restoration");
        return false;
    }
    // The answer to a temporary failure: retry while automatic recovery may still trust the lease.
    const bool retry = !explicitRecovery && !expired(age);
    const auto output = check(lease.deviceUID, lease.muteState);
    if (output.result != OutputCheck::Result::ok) {
        // Forgetting the identity means that, once past the window, this lease is no longer
        // continued automatically.
        automaticRecoveryIdentity_.reset();
        // False here leaves only a changed mute state, which gets its own line. The lease is kept
        // in every one of these cases.
        if (!reportUnavailable(
                output, {"audio ducking recovery: original output is temporarily unavailable; will retry",
                         "audio ducking recovery: mute state is temporarily unavailable; will retry",
                         "audio ducking recovery: output volume is temporarily unavailable; will retry"})) {
            logger_("audio ducking recovery: mute state changed; keeping proof until it returns");
        }
        return retry;
    }
    // These phases record a level that ducking is known to have set. The others, cancelling among
    // them, leave open whether the move down landed.
    if (lease.phase == Phase::applied || lease.phase == Phase::restoring) {
        return recoverApplied(lease, output.device, output.volume, explicitRecovery);
    }
    return recoverPending(lease, output.device, output.volume, explicitRecovery);
}

bool AudioDuckingCoordinator::discard(std::string_view line) {
    automaticRecoveryIdentity_.reset();
    store_.remove();
    if (!line.empty()) {
        logger_(line);
    }
    return false;
}

bool AudioDuckingCoordinator::writeBack(const AudioDuckingLease& lease, const AudioDuckingDevice& device,
                                        float ours, std::string_view refusedLine,
                                        std::string_view changedLine) {
    if (!access_->setVolume(lease.before, device)) {
        logger_(refusedLine);
        return true;
    }
    // Four outcomes follow. With `before` 0.60 and `ours` 0.20, reading 0.60 removes the lease,
    // 0.20 asks for another pass, 0.45 is taken as the person's change and discards the lease, and
    // no reading keeps it for another pass.
    auto landed = readBack(device);
    if (!landed) {
        automaticRecoveryIdentity_.reset();
        return true;
    }
    if (within(*landed, lease.before)) {
        store_.remove();
        logger_(restoredLine(lease.before));
        return false;
    }
    if (within(*landed, ours)) {
        return true; // not landed yet: the next pass looks again
    }
    return discard(changedLine);
}

bool AudioDuckingCoordinator::recoverApplied(const AudioDuckingLease& lease, const AudioDuckingDevice& device,
                                             float volume, bool explicitRecovery) {
    // Later steps dereference `applied`, so a lease in these phases without it cannot be used.
    if (!lease.applied) {
        return discard("audio ducking recovery: discarded a malformed applied lease");
    }
    if (within(volume, lease.before)) {
        return discard({}); // already restored
    }
    if (!within(volume, *lease.applied)) {
        return discard("audio ducking recovery: current volume belongs to the person; leaving it unchanged");
    }
    noteRecovering(lease, explicitRecovery);
    // The phase is saved before the volume moves. The copy keeps `updatedAt`, so rewriting does
    // not make the lease younger. A failed save is tolerated, because an applied lease takes this
    // same path next time.
    if (lease.phase == Phase::applied) {
        auto restoring = lease;
        restoring.phase = Phase::restoring;
        (void)store_.write(restoring);
    }
    return writeBack(lease, device, *lease.applied, "audio ducking recovery: Core Audio refused restoration",
                     "audio ducking recovery: volume changed during restoration; leaving it unchanged");
}

bool AudioDuckingCoordinator::recoverPending(const AudioDuckingLease& lease, const AudioDuckingDevice& device,
                                             float volume, bool explicitRecovery) {
    if (within(volume, lease.before)) { // the write never landed: cancel it for good
        automaticRecoveryIdentity_.reset();
        if (!access_->setVolume(lease.before, device)) {
            logger_("audio ducking recovery: Core Audio refused final cancellation");
            return true;
        }
        auto landed = readBack(device);
        if (!landed) {
            return true;
        }
        if (within(*landed, lease.before)) {
            store_.remove();
            return false;
        }
        // The move down may have landed late. With `before` 0.60 and `requested` 0.20, a reading
        // of 0.23 is within the 0.04 band, so the lease stays for another pass.
        if (*landed < lease.before && within(*landed, lease.requested, ambiguityBand)) {
            return true;
        }
        return discard(
            "audio ducking recovery: volume changed during pending-write cancellation; leaving it unchanged");
    }
    const double distance = std::abs(static_cast<double>(volume) - static_cast<double>(lease.requested));
    // With `requested` 0.20, a level of 0.202 is close enough to restore automatically. At 0.23 it
    // could be ducking's or the person's, so automatic recovery stops and keeps the lease, while
    // an explicit one goes on. At 0.30 both discard it.
    if (!explicitRecovery && distance > tolerance && distance <= ambiguityBand) {
        automaticRecoveryIdentity_.reset();
        logger_("audio ducking recovery: ambiguous pending-write level retained for explicit restoration");
        return false;
    }
    const double band = explicitRecovery ? ambiguityBand : tolerance;
    // Ducking only moves down, so a level at or above `before` is not its work even inside the
    // band: with `before` 0.22 and `requested` 0.20, an explicit recovery leaves 0.23 alone.
    if (volume >= lease.before || distance > band) {
        return discard(
            "audio ducking recovery: pending write found a human-owned volume; leaving it unchanged");
    }
    auto restoring = lease;
    restoring.phase = Phase::restoring;
    // The level actually seen is recorded, not the requested one. The next pass then goes through
    // `recoverApplied`, which needs an applied level and compares the volume with this one.
    restoring.applied = volume;
    (void)store_.write(restoring);
    noteRecovering(lease, explicitRecovery);
    return writeBack(
        lease, device, volume, "audio ducking recovery: Core Audio refused pending-write restoration",
        "audio ducking recovery: volume changed during pending-write restoration; leaving it unchanged");
}

} // namespace marlet
