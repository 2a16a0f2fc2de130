// The launch's steps in their fixed order, each a step of one table, so that whoever runs the launch
// (Marlet's own entry, a test program) may watch each begin by its name.
#include "accessibility/AccessibilityGrant.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "ai/CodexRouteProbe.hpp"
#include "audio/DictationAudioDucking.hpp"
#include "audio/MicrophoneGrantInjection.hpp"
#include "common/AppIdentity.hpp"
#include "common/Autostart.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "common/StatsLocale.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "diagnostics/DeathInstrumentation.hpp"
#include "diagnostics/Health.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/ManualInputReleaseGateInjection.hpp"
#include "input/tap/ExecutableHandover.hpp"
#include "meetings/notes/MeetingNotesOffer.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/voices/VoiceSplitter.hpp"
#include "models/Downloader.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/UpdateCheck.hpp"
#include "models/Updater.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "presence/LaunchArrival.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionsServices.hpp"
#include "recognition/Orphans.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"
#include "shell/AppState.hpp"
#include "shell/BuildPanelController.hpp"
#include "shell/FeedbackReportReadings.hpp"
#include "shell/InstallerVolume.hpp"
#include "shell/InterruptedWrites.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/RuntimePeerGuard.hpp"
#include "shell/ServiceModes.hpp"
#include "stayawake/StayAwake.hpp"

#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace marlet {
namespace {

// Passed to asyncAfter by restoreStayAwake, so the question about a leftover keep-awake comes from
// a later main-queue turn and not from inside the launch step.
constexpr double leftoverStayAwakeQuestionDelay = 1.2;

// The four process functions are handed over uncalled, so Health gets a fresh answer whenever it
// calls them. The agent file path is worked out here, once, when the effects are built.
Health::Effects healthEffects() {
    return {.processTable = Orphans::processTable,
            .abandoned = Orphans::abandoned,
            .isSidecar = Orphans::isSidecar,
            .kill = Orphans::killAbandoned,
            .agentFilePath = Autostart::agentFilePath()};
}

// Asks the desktop on every call and keeps nothing. The "build lines" and "accessibility" steps
// each ask anew, so their answers can differ if the grant changes in between.
bool accessibilityTrusted() {
    return platform::Desktop::current().accessibility().isProcessTrusted();
}

} // namespace

// The order carries dependencies: "handlers" sets presentation_ for the lock, "identity migration"
// fills migration_ for "runtime owner", and "appearance" sets isSmoke_, which the later menu,
// presence, onboarding, keep-awake and services steps read. A step returns false to stop the run.
// The table is static, so iterators into it stay good for a launch that is resumed later. The name
// "updates" is also looked up by goOnAfterUpdates and must change in both places together.
const std::vector<AppDelegate::LaunchStep>& AppDelegate::launchSteps() {
    static const std::vector<LaunchStep> steps{
        {"handlers", &AppDelegate::installHandlers},
        {"single-instance lock", &AppDelegate::takeLock},
        {"updates", &AppDelegate::settleUpdates},
        {"service modes", &AppDelegate::runServiceModes},
        {"log", &AppDelegate::checkLog},
        {"identity migration", &AppDelegate::migrateIdentity},
        {"runtime owner", &AppDelegate::becomeRuntimeOwner},
        {"launch at login", &AppDelegate::settleLaunchAtLogin},
        {"build lines", &AppDelegate::writeBuildLines},
        {"audio ducking", &AppDelegate::recoverAudioDucking},
        {"account", &AppDelegate::restoreAccount},
        {"crash record", &AppDelegate::beginCrashRecord},
        {"updater", &AppDelegate::startUpdater},
        {"appearance", &AppDelegate::applyAppearance},
        {"death handlers", &AppDelegate::installDeathHandlers},
        {"orphans", &AppDelegate::sweepOrphans},
        {"housekeeping", &AppDelegate::scheduleHousekeeping},
        {"watches", &AppDelegate::startWatches},
        {"status menu", &AppDelegate::buildStatusMenu},
        {"presence", &AppDelegate::applyPresence},
        {"onboarding", &AppDelegate::decideOnboarding},
        {"accessibility", &AppDelegate::recordAccessibility},
        {"keep-awake", &AppDelegate::restoreStayAwake},
        {"services", &AppDelegate::startServicesStep},
        {"services menu and arrival", &AppDelegate::registerServicesAndArrival},
        {"settings drawn ahead", &AppDelegate::drawSettingsAhead},
    };
    return steps;
}

