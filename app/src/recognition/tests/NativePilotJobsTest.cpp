// Stretch decodes and drafts behind worker-shim: the serial queue behind dictation, the answer's
// checks, the time-out, a quit and an undraft.

#include "recognition/tests/NativePilotTest.hpp"

namespace marlet {
namespace {

using platform::Json;
using Outcome = NativePilotStretchOutcome;

// Each test queues decode jobs for one saved recording and gathers their outcomes in the order the
// completions run. The worker behind worker-shim answers in real time, so a test runs the main
// loop in `waitFor` until enough outcomes are in; time-outs run on the manual clock and come only
// when a test advances it. Shim commands such as "hold decoded" are given before the job is
// queued, so that they are in force when its answer comes. `reasons` flattens the outcomes to
// strings, which lets one comparison check their number, order and cause together.
class NativePilotJobsTest : public testing::NativePilotTest {
protected:
    NativePilotJobsTest()
        : recording(testing::ToneRecording::of("a meeting stretch")),
          file(capture("meeting.wav", recording.wav())) {}

    // A stretch over the whole recording; `sentAfter` gets how many jobs had completed at its send.
    void queueStretch(std::vector<int>* sentAfter = nullptr) {
        pilot->enqueueStretch(
            file.string(), 0, recording.bytes(), recording.sha256(),
            [this, sentAfter] {
                if (sentAfter) {
                    sentAfter->push_back(static_cast<int>(outcomes.size()));
                }
            },
            [this](Outcome outcome) { outcomes.push_back(std::move(outcome)); });
    }
    static std::string reason(const Outcome& outcome) {
        auto* failed = std::get_if<Outcome::Failed>(&outcome.value);
        // A success appears in the list as "decoded", so comparing reasons also catches a job that
        // should have failed and did not.
        return failed ? failed->reason : "decoded";
    }
    std::vector<std::string> reasons() const {
        std::vector<std::string> all;
        std::ranges::transform(outcomes, std::back_inserter(all), reason);
        return all;
    }
    // A dictation session on a capture that has no audio yet.
    std::filesystem::path openSession() {
        // The first 44 bytes are the WAV header alone, without a sample behind it.
        const auto capture = this->capture("marlet_rec_1_1.wav", recording.wav().substr(0, 44));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void and this one
        // returns the path.
        EXPECT_TRUE(pilot->beginSession(capture));
        return capture;
    }

    // Declared before `file`, whose initializer calls `wav()` on it; members are built in
    // declaration order.
    testing::ToneRecording recording;
    std::filesystem::path file;
    std::vector<Outcome> outcomes;
};

TEST_F(NativePilotJobsTest, JobsQueuedDuringADictationGoOneAtATimeAfterIt) {
    ASSERT_TRUE(startWorker());
    const auto capture = openSession();
    std::vector<int> sentAfter;
    for (int i = 0; i < 3; ++i) {
        queueStretch(&sentAfter);
    }
    EXPECT_TRUE(sentAfter.empty()) << "dictation goes first";
    // Ending the session frees the worker, and the waiting jobs start to go out.
    pilot->cancelSession(capture);
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
    // The first job left with no outcome in, the second after one and the third after two. Jobs
    // sent together would have recorded 0, 0, 0.
    EXPECT_EQ(sentAfter, (std::vector<int>{0, 1, 2}));
    for (const auto& outcome : outcomes) {
        auto* decoded = std::get_if<Outcome::Decoded>(&outcome.value);
        ASSERT_TRUE(decoded) << reason(outcome);
        EXPECT_EQ(decoded->text, recording.text);
        EXPECT_FALSE(decoded->words.empty());
    }
    const auto requests = this->requests();
    // The session's start and cancel plus three decodes make five. Finding the cancel in second
    // place shows that no decode was sent while the dictation was open.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[1]["op"], "cancel");
    std::set<std::string> ids;
    for (const auto& decode : requestsOf("decode")) {
        ids.insert(decode["id"].get<std::string>());
    }
    // The set drops duplicates, so three entries mean three different ids.
    EXPECT_EQ(ids.size(), 3u) << "every job has its own id";
}

TEST_F(NativePilotJobsTest, AnAnswerWithAMalformedWordOrAnotherDigestFails) {
    // Each round has the shim alter one field of the answer: a word that starts at 0.5, which is
    // not a whole offset, or a digest other than the one the job was queued with.
    for (const std::string& change :
         {std::string("set decoded words [{\"text\": \"a\", \"start\": 0.5, \"end\": 3}]"),
          "set decoded sha256 \"" + std::string(64, '0') + "\""}) {
        SCOPED_TRACE(change);
        shim(change);
        outcomes.clear();
        queueStretch();
        ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }));
        EXPECT_EQ(reasons(), std::vector<std::string>{"stretch-reply-malformed"});
        // The next round needs a new shim without this round's command; with the malformed words
        // still in force, the digest check could pass for the wrong reason.
        pilot->shutDownWorker(false);
        std::filesystem::remove(shimFolder / "control");
    }
}

