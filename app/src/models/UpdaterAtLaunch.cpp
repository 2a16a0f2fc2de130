// What the updater does at a launch that holds the lock: the new version's trial begins, goes on or
// ends, one that did not run is put back, and what updates left beside the bundle goes.
#include "common/Log.hpp"
#include "models/Updater.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace BundleInstaller = platform::update::BundleInstaller;

// Logs what became of each leftover: one with a `failure` could not be removed. `kept` is the path
// the caller still needs. Besides the launch itself, `endTrial` calls this from a background
// queue.
void clearLeftovers(const fs::path& place, const fs::path& kept) {
    for (const auto& leftover : BundleInstaller::clearLeftovers(place, kept)) {
        const std::string what = leftover.folder.string() + " (" +
                                 (leftover.version ? "version " + *leftover.version : "no bundle") + ")";
        Log::write(leftover.failure
                       ? "⚠ updater: what an update left could not go: " + what + ": " + *leftover.failure
                       : "updater: what an update left went: " + what);
    }
}

// How a copy that did not run ended, in the log's words.
std::string endedText(const std::optional<platform::Handover::Failure>& failure) {
    return failure ? failure->description() : "it ended before the launch ran, and no keeper saw how";
}

// The new copy of an update, once it holds the lock: its trial is noted and its bundle takes the place.
Updater::Settled takePlace(const fs::path& running, const fs::path& place) {
    Updater::Settled settled;
    // Both versions are read before the exchange, while `place` still holds the old bundle;
    // afterwards the paths would give other answers. A version that cannot be read becomes an
    // empty string.
    const BundleInstaller::Trial trial{BundleInstaller::versionOf(running).value_or(""),
                                       BundleInstaller::versionOf(place).value_or("")};
    // The staging folder is two levels above the bundle: for staging/new/App.app it is staging.
    const fs::path staging = running.parent_path().parent_path();
    // Once the exchange succeeds, the main bundle is pointed at the place, because the path this
    // process started from no longer holds its bundle.
    if (auto taken = BundleInstaller::takePlace(running, place, trial); taken) {
        (void)platform::Bundle::setMain(place);
        Log::write("updater: the new version came up and took its place at " + place.string() + "; " +
                   trial.replaces + " stays beside it in " + staging.string() + " until this launch has run");
        settled.onTrial = true;
    } else {
        Log::write("⚠ updater: the new version runs from " + running.string() +
                   " and could not take its place (" + taken.error() + "); " + place.string() +
                   " keeps the installed version");
        settled.notInPlace = Updater::NotInPlace{running, place};
    }
    // Staging is kept either way: after a success it holds the replaced version, after a failure
    // the copy that is running now.
    clearLeftovers(place, staging);
    return settled;
}

} // namespace

// With a `place` this launch is an update's new copy and goes straight to `takePlace`. Otherwise
// it looks for a trial at the home place and lets it go on, puts the replaced version back, or
// leaves both where they are. `kept` follows the outcome, so that the final cleanup spares what is
// still needed.
Updater::Settled Updater::settleAtLaunch(const std::optional<fs::path>& place,
                                         const std::optional<platform::Handover::Failure>& failure) {
    fs::path running = platform::Bundle::main().bundlePath();
    if (place) {
        return takePlace(running, *place);
    }
    Settled settled;
    // The running bundle may lie elsewhere than its home, which is why the two are compared
    // further down.
    const fs::path home = BundleInstaller::placeOf(running);
    fs::path kept = running;
    if (auto found = BundleInstaller::findTrial(home)) {
        const auto own = BundleInstaller::versionOf(running);
        const auto& trial = found->trial;
        // All four must hold for the trial to go on: the last launch noted an orderly quit, the
        // new version had taken its place, and this process is that version running from there.
        // The note is then cleared, so if this launch dies, the next one finds no quit and puts
        // the old version back.
        if (trial.quit && found->placed && running == home && own == trial.version) {
            (void)BundleInstaller::noteQuit(*found, false);
            Log::write("updater: " + trial.version + " goes on with its trial at " + home.string() +
                       ": its last launch quit in order before it ran");
            settled.onTrial = true;
            kept = found->staging;
        } else if (auto back = BundleInstaller::putBack(*found, home, failure); back) {
            Log::write("⚠ updater: the launch of " + trial.version + " did not run to its end (" +
                       endedText(failure) + "); " + trial.replaces + " is back at " + home.string() +
                       ", and " + trial.version + " is kept aside in " + back->folder.string());
            // `own` was read before the exchange, so it still tells which version this process is.
            // The new version must hand over to the one now at home; an older copy that ran from
            // elsewhere carries on with home as its main bundle.
            if (own == trial.version) {
                settled.handBackTo = home;
            } else if (running != home) {
                (void)platform::Bundle::setMain(home);
            }
        } else {
            Log::write("⚠ updater: the launch of " + trial.version + " did not run to its end, and " +
                       trial.replaces + " could not be put back at " + home.string() + " (" + back.error() +
                       "); both stay where they are");
            // Nothing was exchanged, so staging must survive the cleanup below with the version it
            // holds.
            kept = found->staging;
        }
    }
    clearLeftovers(home, kept);
    return settled;
}

void Updater::endTrial(const fs::path& place, double quietSpell) {
    auto found = BundleInstaller::findTrial(place);
    // A trial whose bundle never took the place has nothing to end here.
    if (!found || !found->placed) {
        return;
    }
    // The trial has to end before anything is cleared. When that fails the function returns early,
    // and the replaced version is not removed while a trial still refers to it.
    if (auto ended = BundleInstaller::endTrial(*found); !ended) {
        Log::write("⚠ updater: " + found->trial.version + " ran, but its trial could not end (" +
                   ended.error() + "); the next launch clears it");
        return;
    }
    // `quietSpell` serves only this message and is cut to whole seconds: 9.8 is logged as 9.
    Log::write("updater: " + found->trial.version + " ran its launch and " +
               std::to_string(static_cast<int>(quietSpell)) + " s after it; " + found->trial.replaces +
               " goes from " + found->staging.string());
    // A bundle is many files: the main thread does not wait for them.
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([place] {
        // The place itself is passed as the path to keep, so the staging folder is no longer
        // spared. The path is captured by value because the caller's reference may be gone when
        // this runs.
        clearLeftovers(place, place);
    });
}

// Leaves the quit note that `settleAtLaunch` looks for; without it the next launch would take the
// trial as failed and put the old version back.
void Updater::noteTrialQuit(const fs::path& place) {
    auto found = BundleInstaller::findTrial(place);
    if (!found || !found->placed) {
        return;
    }
    (void)BundleInstaller::noteQuit(*found, true);
    Log::write("updater: " + found->trial.version + " quits before its launch ran; " + found->trial.replaces +
               " stays beside it, and the next launch of " + found->trial.version +
               " goes on with the trial");
}

std::optional<BundleInstaller::SetAside> Updater::takeUntoldSetAside() {
    auto aside = BundleInstaller::setAside(platform::Bundle::main().bundlePath());
    if (!aside || aside->told) {
        return std::nullopt;
    }
    // Noted before it is returned, so the next call finds it told. If the note fails, the person
    // still hears of it now, and may hear of it once more later.
    if (auto told = BundleInstaller::noteTold(*aside); !told) {
        Log::write("⚠ updater: " + aside->folder.string() + " could not be noted as told (" + told.error() +
                   ")");
    }
    return aside;
}

} // namespace marlet
