#include "shell/AppDelegate.hpp"

#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "ai/CodexRouteProbe.hpp"
#include "audio/AudioRoute.hpp"
#include "audio/DictationAudioDucking.hpp"
#include "audio/MicrophoneGrantInjection.hpp"
#include "audio/Recorder.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppIdentity.hpp"
#include "common/Autostart.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/StatsLocale.hpp"
#include "delivery/Paste.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "diagnostics/DeathInstrumentation.hpp"
#include "diagnostics/Health.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/EngineIdle.hpp"
#include "dictation/ModelStartDecision.hpp"
#include "dictation/OwnerVoiceShadow.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/InputRouter.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/ManualInputReleaseGateInjection.hpp"
#include "input/SecureInput.hpp"
#include "input/tap/InputRivals.hpp"
#include "input/tap/InputTap.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutReadiness.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/OwnFieldLayout.hpp"
#include "meetings/notes/MeetingNotesOffer.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/voices/VoiceSplitter.hpp"
#include "models/Downloader.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/UpdateCheck.hpp"
#include "models/Updater.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/BeadDrop.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/LaunchArrival.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionsServices.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/Orphans.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "settings/AppAppearance.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"
#include "shell/AppState.hpp"
#include "shell/BuildPanelController.hpp"
#include "shell/FeedbackReportReadings.hpp"
#include "shell/IdentityMigration.hpp"
#include "shell/InputHandlers.hpp"
#include "shell/InstallerVolume.hpp"
#include "shell/InterruptedWrites.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/RuntimePeerGuard.hpp"
#include "shell/ServiceModes.hpp"
#include "shell/SingleInstanceClaim.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {
namespace {

constexpr std::string_view keychainRepairedKey = "keychain.accessRepaired.v1";
constexpr double leftoverStayAwakeQuestionDelay = 1.2;

Health::Effects healthEffects() {
    return {.processTable = Orphans::processTable,
            .abandoned = Orphans::abandoned,
            .isSidecar = Orphans::isSidecar,
            .kill = Orphans::killAbandoned,
            .agentFilePath = Autostart::agentFilePath()};
}

bool accessibilityTrusted() {
    return platform::Desktop::current().accessibility().isProcessTrusted();
}

} // namespace

AppDelegate& AppDelegate::shared() {
    return platform::Platform::current().shared<AppDelegate>();
}

std::array<platform::NotificationCenter::Token, 3> AppDelegate::logSettingsFiles() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto field = [](const platform::Notification& notice, std::string_view key) {
        return platform::jsonString(notice.userInfo, key).value_or("");
    };
    return {center.observe(std::string(platform::Defaults::didSetAsideNotification),
                           [field](const platform::Notification& notice) {
                               Log::write("⚠ settings: " + field(notice, "message"));
                           }),
            center.observe(std::string(platform::Defaults::unreadableNotification),
                           [field](const platform::Notification& notice) {
                               Log::write("⚠ settings unreadable: " + field(notice, "reason") + " (" +
                                          field(notice, "file") + ") — left as it is, changes are not saved");
                           }),
            center.observe(std::string(platform::SecretStore::didSetAsideNotification),
                           [field](const platform::Notification& notice) {
                               const std::string aside = field(notice, "setAside");
                               Log::write("⚠ keychain: " + field(notice, "file") + " did not read — " +
                                          (aside.empty()
                                               ? "it could not be set aside (" + field(notice, "reason") + ")"
                                               : "kept as " + aside) +
                                          "; the items this copy held are kept");
                           })};
}

