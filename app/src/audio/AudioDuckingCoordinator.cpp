/*
 * Lowers the output volume for a while and later puts the original value back, keeping a stored
 * lease so that the original survives a crash. begin saves the lease and plans a move;
 * performTargetWrite sets the volume and confirmTarget checks that it landed. requestFinish then
 * plans the way back and performRestoreWrite carries it out. The steps share one active session
 * and one pending move, and nothing here waits or schedules, so retries are up to the caller. Mute
 * state and volume are read again before each write, and a change made by someone else wins over
 * the plan.
 */
#include "audio/AudioDuckingCoordinator.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "audio/DictationAudioDuckingPolicy.hpp"
#include "common/StringFormat.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using Phase = AudioDuckingLease::Phase;

} // namespace

// Used by both restore steps: an output that cannot be read leaves the session and its lease in
// place for another try.
const AudioDuckingCoordinator::UnavailableLines AudioDuckingCoordinator::keepingTheLease{
    "audio ducking: original output is temporarily unavailable; keeping the recovery lease",
    "audio ducking: mute state is temporarily unavailable; keeping the recovery lease",
    "audio ducking: output volume is temporarily unavailable; keeping the recovery lease"};

// The band is inclusive and works in both directions. It is needed because a device may settle
// near the value asked for instead of on it.
bool AudioDuckingCoordinator::within(float a, float b, double band) {
    return std::abs(static_cast<double>(a) - static_cast<double>(b)) <= band;
}

// Negative time, from a clock set back, counts as expired, and so does an age of exactly the
// window.
bool AudioDuckingCoordinator::expired(double elapsed) {
    return elapsed < 0 || elapsed >= window;
}

AudioDuckingCoordinator::RecoveryIdentity
AudioDuckingCoordinator::RecoveryIdentity::of(const AudioDuckingLease& lease) {
    // Leaves out the applied volume, the update time and the phase, which change while a session
    // runs, so rewrites of one lease keep the same identity.
    return {lease.version,   lease.deviceUID, lease.before,   lease.requested,
            lease.muteState, lease.ownerPID,  lease.createdAt};
}

// The clock, process ID and logger are called without a check, so each must hold a callable, and
// access must not be null.
AudioDuckingCoordinator::AudioDuckingCoordinator(std::shared_ptr<AudioDuckingVolumeAccess> access,
                                                 AudioDuckingLeaseStore store, std::function<double()> now,
                                                 std::function<std::int32_t()> processID,
                                                 std::function<void(std::string_view)> logger)
    : access_(std::move(access)), store_(std::move(store)), now_(std::move(now)),
      processID_(std::move(processID)), logger_(std::move(logger)) {}

// Looks the device up by its identifier on each check, since it can vanish between two steps.
AudioDuckingCoordinator::OutputCheck AudioDuckingCoordinator::check(const std::string& uid,
                                                                    AudioDuckingMuteState recorded) {
    auto device = access_->device(uid);
    if (!device) {
        return {OutputCheck::Result::deviceGone, {}, 0};
    }
    return check(*device, recorded);
}

// Mute is compared before the volume is read, so a changed mute state is reported even if the
// volume is unreadable. The volume in the result is a real reading only with ok; otherwise the 0
// is filler.
AudioDuckingCoordinator::OutputCheck AudioDuckingCoordinator::check(const AudioDuckingDevice& device,
                                                                    AudioDuckingMuteState recorded) {
    auto mute = access_->muteState(device);
    if (!mute) {
        return {OutputCheck::Result::muteUnreadable, device, 0};
    }
    if (*mute != recorded) {
        return {OutputCheck::Result::muteChanged, device, 0};
    }
    auto volume = access_->volume(device);
    if (!volume) {
        return {OutputCheck::Result::volumeUnreadable, device, 0};
    }
    return {OutputCheck::Result::ok, device, *volume};
}

// True means the output could not be judged now and the caller should leave things as they are. A
// changed mute state is not logged here, because callers answer it differently: abandon before the
// target write, pause after it.
bool AudioDuckingCoordinator::reportUnavailable(const OutputCheck& output, const UnavailableLines& lines) {
    switch (output.result) {
    case OutputCheck::Result::deviceGone:
        logger_(lines.deviceGone);
        return true;
    case OutputCheck::Result::muteUnreadable:
        logger_(lines.muteUnreadable);
        return true;
    case OutputCheck::Result::volumeUnreadable:
        logger_(lines.volumeUnreadable);
        return true;
    case OutputCheck::Result::ok:
    case OutputCheck::Result::muteChanged:
        return false;
    }
    return false;
}

