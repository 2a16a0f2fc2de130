// Live chunks heard by the whisper-server stand-in that the app starts on the tone model: the server
// runs in real time and is awaited with a bound that only stops a broken run.

#include "meetings/MeetingPreflight.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/transcription/MeetingWhisperChunks.hpp"
#include "platform/foundation/Crypto.hpp"
#include "recognition/ServerManager.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>

#ifdef WHISPER_SERVER_PATH
namespace marlet {
namespace {

namespace fs = std::filesystem;

// Gives each test an installed app with the server binary and the tiny model linked in, and that
// model selected, so that the app can start the server by itself. Tests read the selection back
// through ModelChoice::selected(), which has to be set before they call start.
class MeetingWhisperSidecarTest : public testing::InstalledAppTest {
protected:
    MeetingWhisperSidecarTest() {
        fs::create_directories(bundle.path() / "Contents/MacOS");
        fs::create_symlink(WHISPER_SERVER_PATH, bundle.path() / "Contents/MacOS/whisper-server");
        fs::create_directories(home() / ".whisper-models");
        fs::create_symlink(std::string(MARLET_TONE_MODELS_DIR) + "/whisper-models/ggml-tiny.bin",
                           home() / ".whisper-models/ggml-tiny.bin");
        ModelChoice::storeSelectedID("tiny");
    }
    ~MeetingWhisperSidecarTest() override {
        // The server is a separate process and would otherwise go on after the test. This body
        // runs before the base fixture is destroyed, so the clock and the home folder still exist
        // while the stop is carried out.
        ServerManager::shared().stopAtQuit();
        clock.advance(60);
    }

