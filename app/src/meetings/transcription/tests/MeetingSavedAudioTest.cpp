/*
 * Checks how a saved channel of 16 kHz, 16-bit sound is cut into windows and turned into words,
 * either by the worker on the bridge or by the whisper server. The fixture writes a synthetic
 * file, decodes it on a separate thread while the test thread turns the clock, then compares the
 * returned channel, the log and what the other end was asked. Bridge tests script the worker as a
 * callback; whisper tests point MARLET_SERVER at a loopback server. One failed window ends a
 * bridge channel, while a whisper channel keeps a hole and goes on.
 */
#include "meetings/transcription/MeetingSavedAudio.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Outcome = NativePilotStretchOutcome;
using Destination = MeetingEngineRoute::Destination;

// A saved channel: a header, then runs of a 440 Hz tone or of silence.
void writeSavedChannel(const fs::path& path, const std::vector<std::pair<double, bool>>& runs) {
    std::string pcm;
    for (const auto& [seconds, loud] : runs) {
        // At 16000 samples a second a run of 10 s is 160000 samples. The index restarts with each
        // run, so each tone begins at phase zero.
        const auto count = static_cast<std::int64_t>(std::llround(seconds * 16000));
        for (std::int64_t i = 0; i < count; ++i) {
            const auto v =
                static_cast<std::int16_t>(loud ? std::lround(0.3 * 32767 * std::sin(i * 0.1728)) : 0);
            // The low byte goes first, as WAV samples are little-endian: the tone's peak 9830 is
            // 0x2666 and is written as 0x66, 0x26.
            pcm += static_cast<char>(v & 0xFF);
            pcm += static_cast<char>((v >> 8) & 0xFF);
        }
    }
    std::ofstream(path, std::ios::binary) << std::string(44, '\0') << pcm;
}

class MeetingSavedAudioTest : public testing::AppTest {
protected:
    fs::path file = home() / "mic.wav";

    struct Asked {
        std::int64_t offset, bytes;
        bool digestMatches;
    };
    // One entry per call, in call order; the worker also uses its size to pick the scripted
    // answer. Calls come while offMain runs, so tests read it after offMain returns.
    std::vector<Asked> asked;

    // The worker answers window `i` (from 0) with `answers[i]`, or never when there is none.
    MeetingLive::Decode worker(std::vector<std::optional<Outcome>> answers) {
        return [this, answers](const std::string& path, std::int64_t offset, std::int64_t bytes,
                               const std::string& sha256, std::function<void()>, MeetingLive::Done done) {
            std::ifstream in(path, std::ios::binary);
            // The offset counts bytes of sound, not of the file, so the 44-byte header is added.
            // Hashing what is read here shows whether the digest, offset and length all describe
            // the same stretch.
            in.seekg(44 + offset);
            std::string pcm(static_cast<std::size_t>(bytes), '\0');
            in.read(pcm.data(), bytes);
            asked.push_back({offset, bytes, platform::Crypto::sha256Hex(pcm) == sha256});
            // The call was just recorded, so it is window asked.size() - 1. Without an answer
            // `done` is never called, which is how a stuck worker is played.
            if (asked.size() <= answers.size() && answers[asked.size() - 1]) {
                done(*answers[asked.size() - 1]);
            }
        };
    }

    // Runs `work` off the main thread as transcription does, turning the main loop and the clock.
    template <class Work> auto offMain(Work work) {
        std::optional<decltype(work())> result;
        std::atomic<bool> done = false;
        platform::Thread thread("com.marlet.test.transcription", [&] {
            result = work();
            done = true;
        });
        const bool finished = testing::advanceClockUntil(clock, [&] { return done.load(); }, {0.5, 3600});
        // The thread refers to `result`, `done` and `work`, so it must be joined before the result
        // is read and before these locals go away.
        thread.join();
        EXPECT_TRUE(finished);
        return *result;
    }
};

