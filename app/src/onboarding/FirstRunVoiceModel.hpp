#pragma once

#include "common/InterfaceText.hpp"
#include "common/OnboardingMilestones.hpp"
#include "dictation/ModelChoice.hpp"
#include "models/DictationProvisioning.hpp"
#include "models/Downloader.hpp"
#include "models/VoiceModelPreparationPhase.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Brings a new person's speech model from nothing to a model that answers: decides what the first
// run's model lacks, downloads and checks it (the streaming weights, a Whisper file or a Parakeet
// archive), hands it to the recogniser and polls until it answers, publishing its phase and progress
// for the tour and the quick panel. The request outlives a restart in its milestone, which only a
// ready model clears. Main thread; its handlers hold it weakly.
class FirstRunVoiceModel : public std::enable_shared_from_this<FirstRunVoiceModel> {
public:
    using Need = DictationProvisioning::Need;
    using Path = std::filesystem::path;

    // What it asks of the recognition and download services, and of the status menu above it.
    struct Effects {
        std::function<std::vector<ModelChoice>()> catalogue;
        // What a model still lacks on this Mac.
        std::function<Need(const ModelChoice&)> need;
        // The model can serve now.
        std::function<bool(const ModelChoice&)> usable;
        // Switches recognition to the model.
        std::function<void(const ModelChoice&)> startRecognizer;
        // Whether the selected model answers; the completion runs once on the main queue.
        std::function<void(std::function<void(bool)>)> checkSelectedReady;
        std::function<Path()> modelsDir;
        // A catalogue entry's place in the models folder.
        std::function<Path(const ModelChoice&)> modelFile;
        std::function<bool()> sherpaRuntimeAvailable;
        // Unpacks a downloaded archive into place; none, or why not. Runs off the main thread.
        std::function<std::optional<std::string>(const Path& archive, const Path& destination,
                                                 const ModelChoice& model)>
            installArchive;
        // The streaming weights' installer: whether it runs, and an installation (progress as
        // received, expected and fraction; the completion with none or why not).
        std::function<bool()> streamingInstallRunning;
        std::function<void(Downloader::Progress, std::function<void(std::optional<InterfaceText>)>)>
            installStreamingWeights;
        // The status menu's model line.
        std::function<void()> modelChanged;
        // The least size a Whisper file or an archive download accepts.
        std::int64_t minimumBytes = Downloader::defaultMinimumBytes;

        // The live ones, wired in shell/OnboardingEffects.cpp.
        static Effects live();
    };

    static constexpr std::string_view requestedKey = OnboardingMilestones::voiceModelRequestedKey;
    static constexpr double readyDeadlineSeconds = 30;
    static constexpr double pollInterval = 0.2;

    static FirstRunVoiceModel& shared();
    FirstRunVoiceModel(); // idle, with the live effects
    explicit FirstRunVoiceModel(Effects effects,
                                VoiceModelPreparationPhase phase = VoiceModelPreparationPhase::idle);
    FirstRunVoiceModel(const FirstRunVoiceModel&) = delete;
    FirstRunVoiceModel& operator=(const FirstRunVoiceModel&) = delete;

    // Published for the views.
    VoiceModelPreparationPhase phase() const { return phase_.get(); }
    // The fraction of the download under way; 1 while loading.
    double progress() const { return progress_.get(); }
    std::int64_t receivedBytes() const { return receivedBytes_.get(); }
    // 0 while not known; -1 as the server reported an unknown length.
    std::int64_t expectedBytes() const { return expectedBytes_.get(); }
    // What went wrong and what the person can do, while the phase is failed.
    const InterfaceText& errorText() const { return errorText_.get(); }
    [[nodiscard]] platform::ui::Subscription
    observePhase(std::function<void(VoiceModelPreparationPhase)> changed) const;

    // The download or archive installation in flight.
    const std::shared_ptr<Downloader>& downloader() const { return downloader_; }
    // The first run took over a model that already served.
    bool usesExistingModel() const { return usesExistingModel_; }
    // Called by a failure once the onboarding was completed, when nobody watches the tour.
    std::function<void()> onUnattendedFailure;

    bool isReady() const { return phase() == VoiceModelPreparationPhase::ready; }
    // Requested and neither ready nor failed.
    bool isPending() const;
    // What the first run's model lacks; nothing without a model.
    Need provisioningNeed() const;
    // Only the large streaming weights wait for the person's consent.
    bool needsDownloadConsent() const { return provisioningNeed() == Need::bridgeWeights; }
    // The first run's model: the selected one, else the default entry of the catalogue.
    std::optional<ModelChoice> firstRunModel() const;

    // Takes over the selected model when it already serves and nothing downloads; false otherwise.
    bool adoptInstalledModel();
    // Starts the model and polls until it answers.
    void prepare(const ModelChoice& model);
    // Records the request and starts. `download` true keeps the person's choice and takes it over
    // when it serves; false chooses the default model whatever was selected.
    void requestPreparation(bool download);
    void resumeIfRequested();
    // The tour's retry after a failure.
    void retry();
    // Fetches what the model lacks, then prepares it; nothing while a download runs or without a model.
    void run();
    void fail(const InterfaceText& message);

private:
    void installStreamingWeights(const ModelChoice& model);
    void download(const ModelChoice& model);
    void downloadFinished(const ModelChoice& model, bool ok, const std::optional<DownloadFailure>& failure);
    void installArchive(const ModelChoice& model, const Path& archive);
    void poll(std::uint64_t generation, const ModelChoice& model, double deadline);
    void pollAnswered(std::uint64_t generation, const ModelChoice& model, double deadline, bool ready);
    std::optional<ModelChoice> selected() const;
    void publishDownloading(std::int64_t expected);

    Effects effects_;
    platform::ui::Published<VoiceModelPreparationPhase> phase_;
    platform::ui::Published<double> progress_{0};
    platform::ui::Published<std::int64_t> receivedBytes_{0};
    platform::ui::Published<std::int64_t> expectedBytes_{0};
    platform::ui::Published<InterfaceText> errorText_;
    std::shared_ptr<Downloader> downloader_;
    std::uint64_t preparationGeneration_ = 0;
    bool usesExistingModel_ = false;
};

} // namespace marlet
