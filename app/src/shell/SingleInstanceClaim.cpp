/*
 * Decides at launch whether this process may own the runtime. claim() tries the file lock first: a
 * held lock leads to contendedBy(), a failed one to a notice and a failed exit, and a won one to a
 * scan for a running copy that does not use the lock. When another copy wins,
 * forwardPresentation() checks that process again before it activates or notifies it. The caller
 * must stop its launch when claim() returns false.
 */
#include "shell/SingleInstanceClaim.hpp"

#include "common/AppIdentity.hpp"
#include "common/Autostart.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "shell/AppQuit.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/RuntimePeerScanner.hpp"

#include <chrono>
#include <cstring>
#include <map>
#include <unistd.h>

namespace marlet::SingleInstanceClaim {
namespace {

constexpr std::string_view duplicateReason = "duplicate instance";

std::optional<platform::RunningApplication> runningApplication(int pid) {
    return platform::Desktop::current().workspace().runningApplication(pid);
}

// Each path ends in a service exit; forwarding is an extra that needs a readable owner, a known
// identifier and a running process.
void contendedBy(const std::optional<SingleInstanceLock::Owner>& owner,
                 LaunchPresentationRequest presentation) {
    if (!owner) {
        Log::write("⚠ Marlet is already running; closing duplicate instance without presentation forwarding "
                   "because lock-owner metadata is unavailable");
        return AppQuit::serviceExit(duplicateReason);
    }
    Log::write("⚠ Marlet is already running (pid " + std::to_string(owner->processID) + ", identity " +
               owner->bundleIdentifier + "); closing duplicate instance");
    // The identifier was read from a file, so it must be a known one before its pid is looked up.
    // forwardPresentation() then compares it with the identifier of the process found, since a pid
    // can have been reused.
    auto application = AppIdentity::isKnownBundleIdentifier(owner->bundleIdentifier)
                           ? runningApplication(owner->processID)
                           : std::nullopt;
    if (application) {
        forwardPresentation(*application, owner->bundleIdentifier, presentation);
    } else {
        Log::write(
            "duplicate launch: lock owner identity could not be verified; presentation forwarding skipped");
    }
    AppQuit::serviceExit(duplicateReason);
}

// The lock holds without its owner in the file: a second copy then closes without forwarding. A
// full disk is the person's to hear of.
void noteOwnerNotWritten(SingleInstanceLock& lock, int error) {
    Log::write("⚠ single-instance lock: held, but its owner could not be written (errno " +
               std::to_string(error) + ": " + std::strerror(error) + "); Marlet starts all the same");
    if (platform::FileError::isOutOfSpace(error)) {
        // The retry keeps a raw pointer to the lock, so the lock must outlive the notice. It
        // returns true once the owner is in the file.
        LaunchNotice::noteDiskFull([held = &lock] { return held->rewriteOwner(); });
    }
}

} // namespace

Clock Clock::real() {
    return Clock{
        .uptime =
            [] {
                // The steady clock does not jump when the system date is changed, so the scan's
                // deadline holds.
                return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            },
        .pause = SingleInstanceLock::realPause,
    };
}

bool claim(LaunchPresentationRequest presentation, std::unique_ptr<SingleInstanceLock>& lock,
           const Clock& clock, const std::function<void()>& opened) {
    auto acquisition =
        SingleInstanceLock::acquire(SingleInstanceLock::defaultURL(), ::getpid(),
                                    AppIdentity::current().bundleIdentifier, clock.pause, opened);
    if (auto* contended = std::get_if<SingleInstanceLock::Contended>(&acquisition)) {
        contendedBy(contended->owner, presentation);
        return false;
    }
    if (auto* unavailable = std::get_if<SingleInstanceLock::Unavailable>(&acquisition)) {
        Log::writeFatal("⛔ single-instance lock is unavailable (errno " + std::to_string(unavailable->error) +
                        ": " + std::strerror(unavailable->error) + "); Marlet will not start its runtime");
        LaunchNotice::noteLockUnavailable(*unavailable, SingleInstanceLock::defaultURL());
        AppQuit::markFailedServiceExit("single-instance lock unavailable");
        return false;
    }
    // Handed to the caller before the owner check below, whose disk notice may keep a pointer to
    // this object beyond the end of claim().
    lock = std::move(std::get<std::unique_ptr<SingleInstanceLock>>(acquisition));
    if (auto error = lock->ownerNotWritten()) {
        noteOwnerNotWritten(*lock, *error);
    }
    auto older = findOlderCopyWithoutLock(clock);
    // A copy without a bundle identifier cannot be matched or addressed by forwardPresentation(),
    // so it does not stop this launch.
    if (!older || !older->bundleIdentifier) {
        return true;
    }
    // The lock stays in the caller's pointer on this path, so a false result does not mean that
    // `lock` is empty.
    Log::write("⚠ an older Marlet copy without the instance lock is already running (pid " +
               std::to_string(older->pid) + "); closing the new copy");
    forwardPresentation(*older, *older->bundleIdentifier, presentation);
    AppQuit::serviceExit("older Marlet instance is already running");
    return false;
}

void forwardPresentation(const platform::RunningApplication& application,
                         std::string_view ownerBundleIdentifier, LaunchPresentationRequest presentation) {
    // Rules out this process, one that has ended, and a pid that now belongs to another program.
    // Without these checks an unrelated application could be brought to the front.
    if (application.pid == ::getpid() || application.isTerminated || !application.bundleIdentifier ||
        *application.bundleIdentifier != ownerBundleIdentifier ||
        !AppIdentity::isKnownBundleIdentifier(std::string(ownerBundleIdentifier))) {
        Log::write(
            "duplicate launch: lock owner does not match a live Marlet process; presentation forwarding "
            "skipped");
        return;
    }
    // An automatic launch returns here in both cases, so the live copy is neither activated nor
    // notified; the legacy agent check only changes what is logged.
    if (presentation == LaunchPresentationRequest::automatic) {
        if (Autostart::legacyAgentKeepAlive()) {
            Log::write(
                "⚠ autostart: legacy agent uses KeepAlive=true and repeatedly launches duplicates; replace "
                "it with {SuccessfulExit=false} in " +
                Autostart::legacyAgentPath() + ", see app/README.md -> Autostart");
            return;
        }
        Log::write("regular repeat launch leaves the live Marlet windows unchanged");
        return;
    }
    Log::write("forwarding an explicit presentation request to the live Marlet identity " +
               std::string(ownerBundleIdentifier));
    platform::Desktop::current().workspace().activate(application.pid);
    // The name is used without a check, so each request kind that gets past the automatic case
    // must have one for a known identifier.
    auto name = LaunchPresentation::notificationName(std::string(ownerBundleIdentifier), presentation);
    // A failed post is only logged; claim() and contendedBy() request the exit afterwards all the
    // same.
    if (auto posted = platform::DistributedNotifications::shared().post(*name); !posted) {
        Log::write("⚠ duplicate launch: the presentation request did not reach the live Marlet (pid " +
                   std::to_string(application.pid) + "): " + posted.error().message());
    }
}

// Blocks for at least 0.75 s by the given clock, a delay paid by each launch that wins the lock.
// With steps of 0.01 s that is at most about 75 rounds, fewer when the scans themselves take time.
// A test's pause has to move its uptime forward, or the loop does not end.
std::optional<platform::RunningApplication> findOlderCopyWithoutLock(const Clock& clock) {
    // Keyed by pid, so the walk below goes from the lowest up: with 812 and 431 seen, 431 is tried
    // first. A peer seen in just one scan stays in the map.
    std::map<std::int32_t, RuntimePeerObservation> seen;
    auto scan = [&] {
        for (auto& observation : RuntimePeerScanner::scan(::getpid())) {
            seen.insert_or_assign(observation.processID, observation);
        }
    };
    const double deadline = clock.uptime() + olderCopyScan;
    do {
        scan();
        clock.pause(olderCopyScanStep);
    } while (clock.uptime() < deadline);
    // The loop ends with a pause, so this scan catches a copy that showed up during it.
    scan();
    for (const auto& [processID, observation] : seen) {
        // A peer seen early may have gone since, so each pid is looked up again and one without a
        // running application is passed over.
        if (auto application = runningApplication(processID)) {
            return application;
        }
    }
    return std::nullopt;
}

} // namespace marlet::SingleInstanceClaim
