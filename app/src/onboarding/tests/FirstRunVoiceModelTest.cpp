/*
 * Drives the first-run model through its phases with its services replaced by lambdas over the
 * fixture's fields. A test sets those fields, starts the model with a call such as run(),
 * prepare() or requestPreparation(), and then answers the waiting readiness questions or the
 * installer's callbacks by hand. An observer collects the phases, while the request, the selected
 * model and the language are read back from their stored settings. Queued answers and deadlines
 * move with the test's clock, so a wait of 30 s costs no real time.
 */
#include "onboarding/FirstRunVoiceModel.hpp"

#include "common/RecognitionLanguage.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/tests/CatalogueEntry.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"

#include <deque>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using Phase = VoiceModelPreparationPhase;
using Need = DictationProvisioning::Need;
using ::testing::ElementsAre;

// Neither entry has a URL or a digest, as the tests here script what is needed and do not fetch
// these files.
const ModelChoice parakeet = testing::catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa);
const ModelChoice whisper = testing::catalogueEntry("whisper-small", "ggml-small.bin", ASREngine::whisper);

// The first-run model over scripted services: the recogniser's readiness answers as a test says,
// on the main queue; the streaming installer reports as a test drives it.
class FirstRunVoiceModelTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
    // Whisper stands first, so a test that ends up with Parakeet shows that the choice does not
    // simply follow the catalogue's order.
    std::vector<ModelChoice> catalogue{whisper, parakeet};
    // By default nothing has to be fetched, and a preparation goes straight to starting the
    // recogniser.
    Need need = Need::nothing;
    bool usable = false;
    std::vector<std::string> started;
    int menuRefreshes = 0;
    std::deque<std::function<void(bool)>> polls; // the readiness questions not answered yet
    // No value leaves the question in polls for answer(). A value, true or false, answers each
    // question without the test's help.
    std::function<std::optional<bool>()> answerAtOnce = [] { return std::nullopt; };
    bool installerRunning = false;
    Downloader::Progress installProgress;
    // Empty until the model asks for the streaming weights, so a test can also use it to tell that
    // no install was started.
    std::function<void(std::optional<InterfaceText>)> installDone;
    std::vector<Phase> phases;
    int unattended = 0;

    // The lambdas read the fields at each call, so a test can change a service's answer halfway.
    // The effects must be named in the order in which their struct declares them, as designated
    // initialisers require.
    std::shared_ptr<FirstRunVoiceModel> model =
        std::make_shared<FirstRunVoiceModel>(FirstRunVoiceModel::Effects{
            .catalogue = [this] { return catalogue; },
            .need = [this](const ModelChoice&) { return need; },
            .usable = [this](const ModelChoice&) { return usable; },
            .startRecognizer = [this](const ModelChoice& m) { started.push_back(m.id); },
            .checkSelectedReady =
                [this](std::function<void(bool)> completion) {
                    // Asks whether there is an answer, not whether it is true: an optional holding
                    // false takes this branch too. The answer is posted to the main queue, so the
                    // model does not hear it from inside its own question.
                    if (auto answer = answerAtOnce()) {
                        platform::DispatchQueue::main().async(
                            [completion, ready = *answer] { completion(ready); });
                    } else {
                        polls.push_back(std::move(completion));
                    }
                },
            .modelsDir = [this] { return home() / ".whisper-models"; },
            .modelFile = [this](const ModelChoice& m) { return home() / ".whisper-models" / m.filename; },
            .sherpaRuntimeAvailable = [] { return false; },
            .installArchive = [](const auto&, const auto&,
                                 const auto&) { return std::optional<std::string>(); },
            .streamingInstallRunning = [this] { return installerRunning; },
            .installStreamingWeights =
                [this](Downloader::Progress progress,
                       std::function<void(std::optional<InterfaceText>)> done) {
                    // Only stored. The install stands still until the test calls one of the two
                    // callbacks.
                    installProgress = std::move(progress);
                    installDone = std::move(done);
                },
            .modelChanged = [this] { ++menuRefreshes; },
        });
    platform::ui::Subscription following =
        model->observePhase([this](Phase phase) { phases.push_back(phase); });

    FirstRunVoiceModelTest() {
        model->onUnattendedFailure = [this] { ++unattended; };
    }

    // Answers the oldest open question. It leaves the queue before its completion runs, because a
    // negative answer may lead to a new question that is added to the same queue.
    void answer(bool ready) {
        ASSERT_FALSE(polls.empty());
        auto completion = std::move(polls.front());
        polls.pop_front();
        completion(ready);
    }
    bool requested() const { return OnboardingMilestones::isSet(defaults, FirstRunVoiceModel::requestedKey); }
};