std::optional<float> AudioDuckingCoordinator::readBack(const AudioDuckingDevice& device) {
    return access_->volume(device);
}

// Rewrites the whole lease, with the session's original volume and creation time unchanged. False
// means the new state is not on record, and callers must react to that.
bool AudioDuckingCoordinator::writeLease(const Session& session, Phase phase, std::optional<float> applied,
                                         double updatedAt) {
    return store_.write(AudioDuckingLease{AudioDuckingLease::currentVersion, session.device.uid,
                                          session.before, session.requested, applied, session.muteState,
                                          processID_(), session.createdAt, updatedAt, phase});
}

// Keeps the time of the first request, so repeated finish calls cannot extend the restoration
// window.
double AudioDuckingCoordinator::markFinishing(Session& session) {
    session.finishRequested = true;
    if (!session.finishRequestedAt) {
        session.finishRequestedAt = now_();
    }
    return *session.finishRequestedAt;
}

// A session nobody has asked to finish never expires here, however old it is.
bool AudioDuckingCoordinator::finishWindowExpired(const Session& session) {
    return session.finishRequested && expired(now_() - session.finishRequestedAt.value_or(now_()));
}

// Ends a session once; a second call for it neither removes a lease nor logs. Resetting active_
// drops one owner of the session, so public methods hold their own shared pointer copy to keep the
// reference valid until they return.
void AudioDuckingCoordinator::end(Session& session, bool removeLease, std::string_view line) {
    if (!isActive(session)) {
        return;
    }
    active_.reset();
    if (removeLease) {
        store_.remove();
    }
    if (!line.empty()) {
        logger_(line);
    }
}

// For cases where there is nothing of ours left to undo: the lease goes too, and no recovery will
// be offered.
void AudioDuckingCoordinator::abandon(Session& session, std::string_view reason) {
    end(session, true, "audio ducking abandoned: " + std::string(reason));
}

// For cases where the volume may still be lowered: the session ends but the lease stays, which is
// what makes isRecoveryAvailable true afterwards.
void AudioDuckingCoordinator::pause(Session& session, std::string_view reason) {
    end(session, false, "audio ducking paused: " + std::string(reason));
}

// Starts a session without touching the volume. An empty result means no ducking, which covers a
// session already running as well as an unsuitable output.
std::optional<AudioDuckingCoordinator::Token> AudioDuckingCoordinator::begin(bool enabled, bool suppressed,
                                                                             float target) {
    if (active_ || !enabled || suppressed) {
        return std::nullopt;
    }
    // An unreadable lease blocks as well as a valid one, since writing over it could destroy the
    // sole record of an original volume.
    if (store_.read().kind != AudioDuckingLeaseRead::Kind::missing) {
        logger_("audio ducking skipped: an earlier restore is still unresolved");
        return std::nullopt;
    }
    automaticRecoveryIdentity_.reset();
    auto device = access_->defaultOutputDevice();
    // Each reading is tried only if the one before succeeded, so a missing device ends in the same
    // refusal as a missing volume or mute control.
    const bool settable = device && access_->hasSettableVolume(*device);
    auto volume = settable ? access_->volume(*device) : std::nullopt;
    auto mute = volume ? access_->muteState(*device) : std::nullopt;
    if (!volume || !mute) {
        logger_("audio ducking skipped: the default output has no safe software master control");
        return std::nullopt;
    }
    if (!DictationAudioDevices::isSpeakerHeadphonesOrBluetooth(access_->transportType(*device),
                                                               access_->dataSource(*device))) {
        logger_(DictationAudioDuckingPolicy::outputKindLine);
        return std::nullopt;
    }
    // A target of 1.4 becomes 1.0 and -0.2 becomes 0.
    const float requested = std::clamp(target, 0.0f, 1.0f);
    // Ducking must lower the sound noticeably: with the volume at 0.2 and a target of 0.3 nothing
    // is done, nor when the volume is above the target by no more than the tolerance.
    if (*mute == AudioDuckingMuteState::muted ||
        !(static_cast<double>(*volume) > static_cast<double>(requested) + tolerance)) {
        return std::nullopt;
    }
    auto session = std::make_shared<Session>();
    session->token = ++nextToken_;
    session->device = *device;
    session->before = *volume;
    session->requested = requested;
    session->muteState = *mute;
    session->createdAt = now_();
    // The lease must be saved before any volume change, so that a crash at any later point leaves
    // the original value on record. There is no applied volume yet.
    if (!writeLease(*session, Phase::prepared, std::nullopt, session->createdAt)) {
        logger_("audio ducking skipped: the crash-recovery lease could not be saved");
        return std::nullopt;
    }
    // The session becomes active only once its lease is stored; a failed save leaves no session
    // behind.
    active_ = session;
    pendingMove_ = AudioDuckingMovePlan{session->before, session->requested, session->device.uid,
                                        AudioDuckingMovePlan::Landing::duckingTarget};
    return session->token;
}

