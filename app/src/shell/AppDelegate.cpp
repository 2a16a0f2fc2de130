#include "shell/AppDelegate.hpp"

#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "account/AccountExchange.hpp"
#include "audio/AudioRoute.hpp"
#include "audio/Recorder.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/SettingsWriteLog.hpp"
#include "delivery/Paste.hpp"
#include "diagnostics/Health.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/EngineIdle.hpp"
#include "dictation/ModelStartDecision.hpp"
#include "dictation/OwnerVoiceShadow.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/InputRouter.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/SecureInput.hpp"
#include "input/tap/InputRivals.hpp"
#include "input/tap/InputTap.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutReadiness.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/OwnFieldLayout.hpp"
#include "models/Updater.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/BeadDrop.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppState.hpp"
#include "shell/InputHandlers.hpp"
#include "shell/SingleInstanceClaim.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {
namespace {

constexpr std::string_view keychainRepairedKey = "keychain.accessRepaired.v1";

} // namespace

AppDelegate& AppDelegate::shared() {
    return platform::Platform::current().shared<AppDelegate>();
}

std::array<platform::NotificationCenter::Token, 4> AppDelegate::logSettingsFiles() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto field = [](const platform::Notification& notice, std::string_view key) {
        return platform::jsonString(notice.userInfo, key).value_or("");
    };
    auto told = [field](const platform::Notification& notice) {
        Log::write("⚠ settings: " + field(notice, "message"));
    };
    return {center.observe(std::string(platform::Defaults::didSetAsideNotification), told),
            center.observe(std::string(platform::Defaults::notSavedNotification), told),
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
    // Both are held only until the launch ran. A quit in order before then is no launch that failed:
    // its keeper starts nothing, and an update on trial stays on trial until a launch of it runs.
    if (arrival_) {
        arrival_->quits();
    }
    if (trialPlace_) {
        Updater::noteTrialQuit(*trialPlace_);
    }
    if (!ownsRuntimeInstance_) {
        Log::write("non-owner process: skipping shared termination cleanup");
    } else {
        cleanup_.run();
    }
    // A sign-out asked before the quit has its session gone from the Keychain's file at the next
    // launch: the main thread waits for the account's queue, where it runs.
    AccountExchange::drain();
    // Every change of the settings made before the quit, the cleanup's own included, is in its file at
    // the next launch: the main thread waits here for the writer, which writes it.
    SettingsWriteLog::write("quit", "settings changes", platform::DefaultsStore::current().flush());
}

} // namespace marlet