TEST_F(NativePilotJobsTest, AJobWithoutAnAnswerTimesOutAndReplacesTheWorker) {
    shim("hold decoded");
    queueStretch();
    // The id is read from the relayed request, so the request has to be there before the next
    // check can name it.
    ASSERT_TRUE(waitFor([&] { return requestsOf("decode").size() == 1; }));
    EXPECT_THAT(awaited(true), ::testing::ElementsAre("the recognition worker's decode of stretch " +
                                                      requestsOf("decode")[0]["id"].get<std::string>()))
        << "a test's clock waits for the answer";
    // The clock stops 0.1 s short of the limit and then covers the rest, which pins the time-out
    // from both sides: neither early nor late.
    const double wait = NativePilot::stretchWaitSeconds(recording.bytes());
    clock.advance(wait - 0.1);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(0.1);
    EXPECT_EQ(reasons(), std::vector<std::string>{"stretch-timeout"});
    EXPECT_EQ(logCount("Native pilot stretch timed out; replacing the worker"), 1);
    EXPECT_FALSE(pilot->hasWorker());
    // The entry goes away with the job; left behind, it would keep holding a test's clock for an
    // answer nobody waits for.
    EXPECT_THAT(awaited(true), ::testing::IsEmpty());
}

// With no worker to be had, queued jobs fail at once instead of waiting for one that never starts.
TEST_F(NativePilotJobsTest, JobsFailAtOnceWhenNoWorkerCanBeStarted) {
    const auto helper = bundle.path() / "Contents/Helpers/MarletNativeASRWorker";
    std::filesystem::remove(helper);
    queueStretch();
    // Nothing runs the main loop in between, so the failure is delivered before `enqueueStretch`
    // returns.
    EXPECT_EQ(reasons(), std::vector<std::string>{"worker-unavailable"});

    // The worker dies under two jobs and cannot be started again for their repeat.
    outcomes.clear();
    install(Helper::shim);
    shim("hold decoded");
    queueStretch();
    queueStretch();
    // One decode is out and the second job still waits in the queue, so the crash meets a job in
    // each state.
    ASSERT_TRUE(waitFor([&] { return requestsOf("decode").size() == 1; }));
    // Removed before the kill: if the helper were still there when the client noticed the death, a
    // new worker could start and take the repeat. The running process is not affected by losing
    // its file.
    std::filesystem::remove(helper);
    killWorker();
    ASSERT_TRUE(waitFor([&] { return !pilot->hasWorker(); }));
    EXPECT_EQ(reasons(), (std::vector<std::string>{"worker-unavailable", "worker-unavailable"}));
    // Only the first shim is in the launch log, so neither job's repeat reached a new process.
    EXPECT_EQ(launches().size(), 1u);
}

TEST_F(NativePilotJobsTest, AQuitFailsEveryJobEndsEveryDraftAndLeavesTheSessionUncalled) {
    // Holding the final keeps the session open, so the quit meets a session, two queued jobs and a
    // draft at the same time.
    shim("hold final");
    ASSERT_TRUE(startWorker());
    const auto capture = this->capture("marlet_rec_1_1.wav", recording.wav());
    ASSERT_TRUE(pilot->beginSession(capture));
    int completions = 0;
    ASSERT_TRUE(pilot->finishSession(capture, recording.wav(), std::nullopt, [&](auto) { ++completions; }));
    queueStretch();
    queueStretch();
    std::vector<std::string> draftEnds;
    ASSERT_TRUE(pilot->sendDraft(
        file.string(), 0, [](const std::string&) {},
        [&](const std::string& reason) { draftEnds.push_back(reason); }));

    pilot->shutDownWorker(false);
    // Checked without running the main loop: the jobs and the draft are told during
    // `shutDownWorker` itself.
    EXPECT_EQ(reasons(), (std::vector<std::string>{"worker-stopped", "worker-stopped"}));
    EXPECT_EQ(draftEnds, std::vector<std::string>{"worker-stopped"});
    // Gives a timer left over from the session the chance to fire; the completion still must not
    // run.
    clock.advance(10);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(pilot->session());
}

