/*
 * Runs practice dictations from key press to transcript, with the test moving the clock by hand. A
 * start opens a recording and a session, whose target takes live text; a stop closes that target
 * and begins a short tail, after which a recognition request arrives, and its callback delivers
 * the transcript. The recording flag, the dictation activity and the key state are reached from
 * outside the trial, so the tests check that each ending gives back what it took. Failures, early
 * releases and resets leave this path at different points, and each must clean up what exists by
 * then.
 */
#include "onboarding/OnboardingDictationTrial.hpp"

#include "audio/Recorder.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/DictationKeyState.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/CaptureScript.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <filesystem>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using TrialPhase = OnboardingTrialPhase;
using platform::AudioDeviceDescription;
using platform::MicrophoneSource;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Dereferenced without a check when the constant is initialised, so modifierOnly must return a
// binding for 54.
const ShortcutBinding practiceKey = *ShortcutBinding::modifierOnly(54);

// The practice on the live recorder over the stand-in microphone; the worker's session and the
// pipeline are the test's, so it types through the practice's target and answers with transcripts.
class OnboardingDictationTrialTest : public testing::CaptureTest {
protected:
    // Declared before the trial, as are the lists below. Members are destroyed in reverse order,
    // so the recorder and the lists are still alive while the trial is torn down.
    std::shared_ptr<Recorder> recorder =
        std::make_shared<Recorder>(nullptr, Recorder::mainQueueWatchdog(), CaptureEffects::none());
    bool sessionOpens = true;
    std::vector<NativePilot::SessionStart> sessions;
    std::vector<fs::path> released, cancelled;
    // The requests are kept whole because each carries the callback that answer calls. Holding
    // them lets a test reply late, twice or never.
    std::vector<DictationPipeline::Request> requests;
    std::vector<std::string> indicators;
    int livePolishCancels = 0;

    // The effects record what the trial asks for and do nothing more. No recognition happens by
    // itself, so an attempt stays in recognizing until a test calls answer.
    std::shared_ptr<OnboardingDictationTrial> trial =
        std::make_shared<OnboardingDictationTrial>(OnboardingDictationTrial::Effects{
            .recorder = [this]() -> Recorder& { return *recorder; },
            .earlyCapture = [] { return nullptr; },
            .beginSession =
                [this](const fs::path&, const NativePilot::SessionStart& start) {
                    // The start record holds the typing target, and keeping it is how the test
                    // gets its hand on the field the worker would write to.
                    sessions.push_back(start);
                    return sessionOpens;
                },
            .keyReleased = [this](const fs::path& file) { released.push_back(file); },
            .cancelSession = [this](const fs::path& file) { cancelled.push_back(file); },
            .recognize =
                [this](DictationPipeline::Request request) { requests.push_back(std::move(request)); },
            .cancelLivePolish = [this] { ++livePolishCancels; },
            .showListening = [this] { indicators.push_back("listening"); },
            .showRecognizing = [this] { indicators.push_back("recognizing"); },
            .showIdle = [this] { indicators.push_back("idle"); },
        });

    // The microphone must have sound to deliver before an attempt starts. Running the clock until
    // idle finishes work already queued, so it does not mix with the steps of the test.
    OnboardingDictationTrialTest() {
        audio.play(AudioDeviceDescription::builtInMicrophoneUID, MicrophoneSource::noise(7, 0.3f, 16000, 1));
        clock.runUntilIdle();
    }
    // The flag is set through a free function and does not belong to the fixture. Clearing it here
    // keeps a test that stops halfway from blocking captures in the next one.
    ~OnboardingDictationTrialTest() override { setDictationRecording(false); }

