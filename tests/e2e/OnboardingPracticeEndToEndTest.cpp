// The tour's practice dictation on the ordinary machinery: the app launched in this process with its
// real recognition worker, the stand-in microphone playing tone speech, and the practice started and
// stopped as the dictation key's handlers do. Live typing writes the worker's words into the
// practice text, the pipeline hands its transcript back instead of into a field. The worker answers
// in real time; everything else runs on the manual clock.

#include "audio/Recorder.hpp"
#include "dictation/DictationActivity.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/CaptureScript.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "recognition/NativePilot.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::DictationDesk;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;
using Phase = OnboardingTrialPhase;

constexpr std::string_view phrase = "Привет world 2025";
const ShortcutBinding practiceKey = *ShortcutBinding::modifierOnly(54);

class OnboardingPracticeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready"; }

    // The live practice, its indicators heard by the test.
    std::shared_ptr<OnboardingDictationTrial> makeTrial() {
        auto effects = OnboardingDictationTrial::Effects::live();
        effects.showListening = [this] { indicators.push_back("listening"); };
        effects.showRecognizing = [this] { indicators.push_back("recognizing"); };
        effects.showIdle = [this] { indicators.push_back("idle"); };
        return std::make_shared<OnboardingDictationTrial>(std::move(effects));
    }
    bool settled() const {
        return trial->phase() != Phase::listening && trial->phase() != Phase::recognizing;
    }
    // Says `said` into a practice attempt until the worker's words show, then to the end, releases
    // and waits for the attempt's end.
    void practise(std::string_view said) {
        desk.markLog();
        desk.speak(said);
        trial->start(practiceKey);
        ASSERT_EQ(trial->phase(), Phase::listening);
        const std::string before = trial->text();
        ASSERT_TRUE(desk.speakUntil([&] { return trial->text().size() > before.size() + 1; }))
            << "no live words";
        liveWords = trial->text();
        ASSERT_TRUE(desk.speakToTheEnd());
        ASSERT_TRUE(trial->stop());
        ASSERT_TRUE(desk.settle([&] { return settled(); })) << desk.logTextSinceMark();
    }
    std::optional<fs::path> capture() const { return Recorder::shared().activeURL(); }

    DictationDesk desk;
    std::vector<std::string> indicators;
    std::shared_ptr<OnboardingDictationTrial> trial = makeTrial();
    std::string liveWords;
    const std::string transcript{phrase};
};

TEST_F(OnboardingPracticeEndToEndTest, LiveWordsFillThePracticeAndTheTranscriptReplacesThem) {
    practise(phrase);
    EXPECT_FALSE(liveWords.empty());
    EXPECT_EQ(trial->phase(), Phase::complete) << desk.logTextSinceMark();
    EXPECT_EQ(trial->text(), transcript);
    const auto begun = desk.logSinceMarkStarting("Dictation pipeline: phase=begin ");
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_THAT(begun[0], ::testing::HasSubstr(" trial=true "));
    EXPECT_THAT(indicators, ElementsAre("listening", "recognizing", "idle"));
    EXPECT_FALSE(DictationActivity::isActive());
    EXPECT_EQ(desk.editorText(), "") << "nothing reaches the application in front";

    practise(phrase);
    EXPECT_EQ(trial->text(), transcript + "\n" + transcript);
    EXPECT_EQ(liveWords.substr(0, transcript.size() + 1), transcript + "\n")
        << "the live words on a new line";
}