void AppDelegate::finishLaunching() {
    auto& defaults = platform::Defaults::standard();
    auto& application = platform::Desktop::current().application();
    application.setQuitHandler([] { AppDelegate::shared().requestTermination(); });
    application.setReopenHandler([] { AppDelegate::shared().handleReopen(); });
    platform::ui::WindowCaptureDrawer::install();
    MicrophoneGrantInjection::noteProcessArguments(arguments_);
    ManualInputReleaseGateInjection::noteProcessArguments(arguments_);
    LaunchPresentationRequest presentation = LaunchPresentation::fromArguments(arguments_);
    bool skipsLock = ServiceModes::skipsLock(arguments_);
    bool meetingCommand = ServiceModes::isMeetingCommand(arguments_);
    if ((!skipsLock || meetingCommand) && !claimSingleInstance(presentation)) {
        if (LaunchNotice::stopsLaunch()) {
            // A command has no menu to tell; the person's launch shows why it stopped.
            meetingCommand ? requestTermination() : AppState::shared().showStoppedLaunch();
        }
        return;
    }
    if (singleInstanceLock_) {
        if (auto notInPlace = Updater::settleAtLaunch(arrival_ ? arrival_->place() : std::nullopt)) {
            LaunchNotice::noteUpdateNotInPlace(notInPlace->running, notInPlace->place);
        }
        arrival_.reset();
    }
    if (ServiceModes::runFirstApplicable(arguments_)) {
        return;
    }
    // Marlet runs without its file log rather than not at all: a full disk, or a log folder that cannot
    // be made or opened (a file, a link or another user's folder on its way), is told in the status menu
    // until the log takes lines again; something else at the log's own path only turns it off.
    if (auto usable = Log::checkUsable(); !usable) {
        auto retry = [] { return Log::checkUsable().has_value(); };
        if (usable.error().isOutOfSpace()) {
            LaunchNotice::noteDiskFull(retry);
        } else {
            LaunchNotice::noteLogOff(usable.error(), retry);
        }
    }

    IdentityMigrationReport migration = IdentityMigration::run(defaults);
    ownsRuntimeInstance_ = true;
    RuntimePeerGuard::shared().start();
    Log::write(Log::launchedLine);
    AppRelaunch::logFailedStarts();
    FeedbackReportReadings::install();
    CursorDictationOrb::shared().setHooks({.recordingActive = isDictationRecording, .hideQuickActionBar = [] {
                                               QuickActionPanelController::shared().hide();
                                           }});
    if (migration.hasChanges()) {
        Log::write("identity migration: preferences=" + std::to_string(migration.preferences) +
                   ", paths=" + std::to_string(migration.paths) +
                   ", temporary=" + std::to_string(migration.temporaryFiles));
    }
    if (Autostart::legacyAgentExists()) {
        Autostart::migrateLegacyAgent(ServiceModes::printToStandardOutput);
    }
    Autostart::applyFirstLaunchDefault();
    Log::write("build: " + BuildStamp::summary());
    BuildStamp::logPermissionIdentity(accessibilityTrusted());
    Log::write("copy: " + Log::copyDescription());
    Log::noteTemporaryLog();
    Log::write("interface language: " + StatsLocale::language() + " (shipped: " +
               platform::Text::joined(InterfaceLocalization::supportedLanguageCodes, ", ") + ")");
    DictationAudioDucking::recoverAtLaunch();
    if (auto account = MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current())) {
        account->startMaintenance();
    }
    CrashDiagnostics::start();
    ReturnOfferPlatePanel::shared().resultWindowFrame = [] {
        return CloudResultWindow::shared().visiblePanelFrame();
    };
    Updater::shared().noteServiceExit = AppQuit::markServiceExit;
    // Once the new version's copy came up this one quits, on the next turn, once the update has ended.
    Updater::shared().relaunch = [](const std::filesystem::path& staged, const std::filesystem::path& place,
                                    std::function<void(bool)> told) {
        AppRelaunch::start(
            staged, getpid(), AppRelaunch::waitSteps,
            [told = std::move(told)](bool cameUp) {
                told(cameUp);
                if (cameUp) {
                    platform::RunLoop::main().perform([] { AppDelegate::shared().requestTermination(); });
                }
            },
            place);
    };
    if (!Updater::shared().start()) {
        UpdateCheck::shared().start();
    }
    Appearance::apply();
    InterfaceLanguage::apply();
    MarletMaterialPalette::observeDefaults();
    Log::write("appearance: at start " + std::string(Appearance::names.rawValue(Appearance::current())));
    resetStoredSmartCleanupMode(defaults);
    bool isSmoke = MarletRuntimeSafety::isQuickActionsSmoke();
    if (isSmoke) {
        Log::write("Quick Actions smoke mode: dictation and text changes disabled");
    }
    DeathInstrumentation::install();
    Orphans::sweep();
    auto& utility = platform::DispatchQueue::global(platform::QualityOfService::utility);
    utility.async([] { InterruptedWrites::sweep(); });
    utility.async([] { MeetingStore::housekeep(); });
    utility.async([folder = NativePilotAssets::folderURL()] {
        Downloader::sweepStaleTemporaries(folder, platform::Clock::active().now());
    });
    utility.async([support = VoiceSplitter::supportDirectory()] { VoiceSplitter::cleanUpAtLaunch(support); });
    CodexRouteProbe::start(defaults, CodexRouteProbe::defaultProbe, CodexRouteProbe::defaultRetry);
    InstallerVolume::scheduleCheck();
    Health::start(healthEffects());
    MainStallWatch::start();
    AppState::shared().buildStatusMenu(isSmoke);
    MeetingNotesOffer::statusIndicators() = {[] { AppState::shared().showRecognizing(false); },
                                             [] { AppState::shared().showIdle(); },
                                             [] { AppState::shared().showSucceeded(false); }};
    if (isSmoke) {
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
    if (!isSmoke) {
        if (presentation == LaunchPresentationRequest::onboardingPreview) {
            PermissionsOnboarding::shared().launchModelCheck();
        } else {
            PermissionsOnboarding::shared().decideLaunch();
        }
        observePreviewRequests();
    }
    bool trusted = accessibilityTrusted();
    AccessibilityGrant::shared().refresh(trusted);
    Log::write(std::string("AX trusted: ") + (trusted ? "true" : "false"));
    if (!isSmoke && StayAwake::restoreAtLaunch()) {
        platform::DispatchQueue::main().asyncAfter(leftoverStayAwakeQuestionDelay,
                                                   [] { AppDelegate::shared().askAboutLeftoverStayAwake(); });
    }
    utility.async([] { repairKeychainAccessOnce(platform::Defaults::standard()); });
    startServices(servicesStarted_, isSmoke);
    if (!isSmoke) {
        QuickActionsServices::registerServices();
        if (presentation == LaunchPresentationRequest::automatic &&
            !PermissionsOnboarding::shared().isPresenting()) {
            LaunchArrival::shared().start();
        }
    }
    // Once the launch has settled, the settings window is drawn ahead hidden, for its first show.
    PrefsWindow::shared().drawAheadAfterLaunch();
}

