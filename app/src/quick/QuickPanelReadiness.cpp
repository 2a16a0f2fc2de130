/*
 * Reduces facts about permissions, models and the recogniser to one readiness value, and turns
 * that value into the words of the line. preparation() folds the install sources into one phase,
 * which the caller puts into the snapshot; evaluate() then returns at the first rule that applies,
 * so the order of its checks is the order of importance. The start and model of the current wait
 * live in the policy between calls, so the same policy object has to be asked each time for the
 * time limit to work.
 */
#include "quick/QuickPanelReadiness.hpp"

#include "common/V4Text.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

std::string readinessSettingsHint() {
    return V4Text::localized("Check the model in Dictation settings.");
}

} // namespace

bool QuickPanelReadiness::isWaiting() const {
    return kind_ == Kind::downloading || kind_ == Kind::checking || kind_ == Kind::verifying ||
           kind_ == Kind::starting;
}

std::string QuickPanelReadiness::title() const {
    switch (kind_) {
    case Kind::permission:
        switch (permission_) {
        case PrivacyPermission::microphone:
            return V4Text::localized("Allow microphone access");
        case PrivacyPermission::accessibility:
            return V4Text::localized("Allow Accessibility access");
        case PrivacyPermission::screenRecording:
            break;
        }
        return V4Text::localized("Allow Screen Recording");
    case Kind::downloading: {
        if (!percent_) {
            return V4Text::localized("Downloading model\u2026");
        }
        return V4Text("Downloading model: %@%%").filled({std::to_string(*percent_)}).resolved();
    }
    case Kind::ready:
        return V4Text::localized("Voice input is ready");
    case Kind::checking:
        return V4Text::localized("Checking voice input\u2026");
    case Kind::verifying:
        return V4Text::localized("Verifying model\u2026");
    case Kind::modelMissing:
        return V4Text::localized("Download a speech model");
    case Kind::modelIncomplete:
        return V4Text::localized("The speech model is incomplete");
    case Kind::runtimeUnavailable:
        return V4Text::localized("The speech engine is unavailable");
    case Kind::preparationFailed:
        return V4Text::localized("Could not prepare voice input");
    case Kind::starting:
        return V4Text::localized("Speech recognition is starting\u2026");
    case Kind::notResponding:
        break;
    }
    return V4Text::localized("Speech recognition is not responding");
}

// Kinds that pass by themselves, and the ready state, have no hint; actionTitle() relies on this
// to leave out the button.
std::optional<std::string> QuickPanelReadiness::hint() const {
    switch (kind_) {
    case Kind::permission:
        return permission_.instructions();
    case Kind::modelMissing:
    case Kind::modelIncomplete:
    case Kind::runtimeUnavailable:
    case Kind::preparationFailed:
    case Kind::notResponding:
        return readinessSettingsHint();
    default:
        return std::nullopt;
    }
}

std::optional<std::string> QuickPanelReadiness::actionTitle() const {
    if (kind_ == Kind::permission) {
        return V4Text::localized("Open");
    }
    // The button follows the hint, so a kind newly given a hint also gets a Settings button and
    // needs a branch in recoverReadiness().
    if (hint()) {
        return V4Text::localized("Settings");
    }
    return std::nullopt;
}

// The permission and the percentage count only for the kind that uses them. Downloads at 41 and 42
// percent differ, while two ready values are equal whatever else they hold.
bool QuickPanelReadiness::operator==(const QuickPanelReadiness& other) const {
    if (kind_ != other.kind_) {
        return false;
    }
    if (kind_ == Kind::permission) {
        return permission_ == other.permission_;
    }
    return kind_ != Kind::downloading || percent_ == other.percent_;
}