TEST_F(FirstRunVoiceModelTest, AModelThatAnswersAtTheFirstPollIsReadyAndClearsTheRequest) {
    answerAtOnce = [] { return true; };
    model->requestPreparation(false);
    // Loading begins within the call, with no downloading phase before it, since need is nothing.
    // The answer is still waiting on the main queue.
    EXPECT_EQ(model->phase(), Phase::loading);
    EXPECT_DOUBLE_EQ(model->progress(), 1.0);
    EXPECT_TRUE(model->isPending());
    clock.runUntilIdle();
    EXPECT_EQ(model->phase(), Phase::ready);
    EXPECT_THAT(started, ElementsAre("parakeet-tdt-v3"));
    EXPECT_EQ(menuRefreshes, 1);
    EXPECT_FALSE(requested());
    EXPECT_FALSE(model->isPending());
    EXPECT_EQ(RecognitionLanguage::selected(), "auto") << "a Parakeet model recognises any language";
}

// Polls every 0.2 s: the first negative answer at or after 30 s ends the wait.
TEST_F(FirstRunVoiceModelTest, AModelThatNeverAnswersFailsAtTheDeadline) {
    answerAtOnce = [] { return false; };
    const double preparedAt = clock.uptime();
    std::optional<double> failedAt;
    // A second observer notes the time of the failure, because the clock has moved on to 34.9 s by
    // the time the test can look.
    auto watching = model->observePhase([&](Phase phase) {
        if (phase == Phase::failed) {
            failedAt = clock.uptime();
        }
    });
    model->prepare(parakeet);
    // Still short of the limit, so the negative answers so far must not have ended the wait.
    clock.advance(29.9);
    EXPECT_EQ(model->phase(), Phase::loading);
    // Goes well past the limit on purpose: 29.9 + 5 = 34.9 s leaves room for many more polls, and
    // the list of phases would show it if one of them changed anything.
    clock.advance(5);
    ASSERT_TRUE(failedAt);
    EXPECT_GE(*failedAt - preparedAt, 30);
    EXPECT_LT(*failedAt - preparedAt, 30.2) << "the first answer at or after 30 s";
    EXPECT_EQ(model->errorText().resolved(), "Не удалось запустить модель. Попробуйте ещё раз.");
    EXPECT_THAT(phases, ElementsAre(Phase::loading, Phase::failed)) << "no poll after the failure";
}

// Each prepare() starts a new generation and asks its own question, so two are open at once. Only
// the answer to the second may change the phase.
TEST_F(FirstRunVoiceModelTest, OnlyTheNewestPreparationEndsTheLoading) {
    model->prepare(parakeet);
    model->prepare(parakeet);
    ASSERT_EQ(polls.size(), 2u);
    answer(true);
    EXPECT_EQ(model->phase(), Phase::loading) << "the older generation's ready is dropped";
    answer(true);
    EXPECT_EQ(model->phase(), Phase::ready);
}

// The readiness question is about the selected model, so a yes after the selection has changed
// says nothing about the model being prepared. It must end in a failure and not in ready.
TEST_F(FirstRunVoiceModelTest, ASelectionChangedWhileLoadingFailsEvenIfTheNewModelAnswers) {
    model->prepare(parakeet);
    ModelChoice::storeSelectedID(whisper.id);
    answer(true);
    EXPECT_EQ(model->phase(), Phase::failed);
    EXPECT_EQ(model->errorText().resolved(), "Модель изменилась. Вернитесь к настройкам распознавания.");
}

TEST_F(FirstRunVoiceModelTest, RunChangesNothingWithoutAFirstRunModelOrWhileTheInstallerRuns) {
    // Without Parakeet in the catalogue and with a stored id that matches no entry, there is no
    // model to run.
    catalogue = {whisper};
    ModelChoice::storeSelectedID("gone-model");
    model->run();
    EXPECT_EQ(model->phase(), Phase::idle);
    EXPECT_EQ(model->provisioningNeed(), Need::nothing) << "no model needs nothing";

    // Now a model and a need both exist, so the running installer is the only reason left for
    // run() to do nothing.
    catalogue = {whisper, parakeet};
    need = Need::bridgeWeights;
    installerRunning = true;
    model->run();
    EXPECT_EQ(model->phase(), Phase::idle);
    EXPECT_FALSE(installDone);
}