TEST_F(MeetingSavedAudioTest, AChannelWithoutQuietPartsGoesToTheWorkerInOverlappingWindows) {
    writeSavedChannel(file, {{130, true}});
    // An empty Decoded is a success without words, not a failure, so the channel moves on to the
    // next window.
    const Outcome none{Outcome::Decoded{}};
    const Outcome word{Outcome::Decoded{"слово", {{"слово", 16000, 24000}}}};
    const auto channel = offMain([&] {
        return MeetingTranscriber::decodeSavedAudio(file, "microphone", Destination::bridge, "ru",
                                                    worker({none, none, word}));
    });
    ASSERT_EQ(asked.size(), 3u);
    // Windows are 60 s long and start 53 s apart, so neighbours share 7 s. At 32000 bytes a
    // second, 130 s gives 0-60, 53-113 and a short last one, 106-130.
    EXPECT_EQ((std::vector<std::int64_t>{asked[0].offset, asked[1].offset, asked[2].offset}),
              (std::vector<std::int64_t>{0, 53 * 32000, 106 * 32000}));
    EXPECT_EQ((std::vector<std::int64_t>{asked[0].bytes, asked[1].bytes, asked[2].bytes}),
              (std::vector<std::int64_t>{60 * 32000, 60 * 32000, 24 * 32000}));
    EXPECT_TRUE(asked[2].digestMatches);
    EXPECT_FALSE(channel.recognitionFailed);
    // Word times come back in samples from the window's start: 16000 is 1.0 s, and the third
    // window starts at 106 s, hence 107.0.
    EXPECT_EQ(channel.words, (std::vector<MeetingWord>{{"слово", 107.0, 107.5, -1}}));
    EXPECT_EQ(logCount("meeting/microphone: bridge, 3 windows, 1 words, unreliable seams 2"), 1);
}

TEST_F(MeetingSavedAudioTest, AFailedBridgeWindowStopsTheChannel) {
    writeSavedChannel(file, {{130, true}});
    const auto channel = offMain([&] {
        return MeetingTranscriber::decodeSavedAudio(
            file, "system", Destination::bridge, std::nullopt,
            worker({Outcome{Outcome::Decoded{}}, Outcome::failed("stretch-timeout")}));
    });
    // The failure of the second window ends the channel: the third is never sent.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(channel.recognitionFailed);
    EXPECT_TRUE(channel.words.empty());
    EXPECT_EQ(
        logCount("⚠ meeting/system: window 2/3 not recognized on the bridge (stretch-timeout) - transcript "
                 "postponed, the recording is in place"),
        1);
}

TEST_F(MeetingSavedAudioTest, ABridgeWindowStuckInTheQueueFailsAtTheBound) {
    writeSavedChannel(file, {{10, true}});
    const double before = clock.uptime();
    const auto outcome = offMain([&] {
        // 32000 bytes are one second of sound. The worker has no answers, so the call can end only
        // by its own time limit, measured on the test clock.
        return MeetingTranscriber::decodeOnWorker(file.string(), 0, std::string(32000, '\1'), worker({}));
    });
    EXPECT_EQ(outcome, Outcome::failed("no-answer"));
    EXPECT_GE(clock.uptime() - before, MeetingTranscriber::workerWindowLimit(32000));
    EXPECT_EQ(MeetingTranscriber::workerWindowLimit(60 * 32000), 100);
}

TEST_F(MeetingSavedAudioTest, EmptyOrSilentChannelsHaveNoWordsAndDoNotFail) {
    std::ofstream(file, std::ios::binary) << std::string(44, '\0');
    // Called directly rather than through offMain: neither channel here reaches the worker, so
    // there is no answer to wait for.
    auto channel =
        MeetingTranscriber::decodeSavedAudio(file, "microphone", Destination::bridge, "ru", worker({}));
    EXPECT_FALSE(channel.recognitionFailed);
    EXPECT_TRUE(logLinesStarting("meeting/microphone").empty());
    writeSavedChannel(file, {{20, false}});
    channel = MeetingTranscriber::decodeSavedAudio(file, "microphone", Destination::bridge, "ru", worker({}));
    EXPECT_FALSE(channel.recognitionFailed);
    EXPECT_EQ(logCount("meeting/microphone: no speech found at all"), 1);
    EXPECT_TRUE(asked.empty());
}

class MeetingSavedAudioWhisperTest : public MeetingSavedAudioTest {
protected:
    testing::LoopbackServer whisper;
    MeetingSavedAudioWhisperTest() {
        platform::Environment::current().set("MARLET_SERVER", whisper.url("/inference"));
    }

