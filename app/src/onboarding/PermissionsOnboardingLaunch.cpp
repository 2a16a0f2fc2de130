// The launch decision, the first-run defaults, the preview and the restart of the tour.
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "recognition/NativePilot.hpp"

namespace marlet {
namespace {

// These are key codes, not modifier flags, as the hotkey setters in applyFirstRunDefaults take
// them.
constexpr std::int64_t firstRunRightCommand = 54;
constexpr std::int64_t firstRunRightOption = 61;
constexpr std::int64_t firstRunRightShift = 60;

} // namespace

// Milestones, permissions and usable models are read first, then one of three ways is taken: no
// tour, the permissions step alone, or the full tour. The first two only resume a model that was
// requested earlier; the full one may ask about the download before its window is presented.
void PermissionsOnboarding::decideLaunch() {
    auto& defaults = platform::Defaults::standard();
    status_.refresh();
    // Set before any branch below can start model work, so that an early failure finds its
    // handler.
    model_.onUnattendedFailure = weakly([](PermissionsOnboarding& self) {
        if (!self.windowVisible() && !self.magicRunning()) {
            Log::write("onboarding: unattended model preparation failed; Settings remains user-initiated");
        }
    });
    // Prior usage has to be read before this method writes any default, or its own writes could
    // pass for an earlier installation.
    const bool existingSettings = OnboardingContract::hasPriorUsage(defaults);
    bool usableModel = false;
    for (const ModelChoice& model : ModelChoice::all()) {
        if (effects_.usable(model)) {
            usableModel = true;
            break;
        }
    }
    const bool completed = OnboardingMilestones::isSet(defaults, OnboardingMilestones::completedKey);
    const bool started = OnboardingMilestones::isSet(defaults, OnboardingMilestones::startedKey);
    const bool shown = OnboardingMilestones::isSet(defaults, OnboardingMilestones::shownKey);
    const auto decision = OnboardingContract::launchDecision(completed, started, shown, status_.allGranted());
    // All four signs must be absent. A tour that was begun and then quit has started set, so the
    // next launch is not fresh and keeps the settings the person may have changed.
    const bool freshInstall = !started && !completed && !existingSettings && !usableModel;
    experiment_.enroll(freshInstall, experiment_.abEnabled(), experiment_.allEnabled(),
                       decision == OnboardingLaunchDecision::full);
    Log::write(std::string("onboarding: decision=") + std::string(OnboardingContract::name(decision)) +
               ", microphone=" + (status_.micGranted.get() ? "true" : "false") +
               ", AX=" + (status_.axGranted.get() ? "true" : "false"));
    const bool requested =
        OnboardingMilestones::isSet(defaults, OnboardingMilestones::voiceModelRequestedKey);
    switch (decision) {
    case OnboardingLaunchDecision::none:
        if (requested) {
            model_.run();
        }
        return;
    case OnboardingLaunchDecision::permissionsOnly:
        if (requested) {
            model_.run();
        }
        beginFlow(false);
        state_.permissionsOnly.set(true);
        state_.step.set(OnboardingStep::permissions);
        state_.refreshFromSettings();
        showWindow();
        return;
    case OnboardingLaunchDecision::full:
        break;
    }
    (void)defaults.set(OnboardingMilestones::completedKey, false);
    beginFlow(true);
    state_.permissionsOnly.set(false);
    if (!existingSettings && !started && !usableModel) {
        applyFirstRunDefaults();
    }
    // Unlike the defaults above, this runs for each full tour, on an installation with earlier
    // settings too.
    OnboardingContract::applyFirstRunAppearanceDefaults(defaults);
    (void)defaults.set(OnboardingMilestones::startedKey, true);
    state_.step.set(OnboardingStep::welcome);
    state_.magicPhase.set(OnboardingFinalePhase::idle);
    // Read after the defaults are written, so the views start from the new values.
    state_.refreshFromSettings();
    const auto firstRun = OnboardingContract::firstRunModel();
    const auto need = firstRun ? effects_.need(*firstRun) : DictationProvisioning::Need::nothing;
    auto action =
        OnboardingContract::modelDownloadAction(need, OnboardingMilestones::storedDownloadChoice(defaults));
    if (action == OnboardingContract::ModelDownloadAction::ask) {
        // Yes stores true and prepares, no stores false and defers. No answer also defers but
        // stores nothing, so the question is not taken as settled.
        const auto now = effects_.askDownloadConsent();
        if (now) {
            (void)defaults.set(OnboardingMilestones::downloadChoiceKey, *now);
        }
        action = now.value_or(false) ? OnboardingContract::ModelDownloadAction::prepare
                                     : OnboardingContract::ModelDownloadAction::deferDownload;
    }
    const bool wanted = action == OnboardingContract::ModelDownloadAction::prepare;
    // The flag is in place before present, since the ready screen and the early press both go by
    // it.
    state_.modelDownloadDeferred.set(!wanted);
    present();
    if (wanted) {
        model_.requestPreparation(existingSettings || usableModel);
    }
}

// Only on an installation that never ran: the keys on the right-hand modifiers, dictation that
// toggles, the quick actions on, polishing and the clipboard history off until the person asks.
void PermissionsOnboarding::applyFirstRunDefaults() {
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(OnboardingMilestones::startedKey, true);
    ModelChoice::storeSelectedID(ModelChoice::defaultID);
    NativePilot::enableByDefault(defaults);
    RecognitionLanguage::setSelected("auto");
    setDictationHotkeyCode(firstRunRightCommand);
    setCommandHotkeyCode(firstRunRightOption);
    setPolishHotkeyCode(firstRunRightShift);
    // The one default here that depends on the Mac: layout correction is turned on only where
    // TypingFixLanguages reports it available.
    effects_.setLayoutCorrection(TypingFixLanguages::isAvailable());
    PolishSetting::setEnabled(false);
    DictationInputMode::store(defaults, DictationInputMode::toggle);
    QuickActions::setEnabled(true);
    effects_.setClipboardHistory(false);
}

// Deferred means the first-run model lacks exactly its bridgeWeights and no yes is stored. With
// that need and no stored choice, value_or gives false and the result is true; with any other need
// it is false whatever was stored.
bool PermissionsOnboarding::downloadDeferred() const {
    const auto firstRun = OnboardingContract::firstRunModel();
    if (!firstRun || effects_.need(*firstRun) != DictationProvisioning::Need::bridgeWeights) {
        return false;
    }
    return !OnboardingMilestones::storedDownloadChoice(platform::Defaults::standard()).value_or(false);
}

// Runs the tour as a preview. The preview flag is set before restartTour because the tour reads
// it, for instance to keep startMagic from recording an exposure.
void PermissionsOnboarding::launchModelCheck() {
    effects_.trial().reset();
    previewing_ = true;
    fullFirstRun_ = false;
    state_.modelDownloadDeferred.set(downloadDeferred());
    // An installed model is adopted if possible; a preparation is requested only when that fails.
    if (!state_.modelDownloadDeferred.get() && !model_.adoptInstalledModel()) {
        model_.requestPreparation(false);
    }
    restartTour();
}

// Does nothing while the magic prelude runs, since resetting the step and phase would pull the
// state from under it.
void PermissionsOnboarding::restartTour() {
    if (magicRunning()) {
        return;
    }
    state_.modelDownloadDeferred.set(downloadDeferred());
    // Only an idle model is touched, so a preparation already under way, such as one
    // launchModelCheck has just requested, is not requested twice.
    if (!state_.modelDownloadDeferred.get() && model_.phase() == VoiceModelPreparationPhase::idle &&
        !model_.adoptInstalledModel()) {
        model_.requestPreparation(true);
    }
    status_.refresh();
    // No full-first-run value is passed here, whereas decideLaunch states true or false.
    beginFlow(std::nullopt);
    state_.permissionsOnly.set(false);
    state_.step.set(OnboardingStep::welcome);
    state_.magicPhase.set(OnboardingFinalePhase::idle);
    state_.refreshFromSettings();
    present();
}

} // namespace marlet
