// The session rules behind worker-shim: the hypothesis checks, a busy worker at the press, the
// finish's refusals, the waits, and the admission of whole-file passes.

#include "recognition/tests/NativePilotTest.hpp"
#include "tone/ToneWave.hpp"

namespace marlet {
namespace {

using platform::Json;

// Audio length in bytes: 16,000 samples at two bytes each. The busy-worker test hides this name
// with a local path.
constexpr std::int64_t second = 32000;

// Tests reach the pilot by two routes. `openSession` starts a live dictation, after which
// `hypothesis` hands made-up worker events straight to `handleReply`, so their effect can be
// checked on the next line without running the main loop. `ask` instead offers a saved WAV as a
// whole-file pass, whose result arrives later in `passText`. Session and watchdog timers run on
// the manual clock, while the shim's "hold" commands keep the worker in the state a rule is about.
class NativePilotSessionTest : public testing::NativePilotTest {
protected:
    NativePilotSessionTest() : recording(testing::ToneRecording::of("a saved recording")) {}

    // A dictation typed live into an editor's field, on a capture that has no audio yet.
    void openSession() {
        // Launched before the session begins, so that the press finds a focused field and the
        // session gets its live-typing receipt.
        auto editor = launchEditor("com.example.editor", "Editor");
        ASSERT_TRUE(startWorker());
        dictation = capture("marlet_rec_1_1.wav", recording.wav().substr(0, 44));
        ASSERT_TRUE(pilot->beginSession(dictation));
    }
    // `bytes` and `text` are Json so that a test can pass values of the wrong type. The event
    // carries the open session's id, so a session must be open.
    void hypothesis(const std::string& type, Json bytes, Json text, Json extra = Json::object()) {
        Json event{{"type", type}, {"id", pilot->session()->id}, {"bytes", bytes}, {"text", text}};
        event.update(extra);
        pilot->handleReply(event);
    }
    bool ask(bool secondOpinion, const std::string& wav) {
        // A pass that ends without text stores "(none)"; an empty `passText` therefore means that
        // the completion has not run yet.
        return pilot->askBridge(file, wav, std::nullopt, secondOpinion,
                                [this](NativePilotCompletion c) { passText = c.text.value_or("(none)"); });
    }