    // Gives the target of the latest session. Call it only after a start that opened one, since
    // back() needs an element.
    NativeLiveTypingTargeting& target() {
        EXPECT_FALSE(sessions.empty());
        return *sessions.back().target;
    }
    // One attempt of `seconds` up to the pipeline's request: `live` is typed while the key is down.
    void speak(const std::string& live = {}, double seconds = 1) {
        trial->start(practiceKey);
        // A failed assertion here leaves only this helper, and the calling test goes on to its
        // next statement.
        ASSERT_EQ(trial->phase(), TrialPhase::listening);
        // Empty text is skipped, so such an attempt reaches the recognizer with nothing typed
        // live.
        if (!live.empty()) {
            ASSERT_TRUE(target().typeText(live, false));
        }
        clock.advance(seconds);
        ASSERT_TRUE(trial->stop());
        // The tail after the release has to pass first, then the longest wait for the recorder's
        // finished file. After both steps the request is in the list.
        clock.advance(OnboardingDictationTrial::tailSeconds);
        clock.advance(Recorder::finishedFileCeiling);
    }
    // The index chooses the request to answer, the first by default. Calling it twice with the
    // same index imitates a transcript that is delivered twice.
    void answer(std::optional<std::string> transcript, std::size_t request = 0) {
        ASSERT_LT(request, requests.size());
        requests[request].practiceCallback(std::move(transcript));
    }
};

TEST_F(OnboardingDictationTrialTest, AnAttemptLiveTypesIntoThePracticeAndTheTranscriptReplacesIt) {
    trial->start(practiceKey);
    EXPECT_EQ(trial->phase(), TrialPhase::listening);
    EXPECT_TRUE(trial->isCapturing());
    EXPECT_TRUE(isDictationRecording()) << "no other capture starts meanwhile";
    EXPECT_TRUE(recordingToggleMode()) << "a second press of the key ends it";
    EXPECT_TRUE(DictationActivity::isActive());
    EXPECT_EQ(livePolishCancels, 1);
    EXPECT_EQ(trial->statusText(), "Слушаю…");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].demonstration);
    EXPECT_TRUE(sessions[0].useNow);
    // Read while the recording runs, to be compared later with the file named at the release and
    // the one in the request.
    const fs::path file = *recorder->activeURL();

    EXPECT_EQ(target().appName(), "Marlet onboarding trial");
    EXPECT_FALSE(target().readsThroughAccessibility());
    ASSERT_TRUE(target().typeText("При", false));
    ASSERT_TRUE(target().typeText("вет\nwo", false)) << "line breaks are typed like any text";
    EXPECT_EQ(trial->text(), "При"
                             "вет\nwo");
    // The 9 is the position after the typed text, counted in characters: six letters, one line
    // break and two more letters. Counted in UTF-8 bytes it would be 15, as each Cyrillic letter
    // takes two. The 0 means that nothing is selected.
    EXPECT_EQ(target().readSnapshot(), (DeliveryRepair::FieldSnapshot{"Привет\nwo", 9, 0, std::nullopt}));

    clock.advance(1);
    EXPECT_TRUE(trial->stop());
    EXPECT_FALSE(trial->stop()) << "only one release ends it";
    EXPECT_THAT(released, ElementsAre(file));
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(trial->phase(), TrialPhase::recognizing);
    EXPECT_EQ(trial->statusText(), "Распознаю…");
    // From the release on the target is detached, although the attempt is still being recognized.
    // It refuses text, reports no focus and has no value to read, so a late live write cannot mix
    // with the transcript.
    EXPECT_FALSE(target().typeText("rld", false)) << "no live writes after the release";
    EXPECT_FALSE(target().isStillFocused());
    EXPECT_EQ(target().readFieldValue(), std::nullopt);

    // Stops 0.01 short of the tail's end to show that nothing is requested early. The next step
    // covers the missing 0.01 and the wait for the file.
    clock.advance(OnboardingDictationTrial::tailSeconds - 0.01);
    EXPECT_TRUE(requests.empty()) << "the tail lets the last syllable in";
    clock.advance(0.01 + Recorder::finishedFileCeiling);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].recordingURL, file);
    EXPECT_TRUE(requests[0].useCurrentGeneration);
    EXPECT_FALSE(requests[0].context);
    // The transcript takes the place of the two typed lines and is not appended to them.
    answer("Привет world 2025");
    EXPECT_EQ(trial->text(), "Привет world 2025");
    EXPECT_EQ(trial->phase(), TrialPhase::complete);
    EXPECT_EQ(trial->statusText(), std::nullopt);
    EXPECT_FALSE(DictationActivity::isActive());
    // Each indicator appears once and in this order, so the release and the transcript do not
    // announce themselves twice.
    EXPECT_THAT(indicators, ElementsAre("listening", "recognizing", "idle"));

    answer("another");
    EXPECT_EQ(trial->text(), "Привет world 2025") << "a transcript is written once";
}