// Hands a plan out once; a second call gets nothing until a new move is planned.
std::optional<AudioDuckingMovePlan> AudioDuckingCoordinator::takePendingMove() {
    return std::exchange(pendingMove_, std::nullopt);
}

// Sets the lowered volume at the end of the planned move. It runs before confirmation and does
// nothing once a finish was requested. A returned token is the one to pass to confirmTarget.
std::optional<AudioDuckingCoordinator::Token> AudioDuckingCoordinator::performTargetWrite() {
    auto session = active_;
    if (!session || session->applied || session->finishRequested) {
        return std::nullopt;
    }
    const auto output = check(session->device.uid, session->muteState);
    if (reportUnavailable(output,
                          {"audio ducking: the original output is temporarily unavailable; will retry",
                           "audio ducking: mute state is temporarily unavailable; will retry",
                           "audio ducking: output volume is temporarily unavailable; will retry"})) {
        // Nothing was written here, yet the session goes on. confirmTarget will then read the
        // original volume and, on its final look, cancel.
        return session->token;
    }
    if (output.result == OutputCheck::Result::muteChanged) {
        // Our write has not happened, so the lease protects nothing and can be removed.
        abandon(*session, "mute state changed before the target write");
        return std::nullopt;
    }
    if (!within(output.volume, session->before)) {
        abandon(*session, "output volume changed before the target write");
        return std::nullopt;
    }
    if (!access_->setVolume(session->requested, output.device)) {
        logger_("audio ducking skipped: Core Audio refused the volume change");
        // The refused write may still have had some effect, so the original value is written back
        // instead of just dropping the session.
        cancelPendingWrite(*session, output.device, false);
        return std::nullopt;
    }
    // The reading is remembered only if it is really lower than before and close to the request.
    // Otherwise the expectation stays empty and confirmTarget judges later readings against the
    // request itself.
    if (auto landed = readBack(output.device);
        landed && *landed < session->before && within(*landed, session->requested)) {
        session->expectedAfterWrite = *landed;
    }
    return session->token;
}

// True asks for another look; false means there is nothing more to confirm, whether it succeeded
// or not. final marks the last planned look, at which an undecided reading must be settled.
bool AudioDuckingCoordinator::confirmTarget(Token token, bool final) {
    auto session = active_;
    if (!session || session->token != token || session->applied) {
        return false;
    }
    const double now = now_();
    if (expired(now - session->createdAt)) {
        // The volume may already be lowered, so the lease is kept.
        pause(*session, "target confirmation window expired; explicit recovery remains available");
        return false;
    }
    const auto output = check(session->device.uid, session->muteState);
    if (reportUnavailable(
            output, {"audio ducking confirmation: original output is temporarily unavailable; will retry",
                     "audio ducking confirmation: mute state is temporarily unavailable; will retry",
                     "audio ducking confirmation: output volume is temporarily unavailable; will retry"})) {
        return true;
    }
    // Unlike before the write, this pauses: removing the lease could strand a lowered volume.
    if (output.result == OutputCheck::Result::muteChanged) {
        pause(*session, "mute state changed before confirmation; recovery remains deferred");
        return false;
    }
    const float volume = output.volume;
    if (within(volume, session->before)) { // the write has not landed
        if (!final) {
            return true;
        }
        cancelPendingWrite(*session, output.device, false);
        return false;
    }
    // Once the landing value is known, a reading away from it means someone else moved the volume,
    // and theirs is kept.
    if (session->expectedAfterWrite) {
        if (!within(volume, *session->expectedAfterWrite)) {
            abandon(*session, "the output changed after Marlet's target write");
            return false;
        }
    } else if (within(volume, session->requested)) {
        session->expectedAfterWrite = volume;
    } else if (within(volume, session->requested, ambiguityBand) && volume < session->before) {
        // Near the request but outside the normal tolerance, and still below the original: too
        // close to call foreign, too far to accept. It may still be settling, so it is left to
        // later looks, and at the last one the lease is kept.
        if (!final) {
            return true;
        }
        pause(*session, "the target readback is ambiguous; explicit recovery remains available");
        return false;
    } else {
        abandon(*session, "the output changed to a value Marlet did not request");
        return false;
    }
    // Stores the reading, not the request, because restoration later compares the volume with what
    // really landed.
    session->applied = volume;
    if (writeLease(*session, Phase::applied, volume, session->finishRequestedAt.value_or(now))) {
        session->appliedLeaseIsDurable = true;
        // An original of 0.8 and a reading of 0.2 log "80% -> 20%".
        logger_(formatString("audio ducking: %.0f%% -> %.0f%%", {static_cast<double>(session->before) * 100,
                                                                 static_cast<double>(volume) * 100}));
        // requestFinish calls this method for an unconfirmed session, so a finish that came early
        // leads straight from confirmation to the restore plan.
        if (session->finishRequested) {
            prepareRestore(*session, true);
        }
        return false;
    }
    // Without a stored applied state the lowered volume must not stay, so the way back is planned
    // at once. Passing false skips another attempt to write the lease.
    markFinishing(*session);
    prepareRestore(*session, false);
    logger_("audio ducking cancelled: the applied recovery lease could not be saved");
    return false;
}

