#pragma once

#include "common/OnboardingMilestones.hpp"
#include "dictation/ModelChoice.hpp"
#include "models/DictationProvisioning.hpp"
#include "onboarding/AccessibilityHandoff.hpp"
#include "onboarding/OnboardingFinalePhase.hpp"
#include "onboarding/OnboardingStep.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// What a launch shows of the tour: all of it, only the permissions screen, or nothing.
enum class OnboardingLaunchDecision { full, permissionsOnly, none };

// The first run's rules: plain values in, a decision out, no state of their own. Only the ones that
// take a defaults store read or write it.
namespace OnboardingContract {

using OnboardingMilestones::accessibilityPromptedKey;
using OnboardingMilestones::completedKey;
using OnboardingMilestones::downloadChoiceKey;
using OnboardingMilestones::shownKey;
using OnboardingMilestones::startedKey;
using OnboardingMilestones::storedDownloadChoice;
using OnboardingMilestones::voiceModelRequestedKey;

// Show the consent first, fetch now, or leave the download for later.
enum class ModelDownloadAction { ask, prepare, deferDownload };

// The frontmost application that is System Settings.
inline constexpr std::string_view systemSettingsBundleID = "com.apple.systempreferences";
inline constexpr double finaleSeconds = 1.4;
inline constexpr double reducedMotionFinaleSeconds = 0.26;
// The model a first run prepares when the person chose none.
inline constexpr std::string_view firstRunModelID = ModelChoice::defaultID;

// Settings whose presence, whatever their value, shows an installation that was used before.
inline constexpr std::array<std::string_view, 10> priorUsageKeys = {
    "marlet.hotkeyCode",       "marlet.commandHotkeyCode",
    "marlet.polishHotkeyCode", "selectedModelID",
    "layoutSwitchEnabled",     "polishEnabled",
    "quickActions.enabled",    "meetingHotkey",
    "clipboardEnabled",        "keychain.accessRepaired.v1"};

// The case names, as the log writes them.
inline constexpr platform::RawValues<OnboardingLaunchDecision, 3> launchDecisionNames{{{
    {OnboardingLaunchDecision::full, "full"},
    {OnboardingLaunchDecision::permissionsOnly, "permissionsOnly"},
    {OnboardingLaunchDecision::none, "none"},
}}};
constexpr std::string_view name(OnboardingLaunchDecision decision) {
    return launchDecisionNames.rawValue(decision);
}

// Pending while the run is not completed, or completed without having been started or shown.
bool isFirstRunPending(const platform::Defaults& defaults);
// `permissionsGranted`: the microphone and accessibility both. Full exactly while the first run is
// pending.
OnboardingLaunchDecision launchDecision(bool completed, bool started, bool shown, bool permissionsGranted);
// Only the streaming weights are put to the person's consent.
ModelDownloadAction modelDownloadAction(DictationProvisioning::Need need, std::optional<bool> choice);
bool hasPriorUsage(const platform::Defaults& defaults);
// Stores "light" and "drop" in place of an orb or presence style that is missing or unknown.
void applyFirstRunAppearanceDefaults(platform::Defaults& defaults);

// The model the first run prepares: the selected one, else the catalogue's default entry, else none.
std::optional<ModelChoice> firstRunModel(const std::optional<ModelChoice>& selected,
                                         const std::vector<ModelChoice>& catalogue);
// The same over the app's own choice and catalogue.
std::optional<ModelChoice> firstRunModel();

// `readyAndSet`: on the ready screen with both permissions and a ready model. While it holds the
// event tap stays off as it does while System Settings is in front.
bool holdsShortcuts(bool activeFlow, bool previewing, bool magicRunning, bool windowVisible,
                    bool readyAndSet);
bool permissionsOnlyFlowCompletes(bool permissionsOnly, bool activeFlow, bool previewing, bool magicRunning,
                                  bool permissionsGranted);
// While it holds, the app going inactive keeps the onboarding's presentation.
bool magicHoldsPresentation(bool magicRunning, OnboardingFinalePhase finalePhase);
double finaleDuration(bool reduceMotion);
// After an accessibility grant: the person granted through our hand-off and still stands in System
// Settings over a tour that waits on its permissions screen.
bool shouldBringTourBack(std::optional<AccessibilityHandoff> raised, OnboardingStep step, bool activeFlow,
                         bool previewing, bool magicRunning, bool windowVisible, bool permissionsOnlyComplete,
                         const std::optional<std::string>& frontmostBundleID);
// The welcome screen's voice demo plays only there, in an active flow, with the app active and the
// tour window key.
bool voiceDemoRuns(bool activeFlow, OnboardingStep step, bool appActive, bool windowKey);

} // namespace OnboardingContract
} // namespace marlet
