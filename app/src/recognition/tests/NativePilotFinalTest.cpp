// The final of a dictation behind worker-shim: its verification against the finish, and the repair
// of a final whose worker died.

#include "recognition/tests/NativePilotTest.hpp"

#include <regex>

namespace marlet {
namespace {

using platform::Json;

// Holds one recording and the outcome of its completion. Tests that run several rounds on one
// fixture reset the counter themselves, as completions add up.
class NativePilotFinalTest : public testing::NativePilotTest {
protected:
    NativePilotFinalTest() : recording(testing::ToneRecording::of("a final to verify")) {}

    // A session on the finished recording, its finish sent to a ready worker.
    void finish() {
        // A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(startWorker());
        file = capture("marlet_rec_1_1.wav", recording.wav());
        ASSERT_TRUE(pilot->beginSession(file));
        ASSERT_TRUE(
            pilot->finishSession(file, recording.wav(), std::nullopt, [this](NativePilotCompletion c) {
                // Counting calls, rather than noting that one came, lets a test see a completion
                // that runs twice.
                ++completions;
                text = std::move(c.text);
            }));
    }
    bool finishSent(std::size_t launch) const {
        // The launch is a zero-based index, checked against the list before it is used. Exactly
        // one finish must have reached that worker, so a repeated one fails too.
        return launches().size() > launch && requestsOf("finish", launches()[launch]).size() == 1;
    }
    bool finishWritten(std::size_t launch) {
        return waitFor([&] { return finishSent(launch); });
    }

