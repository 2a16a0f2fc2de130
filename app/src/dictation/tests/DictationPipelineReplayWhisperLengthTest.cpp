// The length guard's real Silero measure on the Whisper finals of two half-minute recordings. Its
// hand-off off the main thread runs under ThreadSanitizer with the 21 s recording of the replay
// rows; this judgement, a minute of audio for the network, runs in the release suite only.
#include "dictation/tests/DictationPipelineReplayWhisperTest.hpp"

namespace marlet::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;
using Visual = DictationVisualCompletion;

TEST_F(DictationPipelineReplayWhisperTest, AOneWordFinalIsHeldWhenItsSpeechWouldSayMore) {
    whisper.reply("POST", "/inference",
                  LoopbackServer::Reply(200, scriptedAnswer("Absolute"), "application/json"));
    // Tone speech is as long as its characters: 44 and 56 frames of 80 ms.
    for (const std::size_t frames : {44U, 56U}) {
        dictate(request(capture(ReplayAudio::speech(std::string(frames, 'a'), 0.5, 30.0 - 44.0 / 32000))));
        EXPECT_THAT(finishes, ElementsAre(frames == 44 ? Visual::succeeded : Visual::idle)) << frames;
    }
    const auto lines = logLinesStarting("final length guard: ");
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_THAT(lines[0],
                AllOf(StartsWith("final length guard: 8 chars on 30.0 s of audio, speech 3.5 s (Silero "),
                      EndsWith("-> delivered: the rest is silence")));
    EXPECT_THAT(lines[1],
                AllOf(StartsWith("final length guard: 8 chars on 30.0 s of audio, speech 4.5 s (Silero "),
                      EndsWith("-> held: short for its speech")));
    EXPECT_THAT(health, ElementsAre("dict", "susp"));
    EXPECT_THAT(editor.field->value(), "Absolute");
}

} // namespace
} // namespace marlet::testing
