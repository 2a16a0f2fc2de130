#pragma once

#include "audio/AudioDuckingLeaseStore.hpp"
#include "audio/AudioDuckingMovePlan.hpp"
#include "audio/AudioDuckingVolumeAccess.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Owns the one ducking session there may be: records every step in the lease before the volume
// moves, plans the move down to the target and the move back for its caller, confirms each by reading
// the device back, and touches the volume only while it provably still shows what ducking set. A
// session ends restored, cancelled, abandoned (the volume is the person's; the lease goes) or paused
// (the lease stays for recovery). Termination and recovery from a lease settle what the live session
// could not. Main thread only.
class AudioDuckingCoordinator {
public:
    using Token = std::int64_t;

    // Which lease automatic recovery is working on: the fields a rewrite of the lease keeps.
    struct RecoveryIdentity {
        std::int64_t version = 0;
        std::string deviceUID;
        float before = 0;
        float requested = 0;
        AudioDuckingMuteState muteState = AudioDuckingMuteState::unmuted;
        std::int32_t ownerPID = 0;
        double createdAt = 0;

        static RecoveryIdentity of(const AudioDuckingLease& lease);
        bool operator==(const RecoveryIdentity&) const = default;
    };

    static constexpr double tolerance = 0.005;    // two volumes this close are the same level
    static constexpr double ambiguityBand = 0.04; // a read-back this close to the target may be ours
    static constexpr double window = 180;         // seconds of wall time any automatic step may take

    AudioDuckingCoordinator(std::shared_ptr<AudioDuckingVolumeAccess> access, AudioDuckingLeaseStore store,
                            std::function<double()> now, std::function<std::int32_t()> processID,
                            std::function<void(std::string_view)> logger);

    // A session with a prepared lease on disk and the move down planned, or none.
    std::optional<Token> begin(bool enabled, bool suppressed, float target);
    std::optional<AudioDuckingMovePlan> takePendingMove();
    // The move down; the token when a confirmation should follow.
    std::optional<Token> performTargetWrite();
    // True asks for another confirmation later.
    bool confirmTarget(Token token, bool final);
    // False when the session had to be ended.
    bool refreshLease(Token token);
    // The recording has ended: the volume should go back.
    void requestFinish();
    void performRestoreWrite();

    // Settles the session synchronously while the app quits.
    void terminate();
    // Restores the volume from a lease left on disk; true asks for another pass later. An explicit
    // recovery is the person's and accepts leases of any age.
    bool recover(bool explicitRecovery);

    std::optional<Token> appliedToken() const;
    std::optional<Token> finishingToken() const;
    // The lease file reads as anything but missing.
    bool hasLease() const;
    // No session, and the file reads as a lease or as unreadable.
    bool isRecoveryAvailable() const;

private:
    struct Session {
        Token token = 0;
        AudioDuckingDevice device;
        float before = 0;
        float requested = 0;
        AudioDuckingMuteState muteState = AudioDuckingMuteState::unmuted;
        double createdAt = 0;
        std::optional<float> applied;
        bool appliedLeaseIsDurable = false;
        bool finishRequested = false;
        std::optional<double> finishRequestedAt;
        bool restoreMovePending = false;
        std::optional<float> expectedAfterWrite;
    };

    // One look at an output, stopping at the first read that fails: the device, its mute state
    // against the recorded one, its volume.
    struct OutputCheck {
        enum class Result { ok, deviceGone, muteUnreadable, muteChanged, volumeUnreadable };
        Result result = Result::ok;
        AudioDuckingDevice device;
        float volume = 0;
    };
    // The lines of the three temporary failures of one step.
    struct UnavailableLines {
        std::string_view deviceGone;
        std::string_view muteUnreadable;
        std::string_view volumeUnreadable;
    };
    // The lines of a finishing step that keeps the lease for the next try.
    static const UnavailableLines keepingTheLease;

    static bool within(float a, float b, double band = tolerance);
    // A negative time (the clock went back) counts as expired too.
    static bool expired(double elapsed);

    OutputCheck check(const std::string& uid, AudioDuckingMuteState recorded);
    OutputCheck check(const AudioDuckingDevice& device, AudioDuckingMuteState recorded);
    // Logs the line of a temporary failure; whether there was one. A changed mute state is the caller's.
    bool reportUnavailable(const OutputCheck& output, const UnavailableLines& lines);
    std::optional<float> readBack(const AudioDuckingDevice& device);

    bool isActive(const Session& session) const { return active_.get() == &session; }
    bool writeLease(const Session& session, AudioDuckingLease::Phase phase, std::optional<float> applied,
                    double updatedAt);
    // Marks the session finishing; the finish time is set on the first call only.
    double markFinishing(Session& session);
    bool finishWindowExpired(const Session& session);
    // The session is over; with `removeLease` its proof goes too.
    void end(Session& session, bool removeLease, std::string_view line = {});

    void cancelPendingWrite(Session& session, const AudioDuckingDevice& device, bool proofAlreadyDurable);
    void prepareRestore(Session& session, bool durable);
    void abandon(Session& session, std::string_view reason);
    void pause(Session& session, std::string_view reason);

    // Writes the session's original volume; whether it reads back.
    bool writeBefore(const Session& session, const AudioDuckingDevice& device);
    void terminateApplied(Session& session);
    void terminatePending(Session& session);
    bool recoverApplied(const AudioDuckingLease& lease, const AudioDuckingDevice& device, float volume,
                        bool explicitRecovery);
    bool recoverPending(const AudioDuckingLease& lease, const AudioDuckingDevice& device, float volume,
                        bool explicitRecovery);
    // Recovery is done with the lease: it goes, with its line when there is one. Answers no retry.
    bool discard(std::string_view line);
    // Writes the lease's original volume over `ours`, the level ducking left there, and reads it back;
    // true asks for another pass.
    bool writeBack(const AudioDuckingLease& lease, const AudioDuckingDevice& device, float ours,
                   std::string_view refusedLine, std::string_view changedLine);
    // Remembers the lease automatic recovery is restoring; an explicit recovery forgets it instead.
    void noteRecovering(const AudioDuckingLease& lease, bool explicitRecovery);

    std::shared_ptr<AudioDuckingVolumeAccess> access_;
    AudioDuckingLeaseStore store_;
    std::function<double()> now_;
    std::function<std::int32_t()> processID_;
    std::function<void(std::string_view)> logger_;
    std::shared_ptr<Session> active_;
    std::optional<RecoveryIdentity> automaticRecoveryIdentity_;
    std::optional<double> unreadableRecoveryStartedAt_;
    Token nextToken_ = 0;
    std::optional<AudioDuckingMovePlan> pendingMove_;
};

} // namespace marlet