    testing::ToneRecording recording;
    std::filesystem::path file;
    int completions = 0;
    std::optional<std::string> text;
};

TEST_F(NativePilotFinalTest, TheFinalOfTheFinishedAudioIsDelivered) {
    finish();
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_EQ(text, recording.text);
    const auto finishes = requestsOf("finish");
    ASSERT_EQ(finishes.size(), 1u);
    // The count and the digest cover the samples alone, although finishSession is given the WAV
    // with its header.
    EXPECT_EQ(finishes[0]["bytes"], recording.bytes());
    EXPECT_EQ(finishes[0]["sha256"], recording.sha256());
    const auto starts = requestsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["silence_flush"], false);
    EXPECT_EQ(starts[0]["language"], "auto");
    EXPECT_TRUE(std::regex_match(starts[0]["id"].get<std::string>(),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
}

// A test's clock waits for the worker's readiness and for a final it was asked until each came;
// while a dictation streams, the clock runs in real time.
TEST_F(NativePilotFinalTest, TheReadinessAndAFinalHoldATestsClockUntilTheyCome) {
    using ::testing::ElementsAre;
    using ::testing::IsEmpty;
    // Holding the final back gives the test time to look at what is awaited between the finish and
    // the answer.
    shim("hold final");
    pilot->launchWorker();
    EXPECT_THAT(awaited(true), ElementsAre("the recognition worker's readiness"));
    ASSERT_TRUE(waitFor([&] { return pilot->ready(); }));
    EXPECT_THAT(awaited(true), IsEmpty());
    file = capture("marlet_rec_1_1.wav", recording.wav());
    ASSERT_TRUE(pilot->beginSession(file));
    const std::string session = pilot->session()->id;
    // The streaming entry is listed under false, readiness and the final under true; finishing
    // moves the session from the one list to the other.
    EXPECT_THAT(awaited(false), ElementsAre("the recognition worker's hypotheses of the dictation it reads"));
    ASSERT_TRUE(pilot->finishSession(file, recording.wav(), std::nullopt, [this](NativePilotCompletion c) {
        ++completions;
        text = std::move(c.text);
    }));
    EXPECT_THAT(awaited(true), ElementsAre("the recognition worker's final of session " + session));
    EXPECT_THAT(awaited(false), IsEmpty());
    ASSERT_TRUE(finishWritten(0));
    shim("release final");
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_EQ(text, recording.text);
    EXPECT_THAT(awaited(true), IsEmpty());
}

TEST_F(NativePilotFinalTest, AVerifiedFinalReachesTheCompletionWithoutControlCharacters) {
    // The raw string passes the escapes on for the shim to decode. NUL, escape and the direction
    // override vanish, the printable "[2J" stays, and the carriage return and line feed each
    // become a space, hence the two at the end of the expected text.
    shim(R"(set final text "\u0000\u001b[2J\u202e a final\r\n")");
    finish();
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_EQ(logCount("Native pilot final received; waveform identity verified"), 1);
    EXPECT_EQ(text, "[2J a final  ");
}

TEST_F(NativePilotFinalTest, AFinalOverOtherAudioFails) {
    // A byte count one short, a digest of other audio, and no final at all. The first two are
    // refused on arrival and the third runs into the time limit, which gives the log counts of 2
    // and 1 after the loop.
    for (const std::string& change :
         {std::string("shift final bytes -1"), "set final sha256 \"" + std::string(64, '0') + "\"",
          std::string("drop final")}) {
        SCOPED_TRACE(change);
        shim(change);
        if (change == "drop final") {
            shim("inject {\"type\": \"error\", \"id\": \"\", \"reason\": \"missing-final\"}");
        }
        completions = 0;
        finish();
        // Launches add up over the rounds, so the current worker is the last one.
        if (change == "drop final") {
            // An error without the session's id changes nothing; the final wait ends the session.
            ASSERT_TRUE(finishWritten(launches().size() - 1));
            // The two steps pin the limit at five seconds: nothing at 4.9, the completion at 5.
            clock.advance(4.9);
            EXPECT_EQ(completions, 0);
            clock.advance(0.1);
        }
        ASSERT_TRUE(waitFor([&] { return completions == 1; }));
        EXPECT_EQ(text, std::nullopt);
        // The worker is stopped and the shim's orders removed, so that the next change acts alone
        // on a new worker.
        pilot->shutDownWorker(false);
        std::filesystem::remove(shimFolder / "control");
    }
    EXPECT_EQ(logCount("Native pilot failed or waveform changed; using the saved-WAV net"), 2);
    EXPECT_EQ(logCount("Native pilot final timed out; using the saved-WAV fallback"), 1);
}

TEST_F(NativePilotFinalTest, AWorkerKilledBeforeItsFinalIsRelaunchedOnceForTheSameAudio) {
    shim("hold final");
    finish();
    ASSERT_TRUE(finishWritten(0));
    killWorker();
    // Waiting for either outcome lets a premature completion fail at the next line instead of
    // running out the wait.
    ASSERT_TRUE(waitFor([&] { return completions > 0 || finishSent(1); }));
    ASSERT_EQ(completions, 0);
    ASSERT_TRUE(finishSent(1));
    EXPECT_EQ(
        logCount("Native pilot worker died with a final pass in flight; relaunched, repeating the final "
                 "over " +
                 std::to_string(recording.bytes()) + " saved bytes"),
        1);
    const auto first = requests(launches()[0]);
    const auto second = requests(launches()[1]);
    // The fresh worker gets a start with the same session id and then the very same finish, so its
    // final is checked against the same audio.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]["op"], "start");
    EXPECT_FALSE(second[0].contains("silence_flush"));
    EXPECT_EQ(second[0]["id"], first[0]["id"]);
    EXPECT_EQ(second[1], requestsOf("finish", launches()[0])[0]);

    // The repeat is allowed once: the second death ends the final without text, and no third
    // worker is launched.
    killWorker();
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(launches().size(), 2u);
    EXPECT_EQ(logCount("Native pilot worker died: the fresh worker died on the same audio; the saved audio "
                       "falls back to the selected recognizer"),
              1);
}

TEST_F(NativePilotFinalTest, AWorkerKilledBeforeTheFinishDropsTheSession) {
    // The first 44 bytes are the size of a plain PCM WAV header, so the capture holds no samples
    // yet.
    file = capture("marlet_rec_1_1.wav", recording.wav().substr(0, 44));
    ASSERT_TRUE(pilot->beginSession(file));
    ASSERT_TRUE(waitFor([&] { return pilot->ready(); }));
    killWorker();
    ASSERT_TRUE(waitFor([&] { return !pilot->hasWorker(); }));
    EXPECT_FALSE(pilot->session());
    EXPECT_EQ(launches().size(), 1u);
    // With the session gone, the refusal shows in the return value and the completion is never
    // called.
    EXPECT_FALSE(pilot->finishSession(file, recording.wav(), std::nullopt, [&](auto) { ++completions; }));
    EXPECT_EQ(completions, 0);
}

// A worker that died before its final and cannot repeat it ends the final at once: the session
// waits for no worker that will not come.
TEST_F(NativePilotFinalTest, AKilledWorkerThatCannotRepeatTheFinalFailsItAtOnce) {
    struct Case {
        std::string what;
        std::function<void()> take;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"capture gone", [&] { std::filesystem::remove(file); },
         "Native pilot worker died: the saved audio is gone; the saved audio falls back to the selected "
         "recognizer"},
        {"helper gone",
         [&] { std::filesystem::remove(bundle.path() / "Contents/Helpers/MarletNativeASRWorker"); },
         "Native pilot worker died and could not be relaunched; the saved audio falls back to the selected "
         "recognizer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round puts the helper back and clears the launch record, so that launches() counts
        // this round's workers alone.
        install(Helper::shim);
        std::filesystem::remove(shimFolder / "launches");
        completions = 0;
        // A value no worker gives, so that an empty result below proves the completion wrote it.
        text = "unset";
        shim("hold final");
        finish();
        ASSERT_TRUE(finishWritten(0));
        // Taken away after the finish was written and before the kill, so that it is the repeat,
        // not the first pass, that misses it.
        c.take();
        killWorker();
        ASSERT_TRUE(waitFor([&] { return !pilot->hasWorker(); }));
        // Runs what the clock still has scheduled, so a second completion would show in the count.
        clock.runUntilIdle();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(text, std::nullopt);
        EXPECT_FALSE(pilot->session());
        EXPECT_EQ(launches().size(), 1u);
        EXPECT_EQ(logCount(c.line), 1);
        std::filesystem::remove(shimFolder / "control");
    }
}

TEST_F(NativePilotFinalTest, ATimedOutFinalIsNeverRepeated) {
    shim("hold final");
    finish();
    ASSERT_TRUE(finishWritten(0));
    // The worker is alive but silent here, unlike in the tests that kill it, and a single launch
    // shows that running out of time starts no repeat.
    clock.advance(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(launches().size(), 1u);
    EXPECT_EQ(logLinesStarting("Native pilot worker died: ").back(),
              "Native pilot worker died: the fresh worker died on the same audio; the saved audio falls back "
              "to the "
              "selected recognizer");
}

} // namespace
} // namespace marlet