// Undoes a target write that was refused or did not show. It either ends the session or leaves it
// finishing, in which case a later requestFinish tries again through confirmTarget.
void AudioDuckingCoordinator::cancelPendingWrite(Session& session, const AudioDuckingDevice& device,
                                                 bool proofAlreadyDurable) {
    const double finishedAt = markFinishing(session);
    // If the proof is already stored, no second write is made. A failed write does not stop the
    // cancellation.
    const bool durable =
        proofAlreadyDurable || writeLease(session, Phase::cancelling, std::nullopt, finishedAt);
    constexpr std::string_view volumeUnavailable =
        "audio ducking cancellation: output volume is unavailable; will retry";
    // The device is passed directly, so this check cannot report it gone, which is why that line
    // is empty below.
    const auto output = check(device, session.muteState);
    if (reportUnavailable(
            output,
            {{}, "audio ducking cancellation: mute state is unavailable; will retry", volumeUnavailable})) {
        return;
    }
    if (output.result == OutputCheck::Result::muteChanged) {
        pause(session, "mute state changed during cancellation; recovery remains deferred");
        return;
    }
    constexpr std::string_view changedExternally =
        "audio ducking cancellation: volume changed externally; leaving it unchanged";
    // The volume may stand at the original or at what our write left; any third value came from
    // elsewhere and is not overwritten.
    const float written = session.expectedAfterWrite.value_or(session.requested);
    if (!within(output.volume, session.before) && !within(output.volume, written)) {
        end(session, true, changedExternally);
        return;
    }
    // Written even when the volume already reads as the original, so the original is the last
    // value requested.
    if (!access_->setVolume(session.before, device)) {
        logger_("audio ducking cancellation: Core Audio refused the original value; will retry");
        return;
    }
    auto landed = readBack(device);
    if (!landed) {
        logger_(volumeUnavailable);
    } else if (within(*landed, session.before)) {
        end(session, true, "audio ducking skipped: the output control did not confirm the requested level");
    } else if (within(*landed, written)) {
        // The lowered value is still there. The session stays active whether or not the proof was
        // saved, so the original remains known in memory.
        if (!durable) {
            logger_("audio ducking cancellation: proof could not be saved; live ownership retained");
        }
    } else {
        end(session, true, changedExternally);
    }
}

// Renews the update time of a confirmed, unfinished session. True means the lease is stored.
bool AudioDuckingCoordinator::refreshLease(Token token) {
    auto session = active_;
    if (!session || session->token != token || !session->applied || session->finishRequested) {
        return false;
    }
    if (writeLease(*session, Phase::applied, session->applied, now_())) {
        return true;
    }
    // A lease that cannot be renewed ends the ducking early. The restore step tries one more write
    // but does not depend on it.
    markFinishing(*session);
    prepareRestore(*session, true);
    logger_("audio ducking cancelled: the recovery lease could not be refreshed");
    return false;
}