TEST_F(OnboardingPracticeEndToEndTest, AttemptsThatEndEarlyLeaveNoSessionNoHoldAndNoVoice) {
    auto& audio = platform::Audio::current();
    const std::string microphone =
        audio.objects().defaultInputUID().value_or(platform::AudioDeviceDescription::builtInMicrophoneUID);
    trial->textBinding().set("A");

    // Released after 0.1 s: discarded with its session and file.
    desk.speak(phrase);
    trial->start(practiceKey);
    const fs::path quick = *capture();
    ASSERT_TRUE(NativePilot::shared().session());
    desk.clock.advance(0.1);
    ASSERT_TRUE(trial->stop());
    desk.clock.advance(OnboardingDictationTrial::tailSeconds);
    EXPECT_EQ(trial->phase(), Phase::idle);
    EXPECT_EQ(trial->text(), "A");
    EXPECT_FALSE(NativePilot::shared().session()) << "the session is cancelled";
    EXPECT_FALSE(fs::exists(quick));

    // Reset while recognizing: the capture and its session go, and nothing is recognised.
    desk.markLog();
    desk.speak(phrase);
    trial->start(practiceKey);
    const fs::path abandoned = *capture();
    ASSERT_TRUE(desk.speakUntil([&] { return trial->text().size() > std::string("A\n").size(); }));
    ASSERT_TRUE(desk.speakToTheEnd());
    ASSERT_TRUE(trial->stop());
    ASSERT_EQ(trial->phase(), Phase::recognizing);
    trial->reset();
    EXPECT_EQ(trial->phase(), Phase::idle);
    const std::string afterReset = trial->text();
    EXPECT_TRUE(afterReset.starts_with("A\n")) << "the live words stay: " << afterReset;
    desk.clock.advance(2);
    EXPECT_EQ(trial->text(), afterReset);
    EXPECT_EQ(trial->phase(), Phase::idle);
    EXPECT_TRUE(desk.logSinceMarkStarting("Dictation pipeline: phase=begin ").empty());
    EXPECT_FALSE(NativePilot::shared().session());
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(DictationActivity::isActive());

    // The microphone refuses: nothing opens.
    audio.scriptCapture(microphone, platform::CaptureScript{std::nullopt, false, true});
    trial->start(practiceKey);
    EXPECT_EQ(trial->phase(), Phase::failed);
    EXPECT_FALSE(NativePilot::shared().session());
    EXPECT_FALSE(DictationActivity::isActive());
    audio.scriptCapture(microphone, platform::CaptureScript{});

    // The route dies twice: the attempt is lost, and the next one streams again.
    desk.markLog();
    auto dying = platform::MicrophoneSource::toneSpeech(phrase).value();
    dying.dies(0.2);
    desk.scenario.play(std::move(dying));
    trial->start(practiceKey);
    const fs::path lost = *capture();
    desk.clock.advance(1.5);
    audio.stopDelivering(microphone);
    desk.clock.advance(1.0);
    EXPECT_EQ(trial->phase(), Phase::failed);
    EXPECT_THAT(desk.logSinceMarkStarting("⚠ ONBOARDING TRIAL RECORDING LOST"),
                ElementsAre(std::string(OnboardingDictationTrial::captureLostLine)));
    EXPECT_FALSE(fs::exists(lost));
    EXPECT_FALSE(NativePilot::shared().session());
    practise(phrase);
    EXPECT_FALSE(liveWords.empty()) << "the worker takes the next attempt";
}

// On the tour's ready screen the real key handlers start the practice: the press is the tour's, the
// trigger says so, and nothing reaches the application in front.
TEST_F(OnboardingPracticeEndToEndTest, OnTheReadyScreenTheDictationKeyStartsThePracticeAndNoDictation) {
    auto& tour = PermissionsOnboarding::shared();
    tour.restartTour();
    ASSERT_TRUE(desk.settle([] { return FirstRunVoiceModel::shared().isReady(); }))
        << desk.logTextSinceMark();
    EXPECT_TRUE(tour.holdsEventTap()) << "the taps stay off on the welcome screen";
    tour.showReadyScreen();
    ASSERT_FALSE(tour.holdsEventTap());
    ASSERT_TRUE(desk.pace([&] { return tour.state().tapLive.get(); })) << "the taps come back for the key";
    desk.markLog();
    desk.press(phrase);
    EXPECT_EQ(desk.logSinceMarkStarting("trial: dictation start by key on the ready screen").size(), 1u)
        << desk.logTextSinceMark();
    const auto trigger = desk.logSinceMarkStarting("dictation/trigger: ");
    ASSERT_EQ(trigger.size(), 1u);
    EXPECT_THAT(trigger[0], ::testing::EndsWith("-> started onboarding trial"));
    EXPECT_TRUE(OnboardingDictationTrial::shared().isCapturing());
    // The key toggles: its short release latches the practice's capture, which the test ends.
    ASSERT_TRUE(desk.release("dictation keyboard: short release latched the current capture"));
    EXPECT_TRUE(OnboardingDictationTrial::shared().stop());
    ASSERT_TRUE(desk.settle([] { return !OnboardingDictationTrial::shared().isBusy(); }))
        << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), "") << "no ordinary dictation";
    tour.finish();
}

} // namespace
