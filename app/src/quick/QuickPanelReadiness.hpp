#pragma once

#include "accessibility/PrivacyPermission.hpp"
#include "models/VoiceModelPreparationPhase.hpp"

#include <optional>
#include <string>
#include <variant>

namespace marlet {

// Whether voice input can be used right now and, if not, why: the quick panel's readiness line.
class QuickPanelReadiness {
public:
    enum class Kind {
        permission,
        downloading,
        ready,
        checking,
        verifying,
        modelMissing,
        modelIncomplete,
        runtimeUnavailable,
        preparationFailed,
        starting,
        notResponding,
    };

    static QuickPanelReadiness permission(PrivacyPermission missing) {
        return {Kind::permission, missing, {}};
    }
    // A whole percentage, 0 to 100, when known.
    static QuickPanelReadiness downloading(std::optional<int> percent) {
        return {Kind::downloading, PrivacyPermission::microphone, percent};
    }
    QuickPanelReadiness(Kind kind) : QuickPanelReadiness(kind, PrivacyPermission::microphone, {}) {}

    Kind kind() const { return kind_; }
    PrivacyPermission missingPermission() const { return permission_; } // of `permission`
    std::optional<int> percent() const { return percent_; }             // of `downloading`

    bool isReady() const { return kind_ == Kind::ready; }
    // Shown with a clock; the others with an exclamation mark.
    bool isWaiting() const;
    std::string title() const;
    std::optional<std::string> hint() const;
    // The line's button, none for no button.
    std::optional<std::string> actionTitle() const;

    bool operator==(const QuickPanelReadiness& other) const;

private:
    QuickPanelReadiness(Kind kind, PrivacyPermission permission, std::optional<int> percent)
        : kind_(kind), permission_(permission), percent_(percent) {}

    Kind kind_;
    PrivacyPermission permission_;
    std::optional<int> percent_;
};

// Computes the readiness from the facts the quick panel gathers, and times the wait for the
// recogniser of one model, so that starting turns into not responding.
struct QuickPanelReadinessPolicy {
    static constexpr double notRespondingAfter = 35;
    static constexpr double recognizerFreshFor = 8;

    struct Preparation {
        enum class Kind { downloading, idle, verifying, failed };
        Kind kind = Kind::idle;
        std::optional<double> fraction; // of `downloading`, 1 is complete
        bool operator==(const Preparation& other) const {
            return kind == other.kind && (kind != Kind::downloading || fraction == other.fraction);
        }
    };

    // Where the preparation of a voice model shows: the streaming model installer, the settings
    // window's download rows and the first-run model.
    struct PreparationSources {
        bool installerRunning = false;
        bool settingsStreamingBusy = false;
        double settingsStreamingProgress = 0;
        bool settingsProgressShown = false;
        bool settingsModelsEnabled = true;
        double settingsProgress = 0;
        VoiceModelPreparationPhase firstRunPhase = VoiceModelPreparationPhase::idle;
        double firstRunProgress = 0;
        bool modelAvailable = false;
        bool onboardingNeedsResume = false;
    };
    static Preparation preparation(const PreparationSources& sources);

    struct Snapshot {
        bool microphoneGranted = false;
        bool accessibilityGranted = false;
        bool recognizerReady = false;
        std::string modelID;
        bool modelAvailable = false;
        bool modelDownloaded = false;
        bool modelIncomplete = false;
        Preparation preparation;
    };

    std::optional<double> waitingSince; // uptime seconds
    std::optional<std::string> waitingModel;

    QuickPanelReadiness evaluate(const Snapshot& snapshot, double now);
    // Whether the last measurement is a ready answer for the selected model from less than 8 s ago.
    static bool isRecognizerReady(bool reportedReady, const std::optional<std::string>& measuredModel,
                                  const std::string& selectedModel, std::optional<double> measuredAt,
                                  double now);
};

} // namespace marlet