void AppDelegate::startServices(bool& servicesStarted, bool isSmoke) {
    if (servicesStarted) {
        return;
    }
    servicesStarted = true;
    SmartCleanupSelfLearningCoordinator::shared().runSelfTest();
    // The owner-voice check sits below recognition: it reaches the recogniser's library through these.
    OwnerVoiceShadow::setNatives(
        {SherpaEngine::symbol, [](std::string_view wav) -> std::optional<OwnerVoiceShadow::Natives::Samples> {
             auto read = SherpaEngine::readWAVSamples(wav);
             return read ? std::optional(
                               OwnerVoiceShadow::Natives::Samples{std::move(read->samples), read->sampleRate})
                         : std::nullopt;
         }});
    FocusSnapshot::shared().startObserving();
    registerInputHandlers(InputRouter::shared());
    startInputTap();
    SecureInput::startPolling();
    InputRivals::startChecking();
    LayoutSwitcher::shared().rivalTapNames = [] { return InputRivals::current(); };
    Paste::serveLayoutSwitcher(LayoutSwitcher::shared());
    LayoutSwitcher::shared().sourceWatch().start();
    LayoutReadiness::logAtLaunch();
    KeyboardKeys::checkTriggerKeysAtLaunch();
    PolishSetting::startWatching();
    LayoutMaps::logCapturedMaps();
    if (isSmoke) {
        AppState::shared().updateModelMenuItem();
        return;
    }
    Recorder::shared().warmUp();
    NativePilot::shared().launchWorker();
    Recorder::lockOldRecordings();
    RecordingHold::sweep();
    AudioRoute::install([] { Recorder::shared().rearm(); });
    ClipboardManager::shared().startPolling();
    LayoutSwitcher::shared().accessibilityWarmup = [](std::int32_t pid) {
        AXAccessibilityWarmup::shared().prepare(pid);
    };
    LayoutSwitcher::shared().start();
    OwnFieldLayout::shared().installMonitors();
    CorrectorManager::shared().prepare(false);
    BeadDrop::prewarm();
    // Compiled here, the formatting commands' patterns no longer hold up the first dictation's text.
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([] {
        DictationFormattingCommands::prepare();
    });
    startModel();
}

