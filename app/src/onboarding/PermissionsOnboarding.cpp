/*
 * Runs the tour's flow: beginFlow marks it active, present chooses between the magic scene and the
 * ordinary window, and finish takes it all down. The active flag outlives a closed window, so
 * resume and reopen can bring the tour back until finish clears it. While the window is up, a
 * repeating timer refreshes the permission status and the layout's availability, and window
 * notifications refresh or pause the welcome demo. Callbacks that may outlast the object hold it
 * weakly or check a liveness token first.
 */
#include "onboarding/PermissionsOnboarding.hpp"

#include "common/Log.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropPresence.hpp"
#include "recognition/ServerManager.hpp"

namespace marlet {
namespace {

platform::Application& tourApplication() {
    return platform::Desktop::current().application();
}

} // namespace

const char* PermissionsOnboarding::boolText(bool value) {
    return value ? "true" : "false";
}

PermissionsOnboarding& PermissionsOnboarding::shared() {
    return platform::Platform::current().shared<PermissionsOnboarding>();
}

PermissionsOnboarding::PermissionsOnboarding()
    : PermissionsOnboarding(Effects::live(), FirstRunVoiceModel::shared(),
                            OnboardingMagicExperiment::shared()) {}

PermissionsOnboarding::PermissionsOnboarding(Effects effects, FirstRunVoiceModel& model,
                                             OnboardingMagicExperiment& experiment)
    : effects_(std::move(effects)), model_(model), experiment_(experiment),
      status_(platform::Defaults::standard()) {
    status_.onMicrophoneGranted = weakly([](PermissionsOnboarding& self) {
        Log::write(
            "microphone granted — warming the recorder so the first dictation does not pay for opening "
            "the input");
        // The warm-up waits for a later turn of the main queue, so the status callback returns
        // first. The object is held weakly a second time because it may be gone by then.
        platform::DispatchQueue::main().async(
            self.weakly([](PermissionsOnboarding& me) { me.effects_.warmUpRecorder(); }));
    });
}

// The event monitor and the timers are registered with the application and the run loop, so they
// have to be withdrawn here.
PermissionsOnboarding::~PermissionsOnboarding() {
    if (earlyPressMonitor_) {
        tourApplication().removeLocalMonitor(*earlyPressMonitor_);
    }
    for (auto* timer : {&timer_, &voiceDemoTimer_}) {
        if (*timer) {
            (*timer)->invalidate();
        }
    }
}

// The single on-disk answer feeds one of two fields, by engine: a downloaded sherpa model sets
// sherpaFilesOnDisk and leaves whisperFileOnDisk false. Every streaming state except
// runtimeMissing counts as having the runtime.
DictationProvisioning::Need PermissionsOnboarding::voiceModelReady(const ModelChoice& model) {
    const bool sherpa = model.engine == ASREngine::sherpa;
    const bool onDisk = ServerManager::shared().isDownloaded(model);
    const NativePilotAssetReadiness streaming = NativePilotAssets::readiness();
    return DictationProvisioning::need({
        .sherpaEngine = sherpa,
        .streamingModelReady = streaming == NativePilotAssetReadiness::ready,
        .sherpaFilesOnDisk = sherpa && onDisk,
        .whisperFileOnDisk = !sherpa && onDisk,
        .runtimeInBundle = streaming != NativePilotAssetReadiness::runtimeMissing,
        .sherpaFinalPass = DictationFinalRoute::sherpaFinalPass(),
    });
}

// None keeps the first-run flag as an earlier call left it.
void PermissionsOnboarding::beginFlow(std::optional<bool> fullFirstRun) {
    if (fullFirstRun) {
        fullFirstRun_ = *fullFirstRun;
    }
    // The keys are synced only on the change from inactive to active, and the flag is already up
    // when the effect runs. A second call during the flow does not sync again.
    if (!std::exchange(activeFlow_, true)) {
        effects_.syncEarlyCaptureKeys();
    }
}

void PermissionsOnboarding::setDockIcon(bool visible) {
    using platform::ActivationPolicy;
    const ActivationPolicy wanted = visible ? ActivationPolicy::regular : ActivationPolicy::accessory;
    // Setting the policy only when it differs keeps repeated showings from switching it, and
    // logging it, again.
    if (tourApplication().activationPolicy() != wanted) {
        tourApplication().setActivationPolicy(wanted);
        Log::write(visible ? "onboarding: Dock icon visible" : "onboarding: Dock icon hidden");
    }
}

void PermissionsOnboarding::present() {
    setDockIcon(true);
    // A preview goes straight to the scene, before the experiment is asked to record a final
    // action.
    if (previewing_) {
        startMagic();
        return;
    }
    // A permissions-only run is not eligible, even on a first run. The experiment is still called
    // and its answer decides the presentation.
    const bool eligible = fullFirstRun_ && !state_.permissionsOnly.get();
    if (experiment_.recordFinalAction(eligible, experiment_.abEnabled(), experiment_.allEnabled())) {
        startMagic();
    } else {
        showWindow();
    }
}

void PermissionsOnboarding::bringWindowForward() {
    tourApplication().activate();
    window_->window().makeKeyAndOrderFront();
    window_->window().orderFrontRegardless();
}

void PermissionsOnboarding::showWindow() {
    refreshLayoutAvailability();
    effects_.removeEventTaps();
    // The window can be shown many times in one flow, so the monitor is added only when none is
    // held; a second one would inspect each press twice.
    if (!earlyPressMonitor_) {
        earlyPressMonitor_ = tourApplication().addLocalMonitor(
            earlyPressMask,
            [alive = std::weak_ptr<bool>(alive_),
             this](const platform::Event& event) -> std::optional<platform::Event> {
                // The handler holds a plain pointer to the object, so the token must be checked
                // before anything is called through it.
                if (alive.lock()) {
                    inspectEarlyPress(event);
                }
                // The event is handed back unchanged in either case, so watching a press does not
                // swallow it.
                return event;
            });
    }
    setDockIcon(true);
    if (state_.permissionsOnly.get() || state_.step.get() != OnboardingStep::welcome) {
        effects_.drop().setOnboardingWelcomeActive(false);
    }
    if (!window_) {
        makeWindow();
    }
    auto& window = window_->window();
    if (window.isMiniaturized()) {
        window.deminiaturize();
    }
    window.setAlphaValue(1);
    window.setCollectionBehavior(platform::CollectionBehavior::moveToActiveSpace |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    bringWindowForward();
    Log::write(std::string("onboarding: window visible=") + boolText(window.isVisible()) +
               ", key=" + boolText(window.isKey()) + ", preview=" + boolText(previewing_));
    // The milestone is stored only once the window is really visible, and not for a
    // permissions-only run or a preview.
    if (window.isVisible() && !state_.permissionsOnly.get() && !previewing_) {
        (void)platform::Defaults::standard().set(OnboardingMilestones::shownKey, true);
    }
    status_.onAccessibilityGranted =
        weakly([](PermissionsOnboarding& self, PermissionsStatus::Handoff raised) {
            self.accessibilityGranted(raised);
        });
    // A repeated showing replaces the old timer; without this each showing would add another one
    // polling beside it.
    if (timer_) {
        timer_->invalidate();
    }
    timer_ = platform::RunLoop::main().scheduleTimer(
        watchInterval, true, weakly([](PermissionsOnboarding& self, platform::Timer&) {
            self.status_.refresh();
            self.refreshLayoutAvailability();
        }));
    refreshWelcomeDemo();
}

void PermissionsOnboarding::refreshLayoutAvailability() {
    state_.layoutAvailable.set(TypingFixLanguages::isAvailable());
    // Turning the layout off while its screen is up moves the tour on to permissions, the same
    // screen that OnboardingSteps::next gives for it.
    if (state_.step.get() == OnboardingStep::layout && !state_.layoutAvailable.get()) {
        state_.step.set(OnboardingStep::permissions);
    }
}

void PermissionsOnboarding::recordExperimentOutcome(
    std::optional<OnboardingMagicExperiment::Outcome> outcome) {
    if (!previewing_) {
        experiment_.recordOutcome(outcome);
    }
}

// Ends the flow for good, where closing the window only suspends it. The window closes while the
// flow is still active, but the check that windowWillClose puts on the main queue runs after this
// method has cleared the flag, so the quick panel does not open.
void PermissionsOnboarding::finish() {
    cinematicDissolve_->cancel();
    if (window_) {
        window_->window().close();
        // The window object is kept, so a dissolve that was cut short must not leave it
        // transparent.
        window_->window().setAlphaValue(1);
    }
    // This has to come before the first-run flag is cleared below.
    if (fullFirstRun_) {
        experiment_.recordOutcome(std::nullopt);
    }
    if (!previewing_) {
        (void)platform::Defaults::standard().set(OnboardingMilestones::completedKey, true);
    }
    fullFirstRun_ = false;
    // The flag drops before the effect runs, so the keys are synced against an inactive flow; with
    // no flow active nothing is synced.
    if (std::exchange(activeFlow_, false)) {
        effects_.syncEarlyCaptureKeys();
    }
    if (earlyPressMonitor_) {
        tourApplication().removeLocalMonitor(*std::exchange(earlyPressMonitor_, std::nullopt));
    }
    // Each pending item is detached from its field before it is cancelled, so no stale pointer is
    // left for the next flow.
    for (auto* item : {&tapSilenceWatch_, &finaleDismissWorkItem_}) {
        if (*item) {
            std::exchange(*item, nullptr)->cancel();
        }
    }
    previewing_ = false;
    state_.magicPhase.set(OnboardingFinalePhase::idle);
    state_.magicDissolveProgress.set(0);
    stopVoiceDemo(false);
    effects_.refreshMagicWelcomeZones();
    effects_.applyPresence();
    effects_.drop().setOnboardingWelcomeActive(false);
    effects_.applyPresence();
    magicPresenceRevealed_ = false;
    setDockIcon(false);
    // The end is announced on a later turn of the queue, when the state above has been reset and
    // the caller has returned.
    platform::DispatchQueue::main().async(
        weakly([](PermissionsOnboarding& self) { self.effects_.tourFinished(); }));
}

// A running scene is left alone. With no active flow the tour restarts; otherwise the settings are
// read again before the window returns, as they may have changed while it was closed.
void PermissionsOnboarding::resume() {
    if (magicRunning()) {
        return;
    }
    if (!activeFlow_) {
        restartTour();
        return;
    }
    status_.refresh();
    state_.refreshFromSettings();
    showWindow();
}

// Unlike resume, this never starts a tour: false tells the caller that none was active. A running
// scene is resumed in place of showing the window.
bool PermissionsOnboarding::reopen() {
    if (!activeFlow_) {
        return false;
    }
    if (magicRunning()) {
        magic_->resume(true);
    } else {
        showWindow();
    }
    return true;
}

bool PermissionsOnboarding::magicRunning() const {
    return magic_->isRunning();
}

bool PermissionsOnboarding::windowVisible() const {
    return window_ && window_->window().isVisible();
}

bool PermissionsOnboarding::windowKey() const {
    return window_ && window_->window().isKey();
}

bool PermissionsOnboarding::appActive() const {
    return tourApplication().isActive();
}

// True even with nothing on screen, as after the person closes the window in the middle of the
// tour.
bool PermissionsOnboarding::isPresenting() const {
    return activeFlow_ || magicRunning() || windowVisible();
}

bool PermissionsOnboarding::isKeyWindowActive() const {
    return activeFlow_ && windowVisible() && windowKey() && appActive();
}

// An active flow with neither the scene nor the window showing, which is the state a closed window
// leaves.
bool PermissionsOnboarding::canResume() const {
    return activeFlow_ && !magicRunning() && !windowVisible();
}

bool PermissionsOnboarding::isModelPreparationPending() const {
    return model_.isPending();
}

// The window must already exist, since its address is given as the sender for all three
// notifications.
void PermissionsOnboarding::observeWindow() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const void* sender = &window_->window();
    windowObservers_.push_back(center.observe(
        std::string(platform::Windows::didBecomeKey),
        weakly([](PermissionsOnboarding& self, const platform::Notification&) { self.windowDidBecomeKey(); }),
        sender));
    windowObservers_.push_back(center.observe(
        std::string(platform::Windows::didResignKey),
        weakly([](PermissionsOnboarding& self, const platform::Notification&) { self.windowDidResignKey(); }),
        sender));
    windowObservers_.push_back(center.observe(
        std::string(platform::Windows::willClose),
        weakly([](PermissionsOnboarding& self, const platform::Notification&) { self.windowWillClose(); }),
        sender));
}

void PermissionsOnboarding::windowDidBecomeKey() {
    // The refresh waits until the notification has been handled, and looks at the window's state
    // as it is then.
    platform::DispatchQueue::main().async(
        weakly([](PermissionsOnboarding& self) { self.refreshWelcomeDemo(); }));
}

void PermissionsOnboarding::windowDidResignKey() {
    handleInactive();
}

// Closing stops the polling timer and the practice but leaves the flow active. When the flow is
// already over, nothing beyond that is done.
void PermissionsOnboarding::windowWillClose() {
    effects_.trial().reset();
    if (timer_) {
        std::exchange(timer_, nullptr)->invalidate();
    }
    Log::write(std::string("onboarding: window closed, flow active=") + boolText(activeFlow_) +
               ", permissions only=" + boolText(state_.permissionsOnly.get()));
    if (!activeFlow_) {
        return;
    }
    stopVoiceDemo(false);
    effects_.refreshMagicWelcomeZones();
    effects_.applyPresence();
    effects_.drop().setOnboardingWelcomeActive(false);
    // The window is only about to close here, so its visibility is read on a later turn. A finish,
    // a started scene or a window shown again before then keeps the panel from opening.
    platform::DispatchQueue::main().async(weakly([](PermissionsOnboarding& self) {
        if (self.activeFlow_ && !self.magicRunning() && !self.windowVisible()) {
            self.effects_.openQuickPanel();
        }
    }));
}

void PermissionsOnboarding::handleInactive() {
    // A practice attempt is dropped even when no flow is active, so this stands before the check.
    effects_.trial().reset();
    if (!activeFlow_) {
        return;
    }
    stopVoiceDemo(false);
    effects_.drop().setOnboardingWelcomeActive(false);
    effects_.drop().setState(DropState::idle, false, false);
    const auto phase = state_.magicPhase.get();
    // The waving and revealing phases count as magic even when the scene does not report itself
    // running. In those cases the drop is hidden; otherwise the zones and the ordinary presence
    // are restored.
    if (magicRunning() || phase == OnboardingFinalePhase::waving ||
        phase == OnboardingFinalePhase::revealing) {
        effects_.beginMagicWelcome();
        effects_.drop().hide();
    } else {
        effects_.refreshMagicWelcomeZones();
        effects_.applyPresence();
    }
    Log::write("onboarding: inactive - demo paused; ordinary menu restored unless magic is active");
}

} // namespace marlet