// The views may outlive this call, because the table whose names they show is static.
std::vector<std::string_view> AppDelegate::launchStepNames() {
    std::vector<std::string_view> names;
    for (const auto& step : launchSteps()) {
        names.push_back(step.name);
    }
    return names;
}

void AppDelegate::finishLaunching() {
    runLaunchSteps(launchSteps().begin());
}

// Runs from the given step to the end of the table: from the first one for finishLaunching, from
// the one after "updates" when goOnAfterUpdates resumes a launch that had waited.
void AppDelegate::runLaunchSteps(std::vector<LaunchStep>::const_iterator from) {
    for (auto step = from; step != launchSteps().end(); ++step) {
        // The watcher hears the name before the step runs, so a step that then stops the launch
        // has still been announced.
        if (hooks_.beforeStep) {
            hooks_.beforeStep(step->name);
        }
        // A false ends this run without reaching launchEnd_ below, so ran() is not set up for a
        // launch that was stopped, handed over or used up by a service mode.
        if (!(this->*step->run)()) {
            return;
        }
    }
    // Only a launch that reached its last step may count as run, however long its steps took.
    if (arrival_ || trialPlace_) {
        // ran() is handed to launchEnd_ with the quiet spell instead of being called here, so
        // reaching the last step does not by itself settle the trial or the arrival. With neither
        // of them set there is nothing to settle and nothing is started.
        launchEnd_.start(hooks_.timing.quietSpell, [] { AppDelegate::shared().ran(); });
    }
}

// Comes first so that quit and reopen requests have their handlers before the steps that can stop
// or hand over the launch. The arguments are read here too, since takeLock already needs
// presentation_.
bool AppDelegate::installHandlers() {
    auto& application = platform::Desktop::current().application();
    application.setQuitHandler([] { AppDelegate::shared().requestTermination(); });
    application.setReopenHandler([] { AppDelegate::shared().handleReopen(); });
    platform::ui::WindowCaptureDrawer::install();
    MicrophoneGrantInjection::noteProcessArguments(arguments_);
    ManualInputReleaseGateInjection::noteProcessArguments(arguments_);
    presentation_ = LaunchPresentation::fromArguments(arguments_);
    return true;
}

// An ordinary launch has to claim the single instance, and so does a meeting command, even if it
// is among those that skip the lock. Other lock-skipping commands pass without a claim.
bool AppDelegate::takeLock() {
    const bool skipsLock = ServiceModes::skipsLock(arguments_);
    const bool meetingCommand = ServiceModes::isMeetingCommand(arguments_);
    // The order of the tests matters, as claiming is an act and not just a question. With
    // skipsLock true and meetingCommand false the left side is false and claimSingleInstance is
    // never called; with both true it is called.
    if ((!skipsLock || meetingCommand) && !claimSingleInstance(presentation_)) {
        // Without a stopping notice a failed claim ends the launch quietly here. With one, a
        // meeting command terminates, while the app stays up to show the reason.
        if (LaunchNotice::stopsLaunch()) {
            // A command has no menu to tell; the person's launch shows why it stopped.
            meetingCommand ? requestTermination() : AppState::shared().showStoppedLaunch();
        }
        return false;
    }
    return true;
}

// Settles what an earlier update or relaunch left behind before any later step runs. It either
// lets the launch go on or returns false and leaves the rest to the callback given to
// AppRelaunch::start.
bool AppDelegate::settleUpdates() {
    // A launch that holds no lock leaves update state alone and passes on to the service modes.
    if (!singleInstanceLock_) {
        return true;
    }
    // arrival_ may be empty, in which case no place is handed over. The three results below are
    // tested one after the other, not as alternatives, so a notice can be noted and a hand-back
    // still follow.
    auto settled = Updater::settleAtLaunch(arrival_ ? arrival_->place() : std::nullopt, failedCopy_);
    if (settled.notInPlace) {
        LaunchNotice::noteUpdateNotInPlace(settled.notInPlace->running, settled.notInPlace->place);
    }
    // trialPlace_ keeps the bundle path of the copy on trial until ran() ends the trial with it.
    // Having it set is also what makes runLaunchSteps start launchEnd_.
    if (settled.onTrial) {
        trialPlace_ = platform::Bundle::main().bundlePath();
    }
    if (settled.handBackTo) {
        // This copy is the new version that did not run: the one back at the place takes over, with
        // nothing to start again should it not come up. Until it has, this launch waits here; should it
        // not come up, this copy goes on rather than none running.
        AppRelaunch::start(*settled.handBackTo, ::getpid(), AppRelaunch::waitSteps, std::nullopt,
                           [](bool cameUp) {
                               if (cameUp) {
                                   AppQuit::serviceExit("the new version did not run; the version it "
                                                        "replaced is back and takes over");
                                   return;
                               }
                               AppDelegate::shared().goOnAfterUpdates();
                           });
        // Stops the step loop while the other copy is awaited. If it comes up this process exits;
        // if not, goOnAfterUpdates takes up the remaining steps.
        return false;
    }
    tellOfFailedCopy();
    if (failedCopy_) {
        // Never again to the program whose copy did not run, until another stands at its path.
        if (auto executable = platform::Bundle::main().executablePath()) {
            ExecutableHandover::refuse(platform::FileIdentity::of(*executable));
        }
    }
    return true;
}