    // Has to stay above `file`, whose initializer writes this recording to disk.
    testing::ToneRecording recording;
    std::filesystem::path dictation;
    std::filesystem::path file = capture("saved.wav", recording.wav());
    std::optional<std::string> passText;
};

TEST_F(NativePilotSessionTest, HypothesesAreCheckedBeforeLiveTypingGetsThem) {
    openSession();
    const auto receipt = pilot->session()->liveTyping;
    ASSERT_TRUE(receipt);
    const auto stops = [] { return logCount("Native live typing stopped: stream identity changed"); };
    const auto& session = *pilot->session();

    // An empty text with a first-audio time of -1 comes first. The latency lines below show that
    // the -1 is not reported, that 120 is, and that the later 130 does not add a second line.
    hypothesis("partial", 3200, "", {{"first_audio_ms", -1}});
    hypothesis("partial", 6400, "hello", {{"first_audio_ms", 120}});
    EXPECT_EQ(session.lastPartialText, "hello");
    hypothesis("partial", 9600, "hello you", {{"first_audio_ms", 130}});
    EXPECT_EQ(logLinesStarting("Native latency: first hypothesis ms=").size(), 1u);
    // The manual clock has not been advanced since the press, hence 0 ms.
    EXPECT_EQ(logLinesStarting("Native latency: first hypothesis ms=")[0],
              "Native latency: first hypothesis ms=0 target=ready");
    EXPECT_EQ(logLinesStarting("Native latency: first buffered PCM ms="),
              std::vector<std::string>{"Native latency: first buffered PCM ms=120 from worker stream start"});

    struct Case {
        std::string type;
        Json bytes;
        Json text;
        bool stops;
    };
    // Each case is judged against the last accepted partial, "hello you" at byte 9600. A partial
    // has to go beyond that byte, and a boundary has to match that partial.
    const Case refused[] = {
        {"partial", 9600, "hello you there", true},    // no new audio
        {"partial", 4000, "hello", true},              // older audio
        {"partial", 12800.5, "hello you there", true}, // not an integer
        {"partial", "12800", "hello you there", true}, // not a number
        {"partial", 12800, 7, true},                   // no text
        {"phrase_boundary", 12800, "hello", true},     // another text than the last partial
        {"phrase_boundary", 6400, "hello you", true},  // before the last partial
    };
    for (const auto& c : refused) {
        hypothesis(c.type, c.bytes, c.text);
        EXPECT_EQ(stops(), 1) << "the first stop is logged, once: " << c.type << " " << c.bytes << " "
                              << c.text;
        EXPECT_EQ(receipt->stopReason(), "stream identity changed");
        // A refused event leaves the session's text and byte count alone, so the next case is
        // measured against 9600 again.
        EXPECT_EQ(session.lastPartialText, "hello you");
        EXPECT_EQ(session.lastPartialBytes, 9600);
    }

    // The session still takes good hypotheses after its receipt has stopped. 12800.0 passes as a
    // whole number where 12800.5 did not, and the boundary is accepted because it repeats the
    // partial's byte and text.
    hypothesis("partial", 12800.0, "hello you there");
    hypothesis("phrase_boundary", 12800, "hello you there");
    EXPECT_EQ(session.lastBoundaryBytes, 12800);
    EXPECT_EQ(logCount("Native live typing quiet boundary accepted at PCM byte 12800"), 1);
    const auto stopsBefore = stops();
    // The byte alone makes it a repeat: 12800 was already accepted, so the different text does not
    // count as a changed stream.
    hypothesis("phrase_boundary", 12800, "a repeat");
    EXPECT_EQ(stops(), stopsBefore) << "a repeated boundary is ignored silently";

    // From the key's release on, partials are no longer taken: the one at 16000 leaves the count
    // at 12800 and is not logged as a stop.
    pilot->keyReleased(dictation);
    hypothesis("partial", 16000, "hello you there again");
    EXPECT_EQ(session.lastPartialBytes, 12800);
    EXPECT_EQ(stops(), stopsBefore);
    // Session and receipt part ways at the stop: the session went on to "hello you there", while
    // the receipt kept "hello you" and never got the boundary accepted later.
    EXPECT_EQ(receipt->latestText(), "hello you") << "the receipt stops at the first refused hypothesis";
    EXPECT_FALSE(receipt->latestBoundary());
    EXPECT_TRUE(receipt->isStopped());
}

TEST_F(NativePilotSessionTest, ADeferredTargetGetsTheTextSoFarAndAnErrorEndsTheSession) {
    auto editor = launchEditor("com.example.editor", "Editor");
    ASSERT_TRUE(startWorker());
    dictation = capture("marlet_rec_1_1.wav", recording.wav().substr(0, 44));
    ASSERT_TRUE(pilot->beginSession(dictation, {.deferredTarget = true}));
    EXPECT_EQ(logCount("Native live typing pending: preparing target beside recognition"), 1);
    // No receipt exists until the target is attached, so there is nothing to hand over.
    EXPECT_FALSE(pilot->takeLiveHandoff(dictation));
    // With no receipt to type through, the session itself keeps the text and the boundary until
    // the target arrives.
    hypothesis("partial", 3200, "so far");
    hypothesis("phrase_boundary", 3200, "so far");

    pilot->attachDeferredTarget(targetOf(editor), dictation);
    const auto receipt = pilot->session()->liveTyping;
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->latestText(), "so far") << "the text so far, replayed once";
    EXPECT_TRUE(receipt->latestBoundary());
    EXPECT_EQ(logLinesStarting("Native live typing queued ").size(), 1u);
    // The receipt takes over the time at which the hypothesis came, not the time at which the
    // target was attached.
    EXPECT_EQ(receipt->firstHypothesisAt(), pilot->session()->firstHypothesisAt);
    EXPECT_EQ(logCount("Native live typing armed after asynchronous target preparation"), 1);