    // The clock turns, the server's answers let come (`advanceClockUntil`).
    bool until(const std::function<bool()>& done) {
        return testing::advanceClockUntil(clock, done, {0.01, 600});
    }
};

TEST_F(MeetingWhisperSidecarTest, AChunkFindingTheSidecarStoppedRaisesItAndGoesOnceMore) {
    auto& manager = ServerManager::shared();
    ASSERT_TRUE(MeetingWhisperChunks::available());
    manager.start(ModelChoice::selected().value());
    // Waiting for the warmup makes sure the server was really up, so the stop below ends a working
    // sidecar rather than one still starting.
    ASSERT_TRUE(
        until([&] { return !logLinesStarting("whisper-server: background warmup completed").empty(); }));
    manager.stopSidecar();
    ASSERT_FALSE(manager.isSidecarProcessRunning());

    const std::string pcm = tone::ToneWave::pcm16(tone::ToneSpeech::encode("hello there everyone").value());
    const fs::path channel = home() / "system.wav";
    // The sound follows the header, so the chunk below starts at offset 0 and covers all of `pcm`,
    // matching the digest taken from the same bytes.
    std::ofstream(channel, std::ios::binary) << tone::ToneWave::header(0) << pcm;
    int started = 0;
    std::optional<NativePilotStretchOutcome> result;
    // No sender is passed, so the chunk takes the real path: the request fails, the sidecar is
    // raised, and the chunk is sent again.
    MeetingWhisperChunks::decoder("en", false)(
        channel.string(), 0, static_cast<std::int64_t>(pcm.size()), platform::Crypto::sha256Hex(pcm),
        [&] { ++started; }, [&](NativePilotStretchOutcome outcome) { result = std::move(outcome); });
    ASSERT_TRUE(until([&] { return result.has_value(); }));

    const auto* decoded = std::get_if<NativePilotStretchOutcome::Decoded>(&result->value);
    // The message is built only when the assertion fails, so std::get<Failed> is not reached for a
    // decoded result, where it would throw.
    ASSERT_TRUE(decoded) << std::get<NativePilotStretchOutcome::Failed>(result->value).reason;
    EXPECT_EQ(decoded->text, "hello there everyone");
    ASSERT_EQ(decoded->words.size(), 3u);
    EXPECT_EQ(decoded->words.front().text, "hello");
    EXPECT_LT(decoded->words.front().start, decoded->words.back().start);
    // Word times are in samples of two bytes each, so half the byte count is the end of the sound.
    EXPECT_LE(decoded->words.back().end, static_cast<std::int64_t>(pcm.size() / 2));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(logCount("meeting whisper: the sidecar did not answer on a chunk - raising it and resending"),
              1);
    EXPECT_TRUE(manager.isSidecarProcessRunning());
    // One start by the test and one by the raise.
    EXPECT_EQ(logLinesStarting("whisper-server start:").size(), 2u);
}

// The readiness report asks the running sidecar itself and waits for its answer.
TEST_F(MeetingWhisperSidecarTest, ThePreflightCountsTheSidecarAsAnsweringOnlyWhileItRuns) {
    auto& manager = ServerManager::shared();
    manager.start(ModelChoice::selected().value());
    ASSERT_TRUE(
        until([&] { return !logLinesStarting("whisper-server: background warmup completed").empty(); }));
    // Runs the checks afresh on each call, so the same lambda reports the state before and after
    // the stop. It gives nullopt when no check has this name, which the first assertion rules out
    // before the fields are read.
    const auto recognition = [] {
        for (const auto& check : MeetingPreflight::checks()) {
            if (check.name == "recognition (whisper)") {
                return std::optional(check);
            }
        }
        return std::optional<MeetingPreflight::Check>();
    };
    ASSERT_TRUE(recognition());
    EXPECT_TRUE(recognition()->ok);
    EXPECT_EQ(recognition()->detail, "answering");
    // The test stops the sidecar itself, so the next report has to change from "answering" to the
    // silent text without any restart in between.
    manager.stopSidecar();
    EXPECT_FALSE(recognition()->ok);
    EXPECT_EQ(recognition()->detail, "silent - the recording will be kept, the transcript will come later");
}

// A recording whose live words come through the sidecar: its start raises the server, and each
// side's stretch is heard by it.
TEST_F(MeetingWhisperSidecarTest, ALiveRecordingWithoutTheBridgeRaisesTheSidecarAndHearsBothSides) {
    // Nothing may be running yet, or the single start counted at the end would not prove that the
    // recording raised the server.
    ASSERT_FALSE(ServerManager::shared().isSidecarProcessRunning());
    // Writes a channel as `lead` seconds of silence, the spoken words, then 3 s of silence. A lead
    // of 2 s is 32000 zero samples.
    const auto channel = [&](const std::string& name, double lead, std::string_view said) {
        std::vector<float> samples(static_cast<std::size_t>(lead * 16000), 0.0f);
        const auto speech = tone::ToneSpeech::encode(said).value();
        samples.insert(samples.end(), speech.begin(), speech.end());
        samples.resize(samples.size() + 3 * 16000, 0.0f);
        const fs::path path = home() / "meeting" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << tone::ToneWave::header(0) << tone::ToneWave::pcm16(samples);
        return path;
    };
    const auto mic = channel("mic.wav", 0, "good morning all");
    const auto system = channel("system.wav", 2, "morning to you");
    auto live = MeetingLive::make(false, mic, system, "en");
    ASSERT_TRUE(live);
    live->start();
    // Waits until there are two records and each has something done, so both sides have been heard
    // live before the audio is declared finished.
    ASSERT_TRUE(until([&] {
        const auto records = live->records();
        return records.size() == 2 && std::ranges::all_of(records, [](const auto& r) { return r.done > 0; });
    }));
    live->finishAudio();
    live->retarget(mic, system);
    std::optional<MeetingLive::Outcome> outcome;
    // wait(0) is polled rather than called once with a long limit, because the clock has to turn
    // between the calls for the outcome to arrive.
    ASSERT_TRUE(until([&] { return (outcome = live->wait(0)).has_value(); }));

    const auto texts = [](const MeetingStitch& stitch) {
        std::vector<std::string> words;
        for (const auto& word : stitch.words) {
            words.push_back(word.text);
        }
        return words;
    };
    EXPECT_THAT(texts(outcome->mic), ::testing::ElementsAre("good", "morning", "all"));
    EXPECT_THAT(texts(outcome->system), ::testing::ElementsAre("morning", "to", "you"));
    // The system side speaks only after its 2 s of silence, so its words must carry times from the
    // start of the channel, not from the start of a stretch.
    EXPECT_GT(outcome->system.words.front().start, 2.0);
    // Both sides share one server: a second start line would mean that it was raised again.
    EXPECT_EQ(logLinesStarting("whisper-server start:").size(), 1u);
}

} // namespace
} // namespace marlet
#endif