// Resumes the launch after a hand-back whose copy did not come up. This program then runs on from
// the folder it was set aside in, and the main bundle has to be pointed there.
void AppDelegate::goOnAfterUpdates() {
    if (auto aside = Updater::takeUntoldSetAside()) {
        // Read before setMain changes the main bundle, because the log line and the notice speak
        // of the old place. For a place ending in Some.app the new main bundle is the set-aside
        // folder, then "unpacked", then Some.app.
        const auto place = platform::Bundle::main().bundlePath();
        (void)platform::Bundle::setMain(aside->folder / "unpacked" / place.filename());
        Log::write("⚠ updater: " + aside->trial.replaces + " is back at " + place.string() +
                   " but did not come up; " + aside->trial.version + " runs on from " +
                   aside->folder.string());
        LaunchNotice::noteUpdateBackButNotRunning(*aside, place);
    }
    // Going on after "updates" means "service modes" comes next, so the handlers are not installed
    // and the lock is not claimed a second time.
    auto updates = std::ranges::find(launchSteps(), "updates", &LaunchStep::name);
    runLaunchSteps(std::next(updates));
}

// Gives at most one notice. An update that was put back comes first and hides the plainer news of
// a failed copy; failedCopy_ itself is left as it is, since settleUpdates still reads it
// afterwards.
void AppDelegate::tellOfFailedCopy() {
    if (auto aside = Updater::takeUntoldSetAside()) {
        LaunchNotice::noteUpdatePutBack(*aside);
        return;
    }
    if (failedCopy_) {
        Log::write("⚠ relaunch: the new copy did not run its launch to its end (" +
                   failedCopy_->description() + "); this copy runs again");
        LaunchNotice::noteCopyDidNotRun(*failedCopy_);
    }
}

// The result is turned round: a mode that applied has done this process's work, so the step
// returns false and nothing from "log" onwards runs.
bool AppDelegate::runServiceModes() {
    return !ServiceModes::runFirstApplicable(arguments_);
}

bool AppDelegate::checkLog() {
    // Marlet runs without its file log rather than not at all: a full disk, or a log folder that cannot
    // be made or opened (a file, a link or another user's folder on its way), is told in the status menu
    // until the log takes lines again; something else at the log's own path only turns it off.
    if (auto usable = Log::checkUsable(); !usable) {
        // The notice gets the same check to run again, so it can find out for itself when the log
        // is usable.
        auto retry = [] { return Log::checkUsable().has_value(); };
        if (usable.error().isOutOfSpace()) {
            LaunchNotice::noteDiskFull(retry);
        } else {
            LaunchNotice::noteLogOff(usable.error(), retry);
        }
    }
    return true;
}

// The counts are kept in migration_ because their log line is written by the next step, after the
// launched line. Running here also puts the migration ahead of later steps that use the standard
// defaults, such as applyAppearance.
bool AppDelegate::migrateIdentity() {
    migration_ = IdentityMigration::run(platform::Defaults::standard());
    return true;
}

// Reached only by a launch that got past the lock, the updates and the service modes, so a process
// that merely serves a command never marks itself as owner or starts the peer guard.
bool AppDelegate::becomeRuntimeOwner() {
    ownsRuntimeInstance_ = true;
    RuntimePeerGuard::shared().start();
    Log::write(Log::launchedLine);
    AppRelaunch::logFailedStarts();
    FeedbackReportReadings::install();
    CursorDictationOrb::shared().setHooks({.recordingActive = isDictationRecording, .hideQuickActionBar = [] {
                                               QuickActionPanelController::shared().hide();
                                           }});
    // A launch with nothing to migrate writes no line. Three preferences and one path give
    // "preferences=3, paths=1, temporary=0".
    if (migration_.hasChanges()) {
        Log::write("identity migration: preferences=" + std::to_string(migration_.preferences) +
                   ", paths=" + std::to_string(migration_.paths) +
                   ", temporary=" + std::to_string(migration_.temporaryFiles));
    }
    return true;
}