    static std::string answerAt(double start) {
        return R"({"segments":[{"no_speech_prob":0.1,"words":[{"word":" да","start":)" +
               std::to_string(start) + R"(,"end":)" + std::to_string(start + 0.5) + "}]}]}";
    }
    static std::string field(const testing::LoopbackServer::Request& request, const std::string& name) {
        for (const auto& part : request.parts) {
            if (part.name == name) {
                return part.content;
            }
        }
        // A visible marker keeps a field that was not sent apart from one sent empty.
        return "<none>";
    }
};

TEST_F(MeetingSavedAudioWhisperTest, AMostlyQuietChannelIsCutBySpeechAndAsksTheSilenceFilter) {
    writeSavedChannel(file, {{40, false}, {10, true}, {50, false}});
    whisper.reply("POST", "/inference", {200, answerAt(1), "application/json"});
    const auto channel = offMain(
        [&] { return MeetingTranscriber::decodeSavedAudio(file, "system", Destination::whisper, "auto"); });
    const auto requests = whisper.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Only 10 s of 100 s are loud, so the channel is cut by speech and the request carries the
    // silence threshold. The language "auto" is expressed by leaving the field out.
    EXPECT_EQ(field(requests[0], "vad_threshold"), "0.5");
    EXPECT_EQ(field(requests[0], "language"), "<none>");
    const auto& wav =
        *std::ranges::find(requests[0].parts, "file", &testing::LoopbackServer::Request::Part::name);
    EXPECT_EQ(wav.filename, "w.wav");
    EXPECT_EQ(wav.content.substr(0, 4), "RIFF");
    ASSERT_EQ(channel.words.size(), 1u);
    // The piece starts 0.4 s before the tone at 40 s, and the word's own start of 1 s is added to
    // that.
    EXPECT_DOUBLE_EQ(channel.words[0].start, 39.6 + 1);
    EXPECT_EQ(logCount("meeting/system: speech 10% of the time, 1 pieces - cutting by speech"), 1);
}

TEST_F(MeetingSavedAudioWhisperTest, WindowsThatFailLeaveHolesAndOnlyAllFailingFailsTheChannel) {
    writeSavedChannel(file, {{130, true}});
    int served = 0;
    whisper.handle("POST", "/inference", [&](const testing::LoopbackServer::Request&) {
        // The first request still gets a good answer; while serving it, the handler swaps the
        // route to a cut reply, which all later requests meet.
        if (++served == 1) {
            whisper.replyCut("POST", "/inference", std::string(100, '{'), 5);
        }
        return testing::LoopbackServer::Reply{200, answerAt(1), "application/json"};
    });
    const auto channel = offMain(
        [&] { return MeetingTranscriber::decodeSavedAudio(file, "microphone", Destination::whisper, "ru"); });
    EXPECT_FALSE(channel.recognitionFailed);
    EXPECT_EQ(channel.holes, 2);
    EXPECT_EQ(channel.words.size(), 1u);
    // One request for the first window, then two each for the second and third, as a failed window
    // is tried once more: 1 + 2 + 2.
    EXPECT_EQ(std::ranges::count(whisper.requests(), "POST", &testing::LoopbackServer::Request::method), 5);
    EXPECT_EQ(field(whisper.requests()[0], "vad_threshold"), "<none>");
    EXPECT_EQ(logCount("⚠ meeting/microphone: window 2/3 (53-113 s) not recognized"), 1);
    EXPECT_EQ(logCount("meeting: sidecar did not answer on a window - raising it and retrying"), 2);

    // The cut reply is still in place, so this second run has no window that succeeds, and the
    // channel as a whole fails.
    const auto none = offMain(
        [&] { return MeetingTranscriber::decodeSavedAudio(file, "microphone", Destination::whisper, "ru"); });
    EXPECT_TRUE(none.recognitionFailed);
    EXPECT_EQ(
        logCount(
            "⚠ meeting/microphone: none of 3 windows recognized - transcript postponed, the recording is "
            "in place"),
        1);
}

} // namespace
} // namespace marlet
