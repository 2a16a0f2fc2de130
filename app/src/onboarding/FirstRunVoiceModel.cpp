/*
 * Takes the first run's speech model from a stored request to a recogniser that answers. A request
 * settles which model is selected, then run() asks what it lacks and either prepares it at once or
 * installs the missing part first. Each install route ends in prepare() or fail(). Preparation
 * starts the recogniser and polls until it is ready, the selection changes or the deadline passes.
 * A set downloader_ keeps a second run out, and preparationGeneration_ silences the polls of an
 * earlier preparation.
 */
#include "onboarding/FirstRunVoiceModel.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/Publish.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <system_error>

namespace marlet {
namespace {

using ModelPhase = VoiceModelPreparationPhase;

platform::Defaults& standardDefaults() {
    return platform::Defaults::standard();
}

// Shown when a download fails without giving a reason.
constexpr TableText failedDownloadText{"onboard.model.failed.body",
                                       "Проверьте подключение и попробуйте ещё раз."};

} // namespace

FirstRunVoiceModel& FirstRunVoiceModel::shared() {
    return platform::Platform::current().shared<FirstRunVoiceModel>();
}

FirstRunVoiceModel::FirstRunVoiceModel() : FirstRunVoiceModel(Effects::live()) {}

FirstRunVoiceModel::FirstRunVoiceModel(Effects effects, VoiceModelPreparationPhase phase)
    : effects_(std::move(effects)), phase_(phase) {}

platform::ui::Subscription
FirstRunVoiceModel::observePhase(std::function<void(VoiceModelPreparationPhase)> changed) const {
    return phase_.observe(std::move(changed));
}

// The milestone alone is not enough, because a failure leaves it set. An idle phase with the
// milestone set counts as pending, as after a restart before the request is resumed.
bool FirstRunVoiceModel::isPending() const {
    const ModelPhase now = phase();
    return OnboardingMilestones::isSet(standardDefaults(), requestedKey) && now != ModelPhase::ready &&
           now != ModelPhase::failed;
}

// The stored identifier may match no catalogue entry; the result is then empty, and callers treat
// it as no selection.
std::optional<ModelChoice> FirstRunVoiceModel::selected() const {
    const auto catalogue = effects_.catalogue();
    const auto id = ModelChoice::selectedID();
    const auto found =
        std::ranges::find_if(catalogue, [&](const ModelChoice& model) { return model.id == id; });
    return found == catalogue.end() ? std::nullopt : std::optional(*found);
}

std::optional<ModelChoice> FirstRunVoiceModel::firstRunModel() const {
    return OnboardingContract::firstRunModel(selected(), effects_.catalogue());
}

FirstRunVoiceModel::Need FirstRunVoiceModel::provisioningNeed() const {
    const auto model = firstRunModel();
    return model ? effects_.need(*model) : Need::nothing;
}

// This path does not write the request milestone, since requestPreparation() returns before
// reaching that step.
bool FirstRunVoiceModel::adoptInstalledModel() {
    const auto model = selected();
    if (downloader_ || !model || !effects_.usable(*model)) {
        return false;
    }
    usesExistingModel_ = true;
    prepare(*model);
    return true;
}

void FirstRunVoiceModel::requestPreparation(bool download) {
    if (download && adoptInstalledModel()) {
        return;
    }
    usesExistingModel_ = false;
    (void)standardDefaults().set(requestedKey, true);
    // A selection found in the catalogue survives only when `download` is true. Otherwise the
    // default identifier is stored, and this must happen before firstRunModel() reads the
    // selection below.
    if (!download || !selected()) {
        ModelChoice::storeSelectedID(OnboardingContract::firstRunModelID);
    }
    if (const auto model = firstRunModel(); model && model->engine == ASREngine::sherpa) {
        RecognitionLanguage::setSelected(RecognitionLanguage::automatic);
    }
    resumeIfRequested();
}

void FirstRunVoiceModel::resumeIfRequested() {
    if (OnboardingMilestones::isSet(standardDefaults(), requestedKey)) {
        run();
    }
}

// Unlike requestPreparation(), this leaves the selected model and the recognition language as they
// are.
void FirstRunVoiceModel::retry() {
    (void)standardDefaults().set(requestedKey, true);
    run();
}

void FirstRunVoiceModel::run() {
    // Covers downloads and archive unpacking. The streaming weights do not use downloader_, so
    // their installer has its own check.
    if (downloader_) {
        return;
    }
    const auto model = firstRunModel();
    if (!model) {
        return;
    }
    // The need is asked afresh on each run, so a retry whose files are already in place goes
    // straight to preparation.
    switch (effects_.need(*model)) {
    case Need::nothing:
        prepare(*model);
        return;
    case Need::bridgeWeights:
        installStreamingWeights(*model);
        return;
    case Need::sherpaArchive:
        // Checked before the download, so that no archive is fetched that could not be run.
        if (!effects_.sherpaRuntimeAvailable()) {
            fail(TableText{"onboard.model.runtimeMissing", "Не удалось запустить голосовой ввод."});
            return;
        }
        download(*model);
        return;
    case Need::whisperModel:
        download(*model);
        return;
    }
}

// Clears what an earlier attempt left, so a retry shows neither its error nor its byte counts. An
// `expected` of 0 means the size is not known yet.
void FirstRunVoiceModel::publishDownloading(std::int64_t expected) {
    publish(phase_, ModelPhase::downloading);
    publish(progress_, 0.0);
    publish(receivedBytes_, std::int64_t{0});
    publish(expectedBytes_, expected);
    publish(errorText_, InterfaceText());
}

void FirstRunVoiceModel::installStreamingWeights(const ModelChoice& model) {
    // An installation already under way is left alone, and so is the published state.
    if (effects_.streamingInstallRunning()) {
        return;
    }
    const std::int64_t artifactBytes = NativePilotAssets::artifact().bytes;
    publishDownloading(artifactBytes);
    std::weak_ptr<FirstRunVoiceModel> weak = weak_from_this();
    effects_.installStreamingWeights(
        [weak, artifactBytes](std::int64_t received, std::int64_t total, double fraction) {
            if (auto self = weak.lock()) {
                publish(self->phase_, fraction >= 1 ? ModelPhase::verifying : ModelPhase::downloading);
                publish(self->progress_, fraction);
                publish(self->receivedBytes_, received);
                // A total of 0 or less tells nothing, so the artifact's known size is published
                // instead.
                publish(self->expectedBytes_, total > 0 ? total : artifactBytes);
            }
        },
        [weak, model](std::optional<InterfaceText> failure) {
            if (auto self = weak.lock()) {
                failure ? self->fail(*failure) : self->prepare(model);
            }
        });
}

void FirstRunVoiceModel::download(const ModelChoice& model) {
    publishDownloading(0);
    const Path folder = effects_.modelsDir();
    // The folder is made before downloader_ is set, so a failure here does not block a later
    // run().
    if (auto made = platform::Files::createPrivateFolder(folder); !made) {
        const DownloadFailure failure{DownloadFailure::Kind::notSaved, made.error().message()};
        Log::write("first-run model: " + failure.logLine());
        fail(failure.text());
        return;
    }
    const bool archive = model.engine == ASREngine::sherpa;
    // A model file goes straight to its final place, while an archive is parked beside it: the
    // filename "abc" gives ".abc.download". downloadFinished() builds the same name again, so the
    // two must change together.
    const Path destination =
        archive ? folder / ("." + model.filename + ".download") : effects_.modelFile(model);
    downloader_ = std::make_shared<Downloader>();
    std::weak_ptr<FirstRunVoiceModel> weak = weak_from_this();
    downloader_->onProgress = [weak](std::int64_t written, std::int64_t expected, double fraction) {
        if (auto self = weak.lock()) {
            publish(self->phase_, ModelPhase::downloading);
            publish(self->progress_, fraction);
            publish(self->receivedBytes_, written);
            publish(self->expectedBytes_, expected);
        }
    };
    downloader_->onVerifying = [weak] {
        if (auto self = weak.lock()) {
            publish(self->phase_, ModelPhase::verifying);
        }
    };
    // The model is captured by value, so the completion acts on the one that was downloaded even
    // if the selection has changed since.
    downloader_->onDone = [weak, model](bool ok, std::optional<DownloadFailure> failure) {
        if (auto self = weak.lock()) {
            self->downloadFinished(model, ok, failure);
        }
    };
    // An archive is checked member by member when it is unpacked.
    downloader_->start(model.url, destination, archive ? std::nullopt : std::optional(model.sha256),
                       effects_.minimumBytes, false, std::nullopt);
}

void FirstRunVoiceModel::downloadFinished(const ModelChoice& model, bool ok,
                                          const std::optional<DownloadFailure>& failure) {
    if (!ok) {
        // Released before fail(), so that a retry in response to the failure passes the check in
        // run().
        downloader_.reset();
        if (failure) {
            Log::write("first-run model: " + failure->logLine());
        }
        fail(failure ? failure->text() : InterfaceText(failedDownloadText));
        return;
    }
    if (model.engine != ASREngine::sherpa) {
        downloader_.reset();
        prepare(model);
        return;
    }
    installArchive(model, effects_.modelsDir() / ("." + model.filename + ".download"));
}

// The downloader stays set while the archive unpacks, so no second run starts meanwhile; the model
// is held until the installation has handed back.
void FirstRunVoiceModel::installArchive(const ModelChoice& model, const Path& archive) {
    publish(phase_, ModelPhase::verifying);
    auto self = shared_from_this();
    // Unpacking runs off the main thread. The destination is worked out in the capture, before
    // leaving it, and the result returns to the main queue because downloader_ and the published
    // values are used there.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([self, model, archive, destination = effects_.modelFile(model)] {
            auto failure = self->effects_.installArchive(archive, destination, model);
            platform::DispatchQueue::main().async([self, model, failure = std::move(failure)] {
                self->downloader_.reset();
                failure ? self->fail(InterfaceText::verbatim(*failure)) : self->prepare(model);
            });
        });
}