// Missing permissions win even over a ready recogniser, and a ready recogniser wins over a running
// download. The model facts are consulted only when nothing is being prepared.
QuickPanelReadiness QuickPanelReadinessPolicy::evaluate(const Snapshot& snapshot, double now) {
    // Ends any wait in progress. Each result other than starting and not responding passes through
    // here, so a later wait counts from zero.
    const auto settled = [this](QuickPanelReadiness readiness) {
        waitingSince.reset();
        waitingModel.reset();
        return readiness;
    };
    using Kind = QuickPanelReadiness::Kind;
    if (!snapshot.microphoneGranted) {
        return settled(QuickPanelReadiness::permission(PrivacyPermission::microphone));
    }
    if (!snapshot.accessibilityGranted) {
        return settled(QuickPanelReadiness::permission(PrivacyPermission::accessibility));
    }
    if (snapshot.recognizerReady) {
        return settled(Kind::ready);
    }
    switch (snapshot.preparation.kind) {
    case Preparation::Kind::downloading: {
        const auto p = snapshot.preparation.fraction;
        // Clamping does not remove NaN, and converting it to an integer is undefined, so an
        // unusable fraction becomes a download of unknown progress.
        if (!p || !std::isfinite(*p)) {
            return settled(QuickPanelReadiness::downloading(std::nullopt));
        }
        // The conversion cuts off the decimals: 0.999 shows 99, and 1.2 is clamped first and shows
        // 100.
        return settled(QuickPanelReadiness::downloading(static_cast<int>(std::clamp(*p, 0.0, 1.0) * 100)));
    }
    case Preparation::Kind::verifying:
        return settled(Kind::verifying);
    case Preparation::Kind::failed:
        return settled(Kind::preparationFailed);
    case Preparation::Kind::idle:
        break;
    }
    if (snapshot.modelAvailable) {
        // A wait begun at 100 s reads as starting at 134 s and as not responding from 135 s on.
        // The start time is kept after that, so the result stands until another rule applies or
        // the model changes, which begins a new wait.
        if (waitingSince && waitingModel == snapshot.modelID) {
            return now - *waitingSince >= notRespondingAfter ? Kind::notResponding : Kind::starting;
        }
        waitingSince = now;
        waitingModel = snapshot.modelID;
        return Kind::starting;
    }
    if (snapshot.modelIncomplete) {
        return settled(Kind::modelIncomplete);
    }
    // A model that is downloaded but not available points to the engine; one that is not
    // downloaded has to be fetched.
    return settled(snapshot.modelDownloaded ? Kind::runtimeUnavailable : Kind::modelMissing);
}

// A running install wins; then the first-run model, unless the settings window shows a catalogue
// download of its own.
QuickPanelReadinessPolicy::Preparation
QuickPanelReadinessPolicy::preparation(const PreparationSources& sources) {
    using Kind = Preparation::Kind;
    // Full progress means the bytes are there but not yet checked: 0.4 gives downloading with 0.4,
    // and 1 gives verifying with no fraction.
    auto fraction = [](double progress) {
        return progress >= 1 ? Preparation{Kind::verifying, std::nullopt}
                             : Preparation{Kind::downloading, progress};
    };
    if (sources.installerRunning) {
        return fraction(sources.settingsStreamingBusy ? sources.settingsStreamingProgress
                                                      : sources.firstRunProgress);
    }
    // Progress in the settings window counts only while its model controls are disabled; otherwise
    // the first-run phase decides.
    if (sources.settingsProgressShown && !sources.settingsModelsEnabled) {
        return fraction(sources.settingsProgress);
    }
    switch (sources.firstRunPhase) {
    case VoiceModelPreparationPhase::downloading:
        return {Kind::downloading, sources.firstRunProgress};
    case VoiceModelPreparationPhase::verifying:
        return {Kind::verifying, std::nullopt};
    case VoiceModelPreparationPhase::failed:
        // A first-run failure matters only while no model is available and the tour still waits to
        // be resumed. Otherwise idle lets evaluate() judge by the model facts.
        if (!sources.modelAvailable && sources.onboardingNeedsResume) {
            return {Kind::failed, std::nullopt};
        }
        return {Kind::idle, std::nullopt};
    default:
        return {Kind::idle, std::nullopt};
    }
}

// An absent model or time fails the test, as does a time later than now. A measurement at 100 s
// counts until just before 108 s.
bool QuickPanelReadinessPolicy::isRecognizerReady(bool reportedReady,
                                                  const std::optional<std::string>& measuredModel,
                                                  const std::string& selectedModel,
                                                  std::optional<double> measuredAt, double now) {
    return reportedReady && measuredModel == selectedModel && measuredAt && *measuredAt <= now &&
           now - *measuredAt < recognizerFreshFor;
}

} // namespace marlet