TEST_F(FirstRunVoiceModelTest, TheStreamingWeightsReportTheirProgressThenPrepare) {
    need = Need::bridgeWeights;
    EXPECT_TRUE(model->needsDownloadConsent());
    model->run();
    ASSERT_TRUE(installDone);
    EXPECT_EQ(model->phase(), Phase::downloading);
    EXPECT_EQ(model->expectedBytes(), NativePilotAssets::artifact().bytes);
    // A total of 0 means that the size is not known yet. The received bytes and the fraction are
    // still taken over.
    installProgress(1000, 0, 0.25);
    EXPECT_EQ(model->expectedBytes(), NativePilotAssets::artifact().bytes) << "no total: the artifact's size";
    EXPECT_EQ(model->receivedBytes(), 1000);
    EXPECT_DOUBLE_EQ(model->progress(), 0.25);
    // A real total replaces the artifact's size, and the fraction of 1.0 moves the phase on
    // although the installer has not finished yet.
    installProgress(4000, 4000, 1.0);
    EXPECT_EQ(model->phase(), Phase::verifying) << "at the whole fraction";
    EXPECT_EQ(model->expectedBytes(), 4000);
    // No text means no error, so the model goes on to start the recogniser.
    installDone(std::nullopt);
    EXPECT_EQ(model->phase(), Phase::loading);
    EXPECT_THAT(started, ElementsAre("parakeet-tdt-v3"));
}

TEST_F(FirstRunVoiceModelTest, AFailureCallsTheUnattendedHandlerOnlyAfterTheOnboarding) {
    need = Need::bridgeWeights;
    model->requestPreparation(false);
    installDone(InterfaceText::verbatim("The streaming model download failed"));
    EXPECT_EQ(model->phase(), Phase::failed);
    EXPECT_EQ(model->errorText().resolved(), "The streaming model download failed");
    // The onboarding is not marked as completed, so its own screens can show the failure and the
    // handler stays silent.
    EXPECT_EQ(unattended, 0);
    // Pending and requested part here: the failed attempt is over, while the stored request still
    // stands.
    EXPECT_FALSE(model->isPending());
    EXPECT_TRUE(requested()) << "the next launch resumes it";

    ASSERT_TRUE(defaults.set(OnboardingMilestones::completedKey, true));
    // Starts a new install, which stores a new installDone. The next line therefore ends the
    // second attempt and not the first.
    model->retry();
    installDone(InterfaceText::verbatim("again"));
    EXPECT_EQ(unattended, 1);
}

// The scripted runtime is reported as not available, so the model fails before it creates a
// downloader for an archive it could not use.
TEST_F(FirstRunVoiceModelTest, AParakeetArchiveNeedsItsRuntime) {
    need = Need::sherpaArchive;
    model->run();
    EXPECT_EQ(model->phase(), Phase::failed);
    EXPECT_EQ(model->errorText().resolved(), "Не удалось запустить голосовой ввод.");
    EXPECT_EQ(model->downloader(), nullptr);
}

TEST_F(FirstRunVoiceModelTest, TheRequestKeepsOrReplacesThePersonsChoice) {
    ModelChoice::storeSelectedID(whisper.id);
    model->requestPreparation(true);
    EXPECT_EQ(ModelChoice::selectedID(), whisper.id);
    EXPECT_THAT(started, ElementsAre(whisper.id));
    EXPECT_TRUE(requested());
    // Nothing has to be fetched, yet this is no takeover: usable is false, so the request takes
    // the ordinary way.
    EXPECT_FALSE(model->usesExistingModel());

    // Set to something other than "auto", so that the reset made by the switch to Parakeet can be
    // seen.
    RecognitionLanguage::setSelected("de");
    model->requestPreparation(false);
    EXPECT_EQ(ModelChoice::selectedID(), parakeet.id);
    EXPECT_EQ(RecognitionLanguage::selected(), "auto");
}

TEST_F(FirstRunVoiceModelTest, AUsableSelectedModelIsTakenOverWithoutARequest) {
    ModelChoice::storeSelectedID(whisper.id);
    usable = true;
    need = Need::whisperModel; // would download if it were not taken over
    model->requestPreparation(true);
    EXPECT_TRUE(model->usesExistingModel());
    EXPECT_FALSE(requested());
    EXPECT_EQ(model->phase(), Phase::loading);
    EXPECT_THAT(started, ElementsAre(whisper.id));

    // A selected model that is not usable is refused, and the unchanged list shows that no
    // recogniser was started for it.
    usable = false;
    EXPECT_FALSE(model->adoptInstalledModel());
    EXPECT_THAT(started, ElementsAre(whisper.id));
}

// Three resumes: without a request nothing happens, with one the model becomes ready, and after
// that the cleared request makes the third do nothing.
TEST_F(FirstRunVoiceModelTest, AResumeRunsOnlyWhileTheRequestStands) {
    answerAtOnce = [] { return true; };
    model->resumeIfRequested();
    EXPECT_EQ(model->phase(), Phase::idle);
    ASSERT_TRUE(defaults.set(FirstRunVoiceModel::requestedKey, true));
    model->resumeIfRequested();
    clock.runUntilIdle();
    EXPECT_EQ(model->phase(), Phase::ready);
    model->resumeIfRequested();
    EXPECT_EQ(started.size(), 1u) << "ready cleared the request";
}

} // namespace
} // namespace marlet