void FirstRunVoiceModel::prepare(const ModelChoice& model) {
    // Each preparation takes a new number. If number 2 begins while 1 is still polling, the next
    // answer for 1 no longer matches and its polling ends.
    const std::uint64_t generation = ++preparationGeneration_;
    publish(phase_, ModelPhase::loading);
    publish(progress_, 1.0);
    publish(errorText_, InterfaceText());
    // Stored before polling starts, because pollAnswered() fails the preparation when the stored
    // selection differs from this model.
    ModelChoice::storeSelectedID(model.id);
    effects_.startRecognizer(model);
    effects_.modelChanged();
    // The deadline is a fixed point in uptime, passed unchanged from poll to poll: a start at 100
    // seconds gives 130.
    poll(generation, model, platform::Clock::active().uptime() + readyDeadlineSeconds);
}

void FirstRunVoiceModel::poll(std::uint64_t generation, const ModelChoice& model, double deadline) {
    std::weak_ptr<FirstRunVoiceModel> weak = weak_from_this();
    effects_.checkSelectedReady([weak, generation, model, deadline](bool ready) {
        if (auto self = weak.lock()) {
            self->pollAnswered(generation, model, deadline, ready);
        }
    });
}

void FirstRunVoiceModel::pollAnswered(std::uint64_t generation, const ModelChoice& model, double deadline,
                                      bool ready) {
    if (generation != preparationGeneration_) {
        return;
    }
    // Tested before `ready`, because the readiness question concerns the selected model, and a yes
    // could otherwise belong to a different one.
    if (ModelChoice::selectedID() != model.id) {
        fail(TableText{"onboard.model.changed", "Модель изменилась. Вернитесь к настройкам распознавания."});
        return;
    }
    if (ready) {
        // Only here is the request cleared, so an attempt that failed or was cut short is resumed
        // later.
        publish(phase_, ModelPhase::ready);
        (void)standardDefaults().set(requestedKey, false);
        return;
    }
    // The time is checked only after an answer of not ready, so a late yes still succeeds. With a
    // deadline of 130, a no at 129.9 schedules another poll and a no at 130.1 fails. The next
    // question waits for the previous answer, so polls of one preparation do not overlap.
    if (platform::Clock::active().uptime() < deadline) {
        std::weak_ptr<FirstRunVoiceModel> weak = weak_from_this();
        platform::DispatchQueue::main().asyncAfter(pollInterval, [weak, generation, model, deadline] {
            if (auto self = weak.lock()) {
                self->poll(generation, model, deadline);
            }
        });
        return;
    }
    fail(TableText{"onboard.model.loadFailed", "Не удалось запустить модель. Попробуйте ещё раз."});
}

// The request milestone stays as it is. The handler runs last, so it finds the failed phase and
// its message already published.
void FirstRunVoiceModel::fail(const InterfaceText& message) {
    publish(phase_, ModelPhase::failed);
    publish(errorText_, message);
    if (OnboardingMilestones::isSet(standardDefaults(), OnboardingMilestones::completedKey) &&
        onUnattendedFailure) {
        onUnattendedFailure();
    }
}

} // namespace marlet
