/*
 * Gives finished recordings a limited second life: `keep` renames a recording into the hold
 * folder, or else stores or deletes it, and `sweep` removes held files that have outlived the undo
 * window. The file name is what links the two, as `holdName` writes the prefix and ending that
 * `removeExpired` looks for. No index is kept, so files left by an earlier run are found in the
 * same way. Age is taken from a file's modification time, not from the moment of the move.
 */
#include "dictation/RecordingHold.hpp"

#include "common/Log.hpp"
#include "dictation/Recordings.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

namespace marlet::RecordingHold {
namespace {

namespace fs = std::filesystem;
using platform::Files;

constexpr std::string_view capturePrefix = "marlet_rec_";

// Whole seconds for the log, truncated; a value beyond any whole number is written as it stands.
std::string wholeSeconds(double seconds) {
    // The bound lies just under the largest 64-bit integer, about 9.22e18; converting a larger
    // value, an infinity or a NaN to an integer is undefined.
    if (std::isfinite(seconds) && std::fabs(seconds) < 9e18) {
        return std::to_string(static_cast<std::int64_t>(seconds));
    }
    return std::to_string(seconds);
}

// Lives in the platform's shared storage; a set timer is also the mark that sweeping has begun.
struct SweepTimer {
    std::shared_ptr<platform::Timer> timer;
};

// Empty means the recording may be held. The first matching reason wins, so a practice recording
// is reported as such even when holding is switched off.
std::optional<Disposal> skipReason(const fs::path& recording, bool onboardingPractice, double seconds) {
    if (onboardingPractice) {
        return Disposal{Disposal::Skipped{"onboarding trial"}};
    }
    if (seconds <= 0) {
        return Disposal{Disposal::Skipped{"off: recordingHoldSeconds=" + wholeSeconds(seconds)}};
    }
    if (!Files::exists(recording)) {
        return Disposal{Disposal::Skipped{"file missing: " + recording.filename().string()}};
    }
    return std::nullopt;
}

Disposal decide(const fs::path& recording, bool onboardingPractice, const fs::path& holdFolder,
                double seconds) {
    if (auto skipped = skipReason(recording, onboardingPractice, seconds)) {
        return *skipped;
    }
    // A failed move is turned into a skip, so `keep` still has to store or delete the recording.
    if (auto held = moveIntoHold(recording, holdFolder, seconds)) {
        return {Disposal::Held{*held}};
    }
    return {Disposal::Skipped{"rename into " + holdFolder.string() +
                              " failed: " + recording.filename().string()}};
}

// A recording that is not held leaves /tmp: into the saved recordings when asked, else deleted. A
// recording the person asked to keep is never deleted because the store failed.
void disposeSkipped(const fs::path& recording, const std::string& reason, bool store,
                    const fs::path& recordingsFolder, const LogLine& log) {
    log("recording hold: skipped (" + reason + ")");
    if (store && Files::exists(recording)) {
        if (auto stored = Recordings::store(recording, recordingsFolder, false)) {
            log("recording hold: measurement store took " + stored->filename().string());
        } else {
            log("recording hold: measurement store failed, kept " + recording.filename().string());
        }
        // No deletion on either path: a stored recording has already been moved away, and one that
        // could not be stored must stay.
        return;
    }
    (void)Files::remove(recording);
}

void disposeHeld(const fs::path& held, double seconds, bool store, const fs::path& recordingsFolder,
                 const LogLine& log) {
    log("recording hold: " + held.filename().string() + " for " + wholeSeconds(seconds) + " s");
    if (store) {
        // A copy, because the held file has to stay in place for the undo window. If the copy
        // fails, the hold still stands.
        if (auto stored = Recordings::store(held, recordingsFolder, true)) {
            log("recording hold: measurement copy " + stored->filename().string());
        }
    }
}

} // namespace

fs::path recordingFolder() {
    return Files::temporaryDirectory();
}

double holdSeconds(const platform::Defaults& defaults) {
    auto stored = defaults.object(holdSecondsKey);
    // Only a stored number counts; any other type gives the default rather than being converted.
    if (!stored || (stored->type() != platform::Defaults::Value::Type::integer &&
                    stored->type() != platform::Defaults::Value::Type::real)) {
        return defaultHoldSeconds;
    }
    const std::optional<double> seconds = stored->asDouble();
    // A NaN fails the comparison as well and becomes 0, which turns holding off.
    return seconds && *seconds >= 0 ? *seconds : 0;
}

// A name without the capture prefix keeps its whole stem: "take.wav" becomes
// "marlet_hold_take.wav". The ending is fixed because `removeExpired` passes over names without
// it.
std::string holdName(const fs::path& recording) {
    std::string stem = recording.stem().string();
    if (stem.starts_with(capturePrefix)) {
        stem.erase(0, capturePrefix.size());
    }
    return std::string(prefix) + stem + ".wav";
}

// Empty means that nothing was held and the recording is still at its old path, if it was there at
// all.
std::optional<fs::path> moveIntoHold(const fs::path& recording, const fs::path& folder, double seconds) {
    if (seconds <= 0 || !Files::exists(recording)) {
        return std::nullopt;
    }
    const fs::path destination = folder / holdName(recording);
    if (Files::exists(destination)) {
        // In a folder that other users share, only a file of ours is replaced.
        auto existing = Files::status(destination);
        if (!existing || !existing->isOwnRegularFile()) {
            return std::nullopt;
        }
        (void)Files::remove(destination);
    }
    if (!Files::rename(recording, destination)) {
        return std::nullopt;
    }
    (void)Files::setMode(destination, Files::privateFileMode);
    return destination;
}

Disposal keep(const fs::path& recording, bool onboardingPractice, bool keepRecordings,
              const fs::path& holdFolder, const fs::path& recordingsFolder, const LogLine& log,
              double seconds) {
    const Disposal disposal = decide(recording, onboardingPractice, holdFolder, seconds);
    // Practice recordings are not saved, whatever the setting says; being skipped as well, they
    // end up deleted.
    const bool store = keepRecordings && !onboardingPractice;
    if (const auto* held = std::get_if<Disposal::Held>(&disposal.outcome)) {
        disposeHeld(held->url, seconds, store, recordingsFolder, log);
    } else {
        disposeSkipped(recording, std::get<Disposal::Skipped>(disposal.outcome).reason, store,
                       recordingsFolder, log);
    }
    return disposal;
}

void sweep() {
    auto& slot = platform::Platform::current().shared<SweepTimer>();
    if (slot.timer) {
        return;
    }
    // This reading serves the first removal and its log line. The timer reads the setting again at
    // each firing, so a changed window takes effect without a restart.
    const double seconds = holdSeconds();
    const int removed = removeExpired(recordingFolder(), platform::Clock::active().now(), seconds);
    if (removed > 0) {
        Log::write("recordings: swept " + std::to_string(removed) + " held longer than " +
                   wholeSeconds(seconds) + " s (undo window)");
    }
    slot.timer = platform::Timer::make(sweepPeriod, true, [](platform::Timer&) {
        (void)removeExpired(recordingFolder(), platform::Clock::active().now(), holdSeconds());
    });
    slot.timer->setTolerance(sweepTolerance);
    platform::RunLoop::main().add(slot.timer, sweepPeriod, platform::RunLoopModes::common());
}

int removeExpired(const fs::path& folder, platform::Date now, double seconds) {
    auto names = Files::list(folder);
    if (!names) {
        return 0;
    }
    // At now = 10000 with a window of 3600 s the cutoff is 6400: a file modified at 6399.5 goes,
    // one modified at exactly 6400 stays until a later sweep.
    const double cutoffUnix = (now - seconds).unix();
    int removed = 0;
    for (const std::string& name : *names) {
        if (!name.starts_with(prefix) || !name.ends_with(".wav")) {
            continue;
        }
        // Other users' files of the same name in a shared folder are never ours to remove.
        auto status = Files::status(folder / name);
        if (!status || !status->isOwnRegularFile()) {
            continue;
        }
        if (static_cast<double>(status->modifiedNanoseconds) / 1e9 < cutoffUnix) {
            (void)Files::remove(folder / name);
            ++removed;
        }
    }
    return removed;
}

} // namespace marlet::RecordingHold
