// Whisper answers replayed through the pipeline: the time a request waited behind another one, and a
// command dictation that holds no words.
#include "dictation/tests/DictationPipelineReplayWhisperTest.hpp"

#include "dictation/RecognitionTransport.hpp"

namespace marlet::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;
using Visual = DictationVisualCompletion;

// The clock is manual, so both waits are chosen. The dictation is queued behind the warm-up for
// 0.12 s, then its own request is served for 0.78 s. The log has to give 120 ms and 780 ms apart,
// and their sum of 900 ms as the processing time.
TEST_F(DictationPipelineReplayWhisperTest, TheTimeARequestWaitedBehindAnotherIsNotedApartFromItsService) {
    auto warmUp = whisper.stream("POST", "/warm-up", 200, "application/json");
    auto answer = whisper.stream("POST", "/inference", 200, "application/json");
    std::atomic<bool> warmedUp = false;
    platform::Http::Request other;
    other.method = "POST";
    other.url = whisper.url("/warm-up");
    RecognitionTransport::send(other, RecognitionTransport::Priority::background, {}, {},
                               [&](RecognitionTransport::Result) { warmedUp = true; });
    // The warm-up has to be on the wire before the dictation starts; otherwise the dictation's
    // request could go first and there would be no queue time to measure.
    ASSERT_TRUE(whisper.waitForRequests(1));

    // The dictation is started by hand here, because the clock must stop at chosen moments between
    // its start and its end.
    finishes.clear();
    DictationPipeline::useServices(services);
    DictationPipeline::begin(request(capture(ReplayAudio::speech("queued words"))));
    clock.runUntilIdle(); // built and waiting behind the warm-up
    clock.advance(0.12);
    warmUp->finish();
    ASSERT_TRUE(runMainUntil([&] { return warmedUp.load(); }));
    // The second request has to reach the server before the clock moves on, or part of the 780 ms
    // would be counted as queue time.
    ASSERT_TRUE(whisper.waitForRequests(2));
    clock.advance(0.78);
    answer->send(scriptedAnswer("queued words"));
    answer->finish();
    ASSERT_TRUE(
        runMainUntil([] { return !logLinesStarting("Dictation pipeline: phase=recognition").empty(); }));
    runToTheEnd();

    EXPECT_THAT(finishes, ElementsAre(Visual::succeeded));
    EXPECT_THAT(logLines(), Contains(StartsWith("processing: 900 ms for ")));
    EXPECT_THAT(logLinesStarting("wait "), ElementsAre(HasSubstr("ASR queue 120 ms; HTTP service 780 ms")));
}

// The answer's text is trimmed before anything routes it, so white space alone is no screen command:
// the dictation ends as an empty answer.
TEST_F(DictationPipelineReplayWhisperTest, ACommandOfWhiteSpaceAloneIsNoScreenCommand) {
    // The four texts are a space, a tab, a no-break space (two bytes in UTF-8) and a line feed.
    // They go through the JSON writer of `scriptedAnswer`, which escapes the tab and the line
    // feed.
    for (const std::string& text :
         {std::string(" "), std::string("\t"), std::string("\u00a0"), std::string("\n")}) {
        whisper.reply("POST", "/inference",
                      LoopbackServer::Reply(200, scriptedAnswer(text), "application/json"));
        auto made = request(capture(ReplayAudio::speech("words")));
        made.isCommand = true;
        // The log grows over the rounds, so the number of phase lines so far is taken first and
        // `phases(before)` can leave the earlier rounds out. A "command" phase in the list would
        // mean that the white space was routed as a screen command.
        const auto before = logLinesStarting("Dictation pipeline: phase=").size();
        dictate(std::move(made));
        EXPECT_THAT(phases(before), ElementsAre("begin", "recognition", "completion"));
        EXPECT_THAT(finishes, ElementsAre(Visual::idle));
    }
    EXPECT_THAT(logLinesStarting("Screen command ("), IsEmpty());
    EXPECT_THAT(logLinesStarting("empty/error (short): no text"), SizeIs(4));
}

TEST_F(DictationPipelineReplayWhisperTest,
       OnlyAnUnpinnedWhisperAnswerWithoutLiveTypingGoesToTheCodeSwitchRecovery) {
    int handOffs = 0;
    // The init-capture copies the present service before the assignment replaces it. The wrapper
    // counts the call and passes everything on to that copy, so the real recovery still runs and
    // completes the dictation.
    services.codeSwitchRecovery = [&handOffs, live = services.codeSwitchRecovery](
                                      std::string first, std::string_view recording, std::string address,
                                      std::function<bool()> stillCurrent, Services::CropSend send,
                                      std::function<void(std::string)> completion) {
        ++handOffs;
        live(std::move(first), recording, std::move(address), std::move(stillCurrent), std::move(send),
             std::move(completion));
    };
    struct Row {
        std::string what;
        std::optional<ASREngine> engine;
        std::optional<std::string> pinned;
        bool serverAnswers;
        int handOffs;
    };
    // The first row is the one that meets all the conditions; the others change the language, the
    // model or the server's answer. With no model the server's answer is still delivered, yet
    // nothing is handed to the recovery.
    const Row rows[] = {
        {"Whisper, automatic language", ASREngine::whisper, std::nullopt, true, 1},
        {"Whisper, pinned language", ASREngine::whisper, "en", true, 0},
        {"no model", std::nullopt, std::nullopt, true, 0},
        {"no answer", ASREngine::whisper, std::nullopt, false, 0},
    };
    for (const auto& row : rows) {
        handOffs = 0;
        model = row.engine ? modelOf(*row.engine) : std::nullopt;
        // The fixture pins "en" in its constructor, so the rows with an automatic language depend
        // on this assignment to clear it.
        language = row.pinned;
        inferenceURL = row.serverAnswers ? whisper.url("/inference") : "http://127.0.0.1:1/inference";
        dictate(request(capture(ReplayAudio::speech("hello world"))));
        EXPECT_EQ(handOffs, row.handOffs) << row.what;
        EXPECT_THAT(finishes, ElementsAre(row.serverAnswers ? Visual::succeeded : Visual::idle)) << row.what;
    }
    EXPECT_THAT(editor.field->value(), HasSubstr("hello world"));
}

} // namespace
} // namespace marlet::testing