// Each part is reset once it has been settled, so a second call does nothing. The trial and the
// arrival are independent, and either one may be absent.
void AppDelegate::ran() {
    if (trialPlace_) {
        Updater::endTrial(*trialPlace_, hooks_.timing.quietSpell);
        trialPlace_.reset();
    }
    if (arrival_) {
        arrival_->ran();
        arrival_.reset();
    }
}

// The legacy agent is migrated before the first-launch default is applied, so the default works on
// the migrated state. This step keeps no first-launch flag and calls applyFirstLaunchDefault on
// every launch that gets here.
bool AppDelegate::settleLaunchAtLogin() {
    if (Autostart::legacyAgentExists()) {
        Autostart::migrateLegacyAgent(ServiceModes::printToStandardOutput);
    }
    Autostart::applyFirstLaunchDefault();
    return true;
}

bool AppDelegate::writeBuildLines() {
    Log::write("build: " + BuildStamp::summary());
    BuildStamp::logPermissionIdentity(accessibilityTrusted());
    Log::write("copy: " + Log::copyDescription());
    Log::noteTemporaryLog();
    Log::write("interface language: " + StatsLocale::language() + " (shipped: " +
               platform::Text::joined(InterfaceLocalization::supportedLanguageCodes, ", ") + ")");
    return true;
}

bool AppDelegate::recoverAudioDucking() {
    DictationAudioDucking::recoverAtLaunch();
    return true;
}

bool AppDelegate::restoreAccount() {
    // Having no account for the current configuration is an ordinary case: maintenance is not
    // started and the launch goes on.
    if (auto account = MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current())) {
        account->startMaintenance();
    }
    return true;
}

bool AppDelegate::beginCrashRecord() {
    CrashDiagnostics::start();
    // A function and not a stored frame, so the plate gets the window's position as it is when
    // asked, not as it was at launch.
    ReturnOfferPlatePanel::shared().resultWindowFrame = [] {
        return CloudResultWindow::shared().visiblePanelFrame();
    };
    return true;
}

bool AppDelegate::startUpdater() {
    // Only marks the service exit and does not terminate; with the mark set, AppQuit lets the
    // terminate request that follows through without its question.
    Updater::shared().noteServiceExit = AppQuit::markServiceExit;
    // Once the new version's copy came up this one quits, on the next turn, once the update has ended;
    // should that copy not run, its keeper starts this program again.
    Updater::shared().relaunch = [](const std::filesystem::path& staged, const std::filesystem::path& place,
                                    std::function<void(bool)> told) {
        AppRelaunch::start(
            staged, getpid(), AppRelaunch::waitSteps, AppRelaunch::thisProgram,
            [told = std::move(told)](bool cameUp) {
                // The updater is told before the quit is queued, and also when the copy did not
                // come up. In that case no quit follows and this program keeps running.
                told(cameUp);
                if (cameUp) {
                    platform::RunLoop::main().perform([] { AppDelegate::shared().requestTermination(); });
                }
            },
            place);
    };
    // The two are alternatives: the plain update check starts only if the updater did not.
    if (!Updater::shared().start()) {
        UpdateCheck::shared().start();
    }
    return true;
}

// Besides the look and language, this step sets isSmoke_. It has to stay ahead of buildStatusMenu
// and the steps after it that read the flag, or a smoke run would be treated as an ordinary
// launch.
bool AppDelegate::applyAppearance() {
    Appearance::apply();
    InterfaceLanguage::apply();
    MarletMaterialPalette::observeDefaults();
    Log::write("appearance: at start " + std::string(Appearance::names.rawValue(Appearance::current())));
    resetStoredSmartCleanupMode(platform::Defaults::standard());
    isSmoke_ = MarletRuntimeSafety::isQuickActionsSmoke();
    if (isSmoke_) {
        Log::write("Quick Actions smoke mode: dictation and text changes disabled");
    }
    return true;
}

bool AppDelegate::installDeathHandlers() {
    DeathInstrumentation::install();
    return true;
}

bool AppDelegate::sweepOrphans() {
    Orphans::sweep();
    return true;
}

