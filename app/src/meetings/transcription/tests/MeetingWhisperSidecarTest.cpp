// A live chunk sent to the whisper-server stand-in that the app started, after the sidecar stopped:
// the server runs in real time and is awaited with a bound that only stops a broken run.

#include "meetings/transcription/MeetingWhisperChunks.hpp"
#include "platform/foundation/Crypto.hpp"
#include "recognition/ServerManager.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <fstream>
#include <gmock/gmock.h>

#ifdef WHISPER_SERVER_PATH
namespace marlet {
namespace {

namespace fs = std::filesystem;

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
        ServerManager::shared().stopAtQuit();
        clock.advance(60);
    }

    // The clock turns while the server and its sockets catch up.
    bool until(const std::function<bool()>& done) {
        return testing::runMainUntil([&] {
            clock.advance(0.01);
            return done();
        });
    }
};

TEST_F(MeetingWhisperSidecarTest, AChunkFindingTheSidecarStoppedRaisesItAndGoesOnceMore) {
    auto& manager = ServerManager::shared();
    ASSERT_TRUE(MeetingWhisperChunks::available());
    manager.start(ModelChoice::selected().value());
    ASSERT_TRUE(
        until([&] { return !logLinesStarting("whisper-server: background warmup completed").empty(); }));
    manager.stopSidecar();
    ASSERT_FALSE(manager.isSidecarProcessRunning());

    const std::string pcm = tone::ToneWave::pcm16(tone::ToneSpeech::encode("hello there everyone").value());
    const fs::path channel = home() / "system.wav";
    std::ofstream(channel, std::ios::binary) << tone::ToneWave::header(0) << pcm;
    int started = 0;
    std::optional<NativePilotStretchOutcome> result;
    MeetingWhisperChunks::decoder("en", false)(
        channel.string(), 0, static_cast<std::int64_t>(pcm.size()), platform::Crypto::sha256Hex(pcm),
        [&] { ++started; }, [&](NativePilotStretchOutcome outcome) { result = std::move(outcome); });
    ASSERT_TRUE(until([&] { return result.has_value(); }));

    const auto* decoded = std::get_if<NativePilotStretchOutcome::Decoded>(&result->value);
    ASSERT_TRUE(decoded) << std::get<NativePilotStretchOutcome::Failed>(result->value).reason;
    EXPECT_EQ(decoded->text, "hello there everyone");
    ASSERT_EQ(decoded->words.size(), 3u);
    EXPECT_EQ(decoded->words.front().text, "hello");
    EXPECT_LT(decoded->words.front().start, decoded->words.back().start);
    EXPECT_LE(decoded->words.back().end, static_cast<std::int64_t>(pcm.size() / 2));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(logCount("meeting whisper: the sidecar did not answer on a chunk - raising it and resending"),
              1);
    EXPECT_TRUE(manager.isSidecarProcessRunning());
    EXPECT_EQ(logLinesStarting("whisper-server start:").size(), 2u);
}

} // namespace
} // namespace marlet
#endif