// Each attempt starts on a new line under the earlier text; an empty result leaves what the person
// had, and keeps what live typing already wrote.
TEST_F(OnboardingDictationTrialTest, TheTranscriptStandsOnItsOwnLineUnderTheEarlierText) {
    // `before` is the text already in the field, `live` what is typed during the attempt. A
    // transcript that is absent and one that is empty are separate inputs with the same result,
    // failed.
    struct Case {
        std::string before, live;
        std::optional<std::string> transcript;
        std::string after;
        TrialPhase phase;
    };
    // In the third row the start turns "A" into "A\n", live typing makes it "A\nBx", and the
    // transcript replaces only the attempt's part, giving "A\nB". Where nothing was typed and
    // nothing recognized, the added line break goes as well and "A" is left as it was.
    const Case cases[] = {
        {"", "", "A", "A", TrialPhase::complete},
        {"A", "", "B", "A\nB", TrialPhase::complete},
        {"A", "Bx", "B", "A\nB", TrialPhase::complete},
        {"A", "", std::nullopt, "A", TrialPhase::failed},
        {"A", "", "", "A", TrialPhase::failed},
        {"", "", std::nullopt, "", TrialPhase::failed},
        {"A", "words", std::nullopt, "A\nwords", TrialPhase::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + "|" + c.live + "|" + c.transcript.value_or("none"));
        // Emptied so that request 0, the one answer uses by default, belongs to this row and not
        // to the first.
        requests.clear();
        trial->textBinding().set(c.before);
        speak(c.live);
        answer(c.transcript);
        EXPECT_EQ(trial->text(), c.after);
        EXPECT_EQ(trial->phase(), c.phase);
    }
    // Relies on the last row of the table ending in failed; a row added after it with another
    // ending would change this text.
    EXPECT_EQ(trial->statusText(), "Не удалось распознать. Попробуйте ещё раз.");
}