// The sweeps go to the utility queue so that file work does not hold up the launch. They report
// nothing back, and no later step may count on their being finished.
bool AppDelegate::scheduleHousekeeping() {
    auto& utility = platform::DispatchQueue::global(platform::QualityOfService::utility);
    utility.async([] { InterruptedWrites::sweep(); });
    utility.async([] { MeetingStore::housekeep(); });
    // The folder is worked out now, on the launching thread, and carried into the job, while the
    // time is read only when the job runs. The voice support folder below is captured in the same
    // way.
    utility.async([folder = NativePilotAssets::folderURL()] {
        Downloader::sweepStaleTemporaries(folder, platform::Clock::active().now());
    });
    utility.async([support = VoiceSplitter::supportDirectory()] { VoiceSplitter::cleanUpAtLaunch(support); });
    CodexRouteProbe::start(platform::Defaults::standard(), CodexRouteProbe::defaultProbe,
                           CodexRouteProbe::defaultRetry);
    return true;
}

bool AppDelegate::startWatches() {
    InstallerVolume::scheduleCheck();
    Health::start(healthEffects());
    MainStallWatch::start();
    return true;
}

bool AppDelegate::buildStatusMenu() {
    AppState::shared().buildStatusMenu(isSmoke_);
    // The three functions are matched by position: recognizing, idle, succeeded. Swapping two
    // would still compile and show the wrong state.
    MeetingNotesOffer::statusIndicators() = {[] { AppState::shared().showRecognizing(false); },
                                             [] { AppState::shared().showIdle(); },
                                             [] { AppState::shared().showSucceeded(false); }};
    return true;
}

// A smoke run gets just the status item. An ordinary launch hides the ladder before the chosen
// presence style is applied, and both refresh the build panel.
bool AppDelegate::applyPresence() {
    if (isSmoke_) {
        AppState::shared().installStatusItem();
    } else {
        AppState::shared().ladder().hide();
        PresenceStyles::apply();
        if (platform::Environment::current().is("MARLET_SOLAR_CALIBRATION", "1")) {
            platform::DispatchQueue::main().async(
                [] { AppState::shared().showListening("Solar calibration"); });
        }
    }
    BuildPanelController::shared().refresh();
    return true;
}

// Must run before registerServicesAndArrival, which asks whether the onboarding is presenting. A
// preview launch goes straight to the model check in place of the usual decision, and a smoke run
// does neither.
bool AppDelegate::decideOnboarding() {
    if (!isSmoke_) {
        if (presentation_ == LaunchPresentationRequest::onboardingPreview) {
            PermissionsOnboarding::shared().launchModelCheck();
        } else {
            PermissionsOnboarding::shared().decideLaunch();
        }
        observePreviewRequests();
    }
    return true;
}

bool AppDelegate::recordAccessibility() {
    // Read once, so that the grant's state and the log line agree.
    bool trusted = accessibilityTrusted();
    AccessibilityGrant::shared().refresh(trusted);
    Log::write(std::string("AX trusted: ") + (trusted ? "true" : "false"));
    return true;
}

bool AppDelegate::restoreStayAwake() {
    // The smoke test stands first so that such a run does not even call restoreAtLaunch. The
    // keychain repair below is outside this condition and is queued for smoke runs too.
    if (!isSmoke_ && StayAwake::restoreAtLaunch()) {
        platform::DispatchQueue::main().asyncAfter(leftoverStayAwakeQuestionDelay,
                                                   [] { AppDelegate::shared().askAboutLeftoverStayAwake(); });
    }
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([] {
        repairKeychainAccessOnce(platform::Defaults::standard());
    });
    return true;
}

bool AppDelegate::startServicesStep() {
    startServices(servicesStarted_, isSmoke_);
    return true;
}

bool AppDelegate::registerServicesAndArrival() {
    if (!isSmoke_) {
        QuickActionsServices::registerServices();
        // The arrival is shown only on an automatic launch with no onboarding up, so the two do
        // not appear together. The services are registered whatever the presentation.
        if (presentation_ == LaunchPresentationRequest::automatic &&
            !PermissionsOnboarding::shared().isPresenting()) {
            LaunchArrival::shared().start();
        }
    }
    return true;
}

// Once the launch has settled, the settings window is drawn ahead hidden, for its first show.
bool AppDelegate::drawSettingsAhead() {
    // Last in the table: once this returns, runLaunchSteps goes on to launchEnd_.
    PrefsWindow::shared().drawAheadAfterLaunch();
    return true;
}

} // namespace marlet