// May be called repeatedly; each call is a further attempt within the window set by the first one.
void AudioDuckingCoordinator::requestFinish() {
    auto session = active_;
    if (!session) {
        return;
    }
    markFinishing(*session);
    if (finishWindowExpired(*session)) {
        pause(*session, "automatic restoration window expired; explicit recovery remains available");
    } else if (!session->applied) {
        confirmTarget(session->token, true);
    } else {
        prepareRestore(*session, true);
    }
}

// Plans the way back without writing the volume. It needs an applied volume, which its callers
// make sure of. durable asks for the restoring phase to be stored too.
void AudioDuckingCoordinator::prepareRestore(Session& session, bool durable) {
    if (finishWindowExpired(session)) {
        pause(session, "automatic restoration window expired; explicit recovery remains available");
        return;
    }
    // A planned move is still waiting for its write; a second plan would start it over.
    if (session.restoreMovePending) {
        return;
    }
    const auto output = check(session.device.uid, session.muteState);
    if (reportUnavailable(output, keepingTheLease)) {
        return;
    }
    if (output.result == OutputCheck::Result::muteChanged) {
        pause(session, "mute state changed; recovery remains deferred");
        return;
    }
    if (!within(output.volume, *session.applied)) {
        // Someone chose a new volume, so neither this session nor a later recovery may bring the
        // old one back.
        end(session, true, "audio ducking: volume changed; not restoring");
        return;
    }
    // Failure here does not hold up the restoration.
    if (durable &&
        writeLease(session, Phase::restoring, session.applied, session.finishRequestedAt.value_or(now_()))) {
        session.appliedLeaseIsDurable = true;
    }
    session.restoreMovePending = true;
    pendingMove_ = AudioDuckingMovePlan{*session.applied, session.before, session.device.uid,
                                        AudioDuckingMovePlan::Landing::originalVolume};
}

void AudioDuckingCoordinator::performRestoreWrite() {
    auto session = active_;
    if (!session || !session->applied || !session->restoreMovePending) {
        return;
    }
    // Cleared before the checks, so after an early return with the session alive the next
    // requestFinish can plan again.
    session->restoreMovePending = false;
    // Checked again because the planned move took time since prepareRestore looked.
    if (finishWindowExpired(*session)) {
        pause(*session,
              "automatic restoration window expired before its write; explicit recovery remains available");
        return;
    }
    const auto output = check(session->device.uid, session->muteState);
    if (reportUnavailable(output, keepingTheLease)) {
        return;
    }
    if (output.result == OutputCheck::Result::muteChanged) {
        pause(*session, "mute state changed before restoration; recovery remains deferred");
        return;
    }
    const float applied = *session->applied;
    if (!within(output.volume, applied)) {
        end(*session, true, "audio ducking: volume changed before restoration; leaving it unchanged");
        return;
    }
    if (!access_->setVolume(session->before, output.device)) {
        logger_("audio ducking: Core Audio refused restoration; keeping the recovery lease");
        return;
    }
    auto landed = readBack(output.device);
    if (!landed) {
        return; // the finish retries look again
    }
    // Three outcomes: the original was reached and the session ends; the volume still stands at
    // the applied value and the session waits for another try; any other value belongs to someone
    // else and is left alone.
    if (within(*landed, session->before)) {
        end(*session, true,
            formatString("audio ducking: restored %.0f%%", {static_cast<double>(session->before) * 100}));
    } else if (!within(*landed, applied)) {
        end(*session, true, "audio ducking: volume changed during restoration; leaving it unchanged");
    }
}

std::optional<AudioDuckingCoordinator::Token> AudioDuckingCoordinator::appliedToken() const {
    return active_ && active_->applied ? std::optional(active_->token) : std::nullopt;
}

std::optional<AudioDuckingCoordinator::Token> AudioDuckingCoordinator::finishingToken() const {
    return active_ && active_->finishRequested ? std::optional(active_->token) : std::nullopt;
}

// Also true for a lease that exists but cannot be read, matching the test that blocks begin.
bool AudioDuckingCoordinator::hasLease() const {
    return store_.read().kind != AudioDuckingLeaseRead::Kind::missing;
}

// While a session is active the lease is its own, not a leftover to recover. Later a readable or
// temporarily unavailable lease qualifies, but no other kind does.
bool AudioDuckingCoordinator::isRecoveryAvailable() const {
    if (active_) {
        return false;
    }
    const auto kind = store_.read().kind;
    return kind == AudioDuckingLeaseRead::Kind::value || kind == AudioDuckingLeaseRead::Kind::unavailable;
}

} // namespace marlet