TEST_F(OnboardingDictationTrialTest, APressStartsNothingWhileAnotherCaptureIsInTheWay) {
    trial->start(practiceKey);
    // The second press comes while the first attempt is listening and is dropped without touching
    // it.
    trial->start(practiceKey);
    EXPECT_EQ(sessions.size(), 1u) << "busy";
    trial->reset();

    // Two obstacles are tried one at a time: first the recording flag, then a capture tail still
    // waiting to run. The flag is cleared in between, so the second refusal is due to the tail
    // alone.
    setDictationRecording(true);
    trial->start(practiceKey);
    setDictationRecording(false);
    // The work item does nothing; its presence is what blocks the start.
    DictationKeyState::current().pendingCaptureTail = platform::WorkItem::make([] {});
    trial->start(practiceKey);
    DictationKeyState::current().pendingCaptureTail.reset();
    EXPECT_EQ(trial->phase(), TrialPhase::idle);
    EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(OnboardingDictationTrialTest, ARefusedRecorderFailsWithoutASessionOrAHold) {
    audio.scriptCapture(AudioDeviceDescription::builtInMicrophoneUID,
                        platform::CaptureScript{std::nullopt, false, true});
    trial->start(practiceKey);
    // The failure is known within start, as the clock has not moved. It comes before a session is
    // opened or an indicator shown, which is why both lists stay empty and there is nothing to
    // cancel.
    EXPECT_EQ(trial->phase(), TrialPhase::failed);
    EXPECT_FALSE(trial->isCapturing());
    EXPECT_FALSE(isDictationRecording());
    EXPECT_THAT(sessions, IsEmpty());
    EXPECT_FALSE(DictationActivity::isActive());
    EXPECT_THAT(indicators, IsEmpty());
    EXPECT_EQ(trial->statusText(), "Не удалось распознать. Попробуйте ещё раз.");
}

TEST_F(OnboardingDictationTrialTest, AReleaseTooSoonDiscardsTheAttemptWithItsSessionAndFile) {
    trial->textBinding().set("A");
    trial->start(practiceKey);
    const fs::path file = *recorder->activeURL();
    // A hold of 0.1 is too short to count. The stop is still accepted, and the attempt is dropped
    // once the tail has passed.
    clock.advance(0.1);
    ASSERT_TRUE(trial->stop());
    clock.advance(OnboardingDictationTrial::tailSeconds);
    // Idle and not failed: a slip of the finger brings no error message, and no request is made.
    EXPECT_EQ(trial->phase(), TrialPhase::idle);
    EXPECT_EQ(trial->text(), "A") << "no separator left behind";
    EXPECT_THAT(cancelled, ElementsAre(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(requests, IsEmpty());
    EXPECT_FALSE(DictationActivity::isActive());
}

TEST_F(OnboardingDictationTrialTest, AResetAbandonsTheAttemptAndItsLateContinuations) {
    trial->textBinding().set("A");
    speak("B");
    ASSERT_EQ(requests.size(), 1u);
    // Kept apart from the session list, so the abandoned attempt's target can still be tried after
    // the reset.
    auto oldTarget = sessions.back().target;
    trial->reset();
    EXPECT_EQ(trial->phase(), TrialPhase::idle);
    EXPECT_EQ(trial->text(), "A\nB") << "a reset never empties the text";
    // An accepted transcript would move the phase to complete. It stays idle, and no further
    // indicator is added to the three below.
    answer("B");
    EXPECT_EQ(trial->text(), "A\nB") << "the abandoned attempt's transcript is ignored";
    EXPECT_EQ(trial->phase(), TrialPhase::idle);
    EXPECT_THAT(indicators, ElementsAre("listening", "recognizing", "idle"));

    // After a reset the old target is no longer attached.
    EXPECT_EQ(oldTarget->readFieldValue(), std::nullopt);
    EXPECT_FALSE(oldTarget->typeText("x", false));
    EXPECT_FALSE(oldTarget->isStillFocused());
    std::optional<NativeLiveTypingPasteOutcome> pasted;
    // A detached target still answers the paste, and does so within the call: the outcome is read
    // on the next line without moving the clock.
    oldTarget->pasteMultiline("x\ny", "", [&](NativeLiveTypingPasteOutcome outcome) { pasted = outcome; });
    EXPECT_EQ(pasted, NativeLiveTypingPasteOutcome::unverified);

    // While listening: the capture stops, its session and file go.
    trial->start(practiceKey);
    const fs::path file = *recorder->activeURL();
    trial->reset();
    EXPECT_EQ(trial->text(), "A\nB") << "the separator of the abandoned attempt goes";
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(isDictationRecording());
    // The list holds this file alone. The earlier reset came while recognizing, after the release,
    // and cancelled no session; a reset while listening does.
    EXPECT_THAT(cancelled, ElementsAre(file));
    EXPECT_FALSE(fs::exists(file));
    // Gives timers left over from the abandoned capture a chance to fire; none of them may bring
    // the attempt back.
    clock.advance(1);
    EXPECT_EQ(trial->phase(), TrialPhase::idle);

    trial->textBinding().set("kept");
    // With no attempt running, a reset has no separator to take away and leaves the text alone.
    trial->reset();
    EXPECT_EQ(trial->text(), "kept");
    EXPECT_EQ(trial->phase(), TrialPhase::idle);
}

TEST_F(OnboardingDictationTrialTest, AMultilinePasteIsVerifiedAgainstWhatWasTypedBefore) {
    trial->textBinding().set("A");
    trial->start(practiceKey);
    // The line break has been added by the start itself, before anything is typed, so the starting
    // snapshot is "A\n" with the position at 2.
    ASSERT_EQ(target().before(), (DeliveryRepair::FieldSnapshot{"A\n", 2, 0, std::nullopt}));
    ASSERT_TRUE(target().typeText("one", false));
    std::vector<NativeLiveTypingPasteOutcome> outcomes;
    auto record = [&](NativeLiveTypingPasteOutcome outcome) { outcomes.push_back(outcome); };
    // The second argument is what the caller believes was typed so far. The field holds "one", so
    // "on" does not match and nothing is inserted; with "one" the paste lands directly behind it.
    target().pasteMultiline(" two\nthree", "on", record);
    EXPECT_EQ(trial->text(), "A\none") << "what was typed before does not match";
    target().pasteMultiline(" two\nthree", "one", record);
    EXPECT_EQ(trial->text(), "A\none two\nthree");
    EXPECT_THAT(outcomes, ElementsAre(NativeLiveTypingPasteOutcome::unverified,
                                      NativeLiveTypingPasteOutcome::inserted));
    EXPECT_EQ(target().focusStanding(""), NativeLiveTypingFocusStanding::inField);
    // Ends the attempt, so no capture is running when the fixture is torn down.
    trial->reset();
}

// The route dies and its rebuild is refused: the attempt fails with its line, and neither the
// worker's session nor the person's voice outlives it.
TEST_F(OnboardingDictationTrialTest, ALostCaptureFailsAndLetsItsSessionAndFilesGo) {
    audio.play(AudioDeviceDescription::builtInMicrophoneUID,
               MicrophoneSource::noise(5, 0.2f, 16000, 1).dies(0.2));
    trial->start(practiceKey);
    const fs::path file = *recorder->activeURL();
    // Long enough for the source to die and for one rebuild. The attempt survives that, so a
    // single lost route is not yet a failure.
    clock.advance(1.5);
    ASSERT_EQ(logLinesStarting("⚠ route dead").size(), 1u) << "rebuilt once";
    EXPECT_EQ(trial->phase(), TrialPhase::listening);
    // From here the rebuilt route gets no sound either, and the next stretch of clock ends the
    // attempt.
    audio.stopDelivering(AudioDeviceDescription::builtInMicrophoneUID);
    clock.advance(1.0);
    // The rebuild split the recording, so the recorder reports two retained pieces. Both have to
    // be gone by the check of the capture files below.
    ASSERT_EQ(logLinesStarting("audio: interrupted recording retained at ").size(), 2u) << "two pieces";
    EXPECT_EQ(trial->phase(), TrialPhase::failed);
    EXPECT_FALSE(trial->isCapturing());
    EXPECT_FALSE(isDictationRecording());
    EXPECT_EQ(logCount(OnboardingDictationTrial::captureLostLine), 1);
    // The session is known by the file the attempt began with. It is cancelled once under that
    // name, even though the recording ended up in two pieces.
    EXPECT_THAT(cancelled, ElementsAre(file));
    EXPECT_THAT(captureFiles(), IsEmpty()) << "no piece of the voice stays";
    EXPECT_FALSE(DictationActivity::isActive());
    EXPECT_FALSE(trial->stop()) << "the release finds nothing to stop";

    // The microphone works again, and a start from failed is accepted, so a lost capture leaves
    // nothing that blocks the next attempt.
    audio.play(AudioDeviceDescription::builtInMicrophoneUID, MicrophoneSource::noise(8, 0.3f, 16000, 1));
    trial->start(practiceKey);
    EXPECT_EQ(trial->phase(), TrialPhase::listening) << "the next attempt starts";
    trial->reset();
}

} // namespace
} // namespace marlet