void AppDelegate::startModel() {
    auto& defaults = platform::Defaults::standard();
    std::string selected = ModelChoice::selectedID();
    Log::write(DictationAutoModel::launchLine(DictationAutoModel::isEnabled(defaults), selected,
                                              RecognitionLanguage::selected()));
    ServerManager::shared().setDictationRecording(&isDictationRecording);
    auto decision = ModelStartDecision::decide(selected, ModelChoice::all(), &ServerManager::isUsable);
    if (auto* start = std::get_if<ModelStartDecision::Start>(&decision.outcome)) {
        ModelChoice::storeSelectedID(start->model.id);
        ServerManager::shared().start(start->model);
    } else if (auto* substitute = std::get_if<ModelStartDecision::Substitute>(&decision.outcome)) {
        Log::write("selected model " + substitute->requestedID +
                   (substitute->requestedExists ? " not downloaded — starting "
                                                : " unknown to this build — starting ") +
                   substitute->model.id);
        if (substitute->requestedExists) {
            ModelChoice::storeSelectedID(substitute->model.id);
        }
        ServerManager::shared().start(substitute->model);
    } else {
        auto& nothing = std::get<ModelStartDecision::NothingDownloaded>(decision.outcome);
        AppState::shared().updateModelMenuItem();
        Log::write("no recognition model is available (selected: " + nothing.requestedID +
                   (PermissionsOnboarding::shared().isModelPreparationPending() ? "); onboarding owns setup"
                                                                                : "); launch remains quiet"));
        EngineIdle::arm();
        return;
    }
    AppState::shared().updateModelMenuItem();
    EngineIdle::arm();
}

void AppDelegate::repairKeychainAccessOnce(platform::Defaults& defaults, const KeychainRepair& repair) {
    if (repair.migrateFromLegacyServices()) {
        (void)defaults.set(keychainRepairedKey, true);
        return;
    }
    if (defaults.boolValue(keychainRepairedKey).value_or(false)) {
        return;
    }
    if (repair.recreateTrustingApp()) {
        (void)defaults.set(keychainRepairedKey, true);
    }
}

void AppDelegate::observePreviewRequests() {
    auto name = LaunchPresentation::notificationName(AppIdentity::mainBundleIdentifier(),
                                                     LaunchPresentationRequest::onboardingPreview);
    previewObserver_ = platform::DistributedNotifications::shared().observe(
        *name, [](const platform::Notification&) { PermissionsOnboarding::shared().launchModelCheck(); });
}

bool AppDelegate::claimSingleInstance(LaunchPresentationRequest presentation) {
    auto cameUp = [this] {
        if (arrival_) {
            arrival_->comeUp();
        }
    };
    return SingleInstanceClaim::claim(presentation, singleInstanceLock_, SingleInstanceClaim::Clock::real(),
                                      cameUp);
}

void AppDelegate::askAboutLeftoverStayAwake(const RunDialog& run) {
    if (run(StayAwake::orphanDialog()).action == "keep") {
        StayAwake::setLidClosedEnabled(true);
        StayAwake::arm([](StayAwake::ArmResult) {});
        return;
    }
    StayAwake::setLidClosedEnabled(false);
    StayAwake::holdSystemAwake(false);
    StayAwake::releaseManually([](std::optional<std::string>) {});
}

AppDelegate::ReopenWindows AppDelegate::ReopenWindows::live() {
    return ReopenWindows{
        .reopenOnboarding = [] { return PermissionsOnboarding::shared().reopen(); },
        .settingsVisible = [] { return PrefsWindow::shared().isVisible(); },
        .bringSettingsToFront = [] { PrefsWindow::shared().bringToFront(); },
    };
}

bool AppDelegate::handleReopen(const ReopenWindows& windows) {
    if (!windows.reopenOnboarding() && windows.settingsVisible()) {
        windows.bringSettingsToFront();
    }
    return false;
}

void AppDelegate::requestTermination() {
    if (!terminated_ && AppQuit::shouldTerminate()) {
        terminate();
    }
}

void AppDelegate::terminate() {
    if (terminated_) {
        return;
    }
    // Stopping the main loop now would only end the modal's own loop, and the launch that asked the
    // question would run on forever.
    auto& application = platform::Desktop::current().application();
    if (application.modalWindow()) {
        terminationPending_ = true;
        application.stopModal(platform::Application::abortResponse);
        platform::RunLoop::main().perform([] { AppDelegate::shared().terminate(); },
                                          platform::RunLoopMode::defaultMode);
        return;
    }
    terminated_ = true;
    applicationWillTerminate();
    Health::stop();
    platform::RunLoop::main().stop();
}

void AppDelegate::applicationWillTerminate() {
    if (!ownsRuntimeInstance_) {
        Log::write("non-owner process: skipping shared termination cleanup");
        return;
    }
    cleanup_.run();
}

} // namespace marlet
