/*
 * Turns facts about a launch, the settings store and the running tour into yes/no answers or small
 * decisions. Nothing is kept between calls, so the answers are only as fresh as the values passed
 * in. isFirstRunPending and launchDecision state the same condition from opposite sides and have
 * to change together. Only applyFirstRunAppearanceDefaults writes to the store.
 */
#include "onboarding/OnboardingContract.hpp"

#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <algorithm>

namespace marlet::OnboardingContract {

bool isFirstRunPending(const platform::Defaults& defaults) {
    using OnboardingMilestones::isSet;
    if (!isSet(defaults, completedKey)) {
        return true;
    }
    // A completed mark alone is not proof that the tour ran: without a shown or started mark
    // beside it the run still counts as pending.
    return !isSet(defaults, shownKey) && !isSet(defaults, startedKey);
}

OnboardingLaunchDecision launchDecision(bool completed, bool started, bool shown, bool permissionsGranted) {
    // With completed true but started and shown both false this falls through to full, even when
    // the permissions are granted.
    if (completed && (shown || started)) {
        return permissionsGranted ? OnboardingLaunchDecision::none
                                  : OnboardingLaunchDecision::permissionsOnly;
    }
    return OnboardingLaunchDecision::full;
}

ModelDownloadAction modelDownloadAction(DictationProvisioning::Need need, std::optional<bool> choice) {
    // Any other need ignores the stored choice, so a declined download holds back the streaming
    // weights alone.
    if (need != DictationProvisioning::Need::bridgeWeights) {
        return ModelDownloadAction::prepare;
    }
    if (!choice) {
        return ModelDownloadAction::ask;
    }
    return *choice ? ModelDownloadAction::prepare : ModelDownloadAction::deferDownload;
}

bool hasPriorUsage(const platform::Defaults& defaults) {
    // Only presence counts: a stored false for "polishEnabled" is prior usage just as true is.
    return std::ranges::any_of(priorUsageKeys,
                               [&](std::string_view key) { return defaults.object(key).has_value(); });
}

void applyFirstRunAppearanceDefaults(platform::Defaults& defaults) {
    const auto orb = defaults.string(OrbStyle::key);
    // A recognised style is left alone, so a choice already made survives and repeated calls
    // change nothing more.
    if (!orb || !OrbStyle::names.parse(*orb)) {
        (void)defaults.set(OrbStyle::key, std::string(OrbStyle::names.rawValue(AppOrbStyle::light)));
    }
    const auto presence = defaults.string(PresenceStyles::key);
    if (!presence || !PresenceStyles::fromRawValue(*presence)) {
        (void)defaults.set(PresenceStyles::key, std::string(PresenceStyles::rawValue(PresenceStyle::drop)));
    }
}

std::optional<ModelChoice> firstRunModel(const std::optional<ModelChoice>& selected,
                                         const std::vector<ModelChoice>& catalogue) {
    if (selected) {
        return selected;
    }
    const auto fallback =
        std::ranges::find_if(catalogue, [](const ModelChoice& model) { return model.id == firstRunModelID; });
    return fallback == catalogue.end() ? std::nullopt : std::optional(*fallback);
}

std::optional<ModelChoice> firstRunModel() {
    return firstRunModel(ModelChoice::selected(), ModelChoice::all());
}

bool holdsShortcuts(bool activeFlow, bool previewing, bool magicRunning, bool windowVisible,
                    bool readyAndSet) {
    // A real flow holds the shortcuts even with its window hidden; a preview needs the magic
    // running or a visible window. readyAndSet overrides both, so the practice key can work.
    return activeFlow && (!previewing || magicRunning || windowVisible) && !readyAndSet;
}

bool permissionsOnlyFlowCompletes(bool permissionsOnly, bool activeFlow, bool previewing, bool magicRunning,
                                  bool permissionsGranted) {
    return permissionsOnly && activeFlow && !previewing && !magicRunning && permissionsGranted;
}

bool magicHoldsPresentation(bool magicRunning, OnboardingFinalePhase finalePhase) {
    return magicRunning || OnboardingFinale::isInFlight(finalePhase);
}

double finaleDuration(bool reduceMotion) {
    return reduceMotion ? reducedMotionFinaleSeconds : finaleSeconds;
}

bool shouldBringTourBack(std::optional<AccessibilityHandoff> raised, OnboardingStep step, bool activeFlow,
                         bool previewing, bool magicRunning, bool windowVisible, bool permissionsOnlyComplete,
                         const std::optional<std::string>& frontmostBundleID) {
    // An empty frontmost ID never equals the System Settings ID, so an unknown front application
    // leaves the tour where it is.
    return raised && activeFlow && !previewing && !magicRunning && windowVisible &&
           step == OnboardingStep::permissions && !permissionsOnlyComplete &&
           frontmostBundleID == systemSettingsBundleID;
}

bool voiceDemoRuns(bool activeFlow, OnboardingStep step, bool appActive, bool windowKey) {
    return activeFlow && step == OnboardingStep::welcome && appActive && windowKey;
}

} // namespace marlet::OnboardingContract