    int completions = 0;
    // Fills the capture up to the same bytes as the WAV given to `finishSession`; so far it held
    // only the header.
    std::ofstream(dictation, std::ios::app) << recording.pcm;
    // With the real final held back, the error below is what ends the session.
    shim("hold final");
    ASSERT_TRUE(pilot->finishSession(dictation, recording.wav(), std::nullopt, [&](NativePilotCompletion c) {
        ++completions;
        EXPECT_EQ(c.text, std::nullopt);
        EXPECT_EQ(c.liveTyping, receipt);
    }));
    pilot->handleReply(
        Json{{"type", "error"}, {"id", pilot->session()->id}, {"reason", "final-audio-mismatch"}});
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(pilot->session());
    // The receipt outlives its session and can still be collected by the capture's path.
    EXPECT_EQ(pilot->takeLiveHandoff(dictation), receipt);
}

TEST_F(NativePilotSessionTest, AnArmedReceiptLogsTheFieldItTypesIntoOnTheLivePath) {
    const std::string atPress =
        "delivery target: verdict=editable role=AXTextField app=com.example.editor path=live";
    openSession();
    EXPECT_EQ(logLinesStarting("delivery target: "), std::vector<std::string>{atPress});
    // The first session has to end before the second can begin; one still open would make the
    // pilot busy.
    pilot->cancelSession(dictation);

    auto notes = launchEditor("com.example.notes", "Notes", platform::TextField::make({.multiline = true}));
    // Launched after the notes editor and without an identifier. The line logged at the attach
    // then reads "app=?", although its role is that of the multi-line notes field.
    launch(std::nullopt, "Nameless");
    const auto later = capture("marlet_rec_2_2.wav", recording.wav().substr(0, 44));
    ASSERT_TRUE(pilot->beginSession(later, {.deferredTarget = true}));
    EXPECT_EQ(logLinesStarting("delivery target: ").size(), 1u)
        << "a target still being prepared logs nothing";
    pilot->attachDeferredTarget(targetOf(notes), later);
    EXPECT_EQ(logLinesStarting("delivery target: "),
              (std::vector<std::string>{
                  atPress, "delivery target: verdict=editable role=AXTextArea app=? path=live"}));
}

TEST_F(NativePilotSessionTest, ASecondPressWhileAFinalIsAwaitedFindsTheWorkerBusy) {
    shim("hold final");
    openSession();
    std::ofstream(dictation, std::ios::app) << recording.pcm;
    // `language` is empty in this fixture, so the session runs on automatic selection and a finish
    // that asks for "en" does not match it. The refusal leaves the session open, as the next call
    // shows.
    EXPECT_FALSE(pilot->finishSession(dictation, recording.wav(), "en", [](auto) {}))
        << "the session was opened for automatic language";
    ASSERT_TRUE(pilot->finishSession(dictation, recording.wav(), std::nullopt, [](auto) {}));

    const auto second = capture("marlet_rec_2_2.wav", recording.wav().substr(0, 44));
    EXPECT_FALSE(pilot->beginSession(second));
    // The reason names what holds the worker: the final of a live dictation.
    pilot->reportLiveAbsence(second, std::nullopt);
    EXPECT_EQ(logCount("Native pilot unavailable or busy; this recording uses the saved-WAV route"), 1);
    EXPECT_EQ(logCount("Dictation live typing: none reason=worker-busy:live-final"), 1);
    ASSERT_TRUE(waitFor([&] { return requestsOf("finish").size() == 1; }));
    // The refused press sent no start of its own.
    EXPECT_EQ(requestsOf("start").size(), 1u);
}

TEST_F(NativePilotSessionTest, TheWatchdogsCancelSessionsTheRecorderLeftOrNeverFinished) {
    openSession();
    // The watchdog asks which capture is being recorded. While it is this one, a full period
    // passes without a cancel and the watch goes on, so the next period, with no active recording,
    // ends the session.
    activeRecording = dictation;
    clock.advance(NativePilot::sessionWatchdogSeconds);
    EXPECT_TRUE(pilot->session()) << "still recording";
    activeRecording.reset();
    clock.advance(NativePilot::sessionWatchdogSeconds);
    EXPECT_FALSE(pilot->session());

    ASSERT_TRUE(pilot->beginSession(dictation));
    pilot->scheduleUnfinishedCheck(dictation);
    // The check is due five seconds after it is scheduled: at 4.9 the session is still there, and
    // the last 0.1 removes it.
    clock.advance(4.9);
    EXPECT_TRUE(pilot->session());
    clock.advance(0.1);
    EXPECT_FALSE(pilot->session());
    // One cancel for each of the two sessions; the second has to carry the id of the second start.
    ASSERT_TRUE(waitFor([&] { return requestsOf("cancel").size() == 2; }));
    EXPECT_EQ(requestsOf("cancel")[1]["id"], requestsOf("start")[1]["id"]);
}

TEST_F(NativePilotSessionTest, TheFinalWaitAndThePassBudgets) {
    EXPECT_EQ(NativePilot::finalWaitSeconds(true, 600 * second), 5);
    // The wait grows far more slowly than the audio: 60 times the length, from one minute to an
    // hour, takes it from 50 to 185 s.
    EXPECT_EQ(NativePilot::finalWaitSeconds(false, 60 * second), 50);
    EXPECT_EQ(NativePilot::finalWaitSeconds(false, 3600 * second), 185);
    // This value and the 7.5 below both fit five seconds plus a quarter of the audio's length: 5 +
    // 150 = 155 and 5 + 2.5 = 7.5.
    EXPECT_EQ(NativePilot::wholeFilePassSeconds(false, 600 * second), 155);
    EXPECT_EQ(NativePilot::wholeFilePassSeconds(true, 600 * second), 120);
    EXPECT_EQ(NativePilot::wholeFilePassSeconds(false, 10 * second), 7.5);
    EXPECT_EQ(NativePilot::wholeFilePassSeconds(true, 10 * second), 4);
    EXPECT_EQ(NativePilot::stretchWaitSeconds(60 * second), 35);
    // A negative byte count is treated as no audio and leaves 20 s; a minute adds 15 to that,
    // which gives the 35 above.
    EXPECT_EQ(NativePilot::stretchWaitSeconds(-1), 20);
}

TEST_F(NativePilotSessionTest, APassWhileTheWorkerStartsIsSentOnReady) {
    // Keeps the worker in its starting state until the test releases it, so the pass has to be
    // stored rather than sent.
    shim("hold ready");
    ASSERT_TRUE(ask(false, recording.wav()));
    EXPECT_EQ(logCount("Dictation final pass goes to the bridge: " + std::to_string(recording.bytes()) +
                       " bytes, language selection auto, worker starting"),
              1);
    EXPECT_TRUE(pilot->session()->awaitingRestart);
    shim("release ready");
    ASSERT_TRUE(waitFor([&] { return passText.has_value(); }));
    EXPECT_EQ(passText, recording.text);
    const auto requests = this->requests();
    // Exactly one start and one finish: the stored pass went out once. Its start has no
    // `silence_flush` field.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["op"], "start");
    EXPECT_FALSE(requests[0].contains("silence_flush"));
    EXPECT_EQ(requests[1]["op"], "finish");
}

TEST_F(NativePilotSessionTest, PassesAreRefusedWithTheirReasons) {
    // The samples are unchanged and only the header claims 44100 Hz, so the sample rate is what
    // gets it refused.
    const std::string wide =
        tone::ToneWave::header(static_cast<std::uint32_t>(recording.bytes()), 44100) + recording.pcm;
    EXPECT_FALSE(ask(false, wide));
    EXPECT_EQ(logCount("Dictation bridge refused the saved audio: not the 16 kHz mono PCM WAV the worker "
                       "reads (" +
                       std::to_string(wide.size()) + " bytes)"),
              1);
    // A second opinion does not start a worker, whereas an ordinary pass does, as in the test
    // before. The refusal also shows that the rejected audio above launched none.
    EXPECT_FALSE(ask(true, recording.wav()));
    EXPECT_EQ(logCount("Whole-file pass not asked: the worker is not running; " +
                       std::to_string(recording.bytes()) + " bytes take the saved-WAV net"),
              1);

    shim("hold decoded");
    ASSERT_TRUE(startWorker());
    // The held answer keeps this stretch unfinished for the rest of the test. Its digest covers
    // just the 3200 bytes that it names.
    pilot->enqueueStretch(file.string(), 0, 3200, platform::Crypto::sha256Hex(recording.pcm.substr(0, 3200)),
                          nullptr, [](auto) {});
    EXPECT_FALSE(ask(true, recording.wav()));
    EXPECT_EQ(logCount("Whole-file pass not asked: a meeting stretch holds or waits for the worker; " +
                       std::to_string(recording.bytes()) + " bytes take the saved-WAV net"),
              1);
    ASSERT_TRUE(ask(false, recording.wav())) << "an ordinary pass goes ahead of the waiting stretch";
    // The pass just accepted now holds the worker, so a second ordinary one is turned away.
    EXPECT_FALSE(ask(false, recording.wav()));
    EXPECT_EQ(logCount("Dictation bridge unavailable (worker busy); " + std::to_string(recording.bytes()) +
                       " bytes take the saved-WAV net"),
              1);
    // The pass completes although the stretch's answer is still held back.
    ASSERT_TRUE(waitFor([&] { return passText.has_value(); }));
    EXPECT_EQ(passText, recording.text);
}

} // namespace
} // namespace marlet