TEST_F(NativePilotJobsTest, AnUndraftedDraftsClosingEndIsNotDelivered) {
    ASSERT_TRUE(startWorker());
    // Long enough for interim text before its end.
    const auto draft = capture(
        "draft.wav", testing::ToneRecording::of("a draft of one two three four five six seven").wav());
    std::vector<std::string> texts;
    int ends = 0;
    const auto id = pilot->sendDraft(
        draft.string(), 0, [&](const std::string& text) { texts.push_back(text); }, [&](auto) { ++ends; });
    ASSERT_TRUE(id);
    // Interim text proves that the draft is under way, so the undraft stops a live draft and not
    // one still waiting.
    ASSERT_TRUE(waitFor([&] { return !texts.empty(); }));
    pilot->sendUndraft(*id);
    // The job's answer follows the draft's end on the pipe.
    queueStretch();
    // This outcome is the marker that the earlier draft end has already been handled. Without it,
    // zero ends could just mean that the check came too soon.
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }));
    EXPECT_EQ(ends, 0);
    // The shim's record shows that the worker did send the closing end, so it was the client that
    // kept it from the callback.
    EXPECT_EQ(std::ranges::count_if(events(),
                                    [&](const Json& event) {
                                        return event["type"] == "draft_end" && event["id"] == *id &&
                                               event["reason"] == "closed";
                                    }),
              1);
}

// Calls the check directly, without a worker, so every refusal can be tried on a made-up answer.
TEST(NativePilotStretchOutcomeTest, AnAnswerIsDecodedOnlyWithItsJobsAudioAndWellFormedWords) {
    const std::string digest(64, 'a');
    const auto answer = [&](Json change) {
        Json event{{"type", "decoded"},
                   {"id", "J"},
                   {"text", "one two"},
                   {"bytes", 64000},
                   {"sha256", digest},
                   {"native_ms", 1.5},
                   {"words", Json::array({Json{{"text", "one"}, {"start", 0}, {"end", 8000.0}},
                                          Json{{"text", "<unk>"}, {"start", 8000}, {"end", 9000}}})}};
        // `update` overwrites only the named fields, so each case below differs from a good answer
        // just where it says.
        event.update(change);
        return Outcome::of(event, 64000, digest);
    };
    const auto malformed = Outcome::failed("stretch-reply-malformed");
    // The end given as 8000.0 is accepted as the whole number 8000, and the "<unk>" word is left
    // out of the list while the text stays as it was.
    EXPECT_EQ(answer(Json::object()),
              (Outcome{Outcome::Decoded{"one two", {NativeASRStretchWord{"one", 0, 8000}}}}));
    // Two bytes short of the 64000 the job covers is already another stretch of audio.
    EXPECT_EQ(answer({{"bytes", 63998}}), malformed);
    EXPECT_EQ(answer({{"sha256", std::string(64, 'b')}}), malformed);
    EXPECT_EQ(answer({{"text", 5}}), malformed);
    EXPECT_EQ(answer({{"words", Json::array({Json{{"text", "a"}, {"start", 0.5}, {"end", 3}}})}}), malformed);
    EXPECT_EQ(answer({{"words", Json::array({Json{{"text", "a"}, {"end", 3}}})}}), malformed);
    // An error keeps the worker's own reason instead of becoming a malformed reply.
    EXPECT_EQ(answer({{"type", "error"}, {"reason", "stretch-audio-mismatch"}}),
              Outcome::failed("stretch-audio-mismatch"));
    EXPECT_EQ(answer({{"type", "partial"}}), malformed);
}

} // namespace
} // namespace marlet
