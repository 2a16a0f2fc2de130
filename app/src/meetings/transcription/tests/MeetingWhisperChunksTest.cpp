/*
 * Checks the path of a live chunk to the whisper server and back: a stretch is read from the
 * growing file, compared with its digest, sent as a WAV in a multipart request, and its JSON
 * answer becomes words in samples or a named failure. The parts are tested apart first, then the
 * decoder with a recording sender, then the real send against a loopback server and against a port
 * where nobody listens. Callbacks arrive while the main queue is turned, so the fixtures run the
 * clock or the main loop before they look at results.
 */
#include "meetings/transcription/MeetingWhisperChunks.hpp"

#include "meetings/transcription/MeetingWhisperForm.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Outcome = NativePilotStretchOutcome;
using MeetingWhisperChunksTest = testing::AppTest;

std::string chunkAnswer(const std::string& words) {
    // The top-level text is a dummy: the expected text below is built from the words, never from
    // "x".
    return R"({"text":"x","segments":[{"no_speech_prob":0.1,"words":[)" + words + "]}]}";
}

TEST_F(MeetingWhisperChunksTest, KnownArtifactsAreCreditsSignOffsTagsAndLongLoops) {
    struct Case {
        std::string text;
        bool artifact;
    };
    // The cases come in pairs around each limit. Blank text is no artifact but bare punctuation
    // is; the English credit depends on its capital letter; the broadcaster's phrase counts in a
    // line of six words but not in one of thirteen; a repeated word becomes a loop at 12 repeats,
    // not at 11.
    for (const auto& c : std::vector<Case>{
             {"", false},
             {" \n ", false},
             {"...", true},
             {"♪", true},
             {"Thank you for watching!", true},
             {"«Продолжение следует...»", true},
             {"Субтитры сделал Sub_Team7.", true},
             {"Subtitles by ABC", true},
             {"subtitles by abc", false},
             {"Untertitel im Auftrag des ZDF, 2021", true},
             {"один два три четыре пять шесть семь восемь девять im Auftrag des ZDF", false},
             {"Смех", true},
             {"ну ну ну ну ну ну ну ну ну ну ну", false},
             {"ну ну ну ну ну ну ну ну ну ну ну ну", true},
             {"Давайте перенесём созвон на четверг", false},
         }) {
        EXPECT_EQ(MeetingWhisperChunks::isKnownArtifact(c.text), c.artifact) << c.text;
    }
}

TEST_F(MeetingWhisperChunksTest, AnAnswerBecomesSamplesOrAReason) {
    using Code = platform::Http::Error::Code;
    struct Case {
        std::optional<std::string> data;
        std::optional<platform::Http::Error> error;
        Outcome expected;
    };
    const Outcome emptyDecoded{Outcome::Decoded{}};
    // A refused or lost connection is "gone", a timeout is a plain error, and no data without an
    // error is no answer. An "error" key spoils the answer even beside valid segments. An empty
    // segment list and a dropped subtitle credit are both successes without words. In the last
    // case the negative start becomes 0, and "," has no leading space, so it joins "Привет" and
    // extends it to 1.4 s, which is 22400 samples.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt, Outcome::failed("whisper-no-answer")},
             {std::nullopt, platform::Http::Error{Code::connectionRefused, ""},
              Outcome::failed("whisper-gone")},
             {std::nullopt, platform::Http::Error{Code::connectionLost, ""}, Outcome::failed("whisper-gone")},
             {std::nullopt, platform::Http::Error{Code::timedOut, ""}, Outcome::failed("whisper-error")},
             {"not json", std::nullopt, Outcome::failed("whisper-bad-answer")},
             {"[]", std::nullopt, Outcome::failed("whisper-bad-answer")},
             {R"({"error":"busy","segments":[]})", std::nullopt, Outcome::failed("whisper-bad-answer")},
             {R"({"segments":[1]})", std::nullopt, Outcome::failed("whisper-bad-answer")},
             {R"({"text":""})", std::nullopt, Outcome::failed("whisper-bad-answer")},
             {R"({"segments":[]})", std::nullopt, emptyDecoded},
             {chunkAnswer(
                  R"({"word":" Субтитры","start":0,"end":0.5},{"word":" сделал","start":0.5,"end":1},)"
                  R"({"word":" Sub_Team7.","start":1,"end":2})"),
              std::nullopt, emptyDecoded},
             {chunkAnswer(
                  R"({"word":" Привет","start":-0.2,"end":1.23456},{"word":",","start":1.3,"end":1.4},)"
                  R"({"word":" мир","start":1.5,"end":2.00003})"),
              std::nullopt,
              Outcome{Outcome::Decoded{"Привет, мир", {{"Привет,", 0, 22400}, {"мир", 24000, 32000}}}}},
         }) {
        EXPECT_EQ(MeetingWhisperChunks::outcome(c.data, c.error), c.expected) << c.data.value_or("<none>");
    }
    // Only the credit case is dropped as an artifact; the empty segment list gives the same
    // outcome without this line.
    EXPECT_EQ(logCount("meeting whisper: a chunk of 3 words was a known Whisper artifact "
                       "(subtitle credit or a loop) - dropped"),
              1);
}

TEST_F(MeetingWhisperChunksTest, AWordTimeRoundsToTheNearestSample) {
    const auto decoded = MeetingWhisperChunks::outcome(
        chunkAnswer(R"({"word":" раз","start":1.23456,"end":1.5})"), std::nullopt);
    // 1.23456 s is 19752.96 samples; cutting off the fraction would give 19752.
    EXPECT_EQ(std::get<Outcome::Decoded>(decoded.value).words.at(0).start, 19753);
}

class MeetingWhisperChunkDecodeTest : public testing::AppTest {
protected:
    fs::path path = home() / "mic.wav";
    // The sound bytes behind the header in the file, kept so that tests can cut the stretch they
    // expect.
    std::string pcm;

    struct Sent {
        std::string wav;
        WhisperRequest::Fields fields;
    };
    std::vector<Sent> sent;
    std::optional<Outcome> result;
    int started = 0;

    MeetingWhisperChunkDecodeTest() {
        // The bytes repeat every 251, so a read shifted by a few bytes gives different content.
        // The header is filled with 'H' so that header bytes taken for sound would show as well.
        for (int i = 0; i < 3200; ++i) {
            pcm += static_cast<char>(i % 251);
        }
        std::ofstream(path, std::ios::binary) << std::string(44, 'H') << pcm;
    }

    MeetingWhisperChunks::Send sender(std::optional<std::string> answer) {
        // Plays a server that answers at once: it reports the start, then hands over the body with
        // neither a response nor an error. With no body either, the decoder must report
        // "whisper-no-answer".
        return [this, answer](std::string wav, WhisperRequest::Fields fields, std::function<void()> start,
                              MeetingWhisperChunks::Answer done, bool retry) {
            // The decoder makes the first attempt; a resend would be marked as a retry.
            EXPECT_FALSE(retry);
            sent.push_back({std::move(wav), std::move(fields)});
            start();
            done(answer, std::nullopt, std::nullopt);
        };
    }

    void decode(const MeetingLive::Decode& decode, std::int64_t offset, std::int64_t bytes,
                const std::string& sha) {
        decode(
            path.string(), offset, bytes, sha, [this] { ++started; },
            [this](Outcome outcome) {
                EXPECT_TRUE(platform::DispatchQueue::main().isCurrent());
                result = std::move(outcome);
            });
        // The outcome is delivered on the main queue, so the queue has to be turned before
        // `result` can be read.
        clock.runUntilIdle();
    }
};

TEST_F(MeetingWhisperChunkDecodeTest, TheStretchGoesAsAWavWithTheDecodersFields) {
    const std::string stretch = pcm.substr(1000, 2000);
    // The stretch starts inside the sound, so an offset that ignored the header or a wrong length
    // would change the WAV. The flag `true` adds the silence threshold, and "ru" the language.
    decode(MeetingWhisperChunks::decoder("ru", true, sender(R"({"segments":[]})")), 1000, 2000,
           platform::Crypto::sha256Hex(stretch));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wav, MeetingTranscriber::wavData(stretch));
    EXPECT_EQ(sent[0].wav.substr(0, 4), "RIFF");
    EXPECT_EQ(sent[0].fields, (WhisperRequest::Fields{{"response_format", "verbose_json"},
                                                      {"temperature", "0"},
                                                      {"beam_size", "5"},
                                                      {"vad_threshold", "0.5"},
                                                      {"language", "ru"}}));
    EXPECT_EQ(result, Outcome{Outcome::Decoded{}});
    EXPECT_EQ(started, 1);

    // The smallest real stretch, one sample of two bytes. With the flag off and the language
    // "auto", both optional fields are absent.
    decode(MeetingWhisperChunks::decoder("auto", false, sender(std::nullopt)), 0, 2,
           platform::Crypto::sha256Hex(pcm.substr(0, 2)));
    EXPECT_EQ(sent.back().fields,
              (WhisperRequest::Fields{
                  {"response_format", "verbose_json"}, {"temperature", "0"}, {"beam_size", "5"}}));
    EXPECT_EQ(result, Outcome::failed("whisper-no-answer"));
}

TEST_F(MeetingWhisperChunkDecodeTest, AStretchNotReadInFullOrChangedOnDiskSendsNothing) {
    struct Case {
        std::int64_t offset, bytes;
        std::string sha;
        std::string reason;
    };
    const std::string whole = platform::Crypto::sha256Hex(pcm);
    // The first three cannot be read in full: one byte past the end, a start before the sound, and
    // no bytes at all. The last is read in full, but its digest is of sound that differs in the
    // final two bytes, so the reason changes from reading to mismatch.
    for (const auto& c : std::vector<Case>{
             {0, 3201, whole, "stretch-not-read"},
             {-2, 2, whole, "stretch-not-read"},
             {0, 0, whole, "stretch-not-read"},
             {0, 3200, platform::Crypto::sha256Hex(pcm.substr(0, 3198) + "xx"), "stretch-audio-mismatch"}}) {
        decode(MeetingWhisperChunks::decoder("ru", false, sender(std::nullopt)), c.offset, c.bytes, c.sha);
        EXPECT_EQ(result, Outcome::failed(c.reason)) << c.offset << " " << c.bytes;
    }
    EXPECT_TRUE(sent.empty());
    // The start is reported by the sender, so a stretch rejected before sending never counts as
    // started.
    EXPECT_EQ(started, 0);
    // A stretch may end exactly at the end of the file: 3000 + 200 is the full 3200 bytes.
    EXPECT_EQ(MeetingWhisperChunks::readStretch(path.string(), 3000, 200), pcm.substr(3000));
    EXPECT_EQ(MeetingWhisperChunks::readStretch(path.string(), 0, 1), pcm.substr(0, 1));
    EXPECT_EQ(MeetingWhisperChunks::readStretch((home() / "gone.wav").string(), 0, 2), std::nullopt);
}

TEST_F(MeetingWhisperChunkDecodeTest, ChunksAreOnUnlessSetOff) {
    EXPECT_TRUE(MeetingWhisperChunks::enabled());
    // A value that is not a boolean counts as unset, so the text "no" leaves chunks on; only a
    // stored `false` turns them off.
    ASSERT_TRUE(platform::Defaults::standard().set(MeetingWhisperChunks::enabledKey, std::string("no")));
    EXPECT_TRUE(MeetingWhisperChunks::enabled());
    ASSERT_TRUE(platform::Defaults::standard().set(MeetingWhisperChunks::enabledKey, false));
    EXPECT_FALSE(MeetingWhisperChunks::enabled());
}

class MeetingWhisperChunkSendTest : public testing::AppTest {
protected:
    testing::LoopbackServer whisper;
    std::optional<std::string> data;
    std::optional<platform::Http::Error> error;
    bool done = false;
    int started = 0;

    MeetingWhisperChunkSendTest() {
        platform::Environment::current().set("MARLET_SERVER", whisper.url("/inference"));
    }

    // Sends one chunk and returns once its answer has come. `done` is not cleared here, so call it
    // once per test.
    void sendChunk() {
        MeetingWhisperChunks::send(
            "RIFFwav", {{"response_format", "verbose_json"}, {"language", "ru"}}, [this] { ++started; },
            [this](std::optional<std::string> body, std::optional<platform::Http::Response>,
                   std::optional<platform::Http::Error> failure) {
                data = std::move(body);
                error = std::move(failure);
                done = true;
            },
            false);
        ASSERT_TRUE(testing::runMainUntil([this] { return done; }));
    }
};

TEST_F(MeetingWhisperChunkSendTest, TheChunkGoesAsTheMeetingsMultipartRequest) {
    whisper.reply("POST", "/inference", {200, R"({"segments":[]})", "application/json"});
    sendChunk();
    EXPECT_EQ(data, R"({"segments":[]})");
    EXPECT_EQ(started, 1);
    const auto requests = whisper.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0].header("Content-Type"),
                ::testing::StartsWith("multipart/form-data; boundary=Boundary-meeting-"));
    // The sound comes first, followed by the two fields.
    ASSERT_EQ(requests[0].parts.size(), 3u);
    EXPECT_EQ(requests[0].parts[0].name, "file");
    EXPECT_EQ(requests[0].parts[0].filename, "w.wav");
    EXPECT_EQ(requests[0].parts[0].content, "RIFFwav");
}

// The body is valid JSON that would decode to an empty success, so only the status can make this a
// failure. It comes back without an error as well, and the single request shows that a bad status
// is not resent, unlike a refused connection.
TEST_F(MeetingWhisperChunkSendTest, AnAnswerOtherThan200IsNoAnswerWhateverItsBody) {
    whisper.reply("POST", "/inference", {500, R"({"segments":[]})", "application/json"});
    sendChunk();
    EXPECT_EQ(data, std::nullopt);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(MeetingWhisperChunks::outcome(data, error), Outcome::failed("whisper-no-answer"));
    EXPECT_EQ(whisper.requests().size(), 1u);
}

class MeetingWhisperChunkRefusedTest : public testing::AppTest {
protected:
    MeetingWhisperChunkRefusedTest() {
        // A port that was just found free has no listener, so connections to it are refused at
        // once instead of timing out.
        platform::Environment::current().set(
            "MARLET_SERVER",
            "http://127.0.0.1:" + std::to_string(testing::freeLoopbackPort()) + "/inference");
    }
};

TEST_F(MeetingWhisperChunkRefusedTest, ARefusedChunkRaisesTheSidecarAndGoesOnceMore) {
    std::optional<Outcome> result;
    int started = 0;
    MeetingWhisperChunks::send(
        "RIFFwav", {}, [&] { ++started; },
        [&](std::optional<std::string> body, std::optional<platform::Http::Response>,
            std::optional<platform::Http::Error> failure) {
            result = MeetingWhisperChunks::outcome(body, failure);
        },
        false);
    // Nobody listens on the sidecar's port, so each request is refused at once; the clock moves on
    // the app's own time, without waiting out the raise's polls in real time, but only once the
    // refusal in flight came back: a step past the request's time limit would end it as timed out.
    for (int step = 0; step < 1200 && !result; ++step) {
        ASSERT_TRUE(testing::runMainUntil([] {
            return std::ranges::none_of(testing::awaitedAnswers(), [](const auto& answer) {
                return answer.first.starts_with("the answer to "); // an HTTP exchange, not the raise
            });
        }));
        clock.advance(0.5);
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result, Outcome::failed("whisper-gone"));
    // The chunk goes out twice, but its start is reported once; a second report would look like a
    // second chunk to the caller.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(logCount("meeting whisper: the sidecar did not answer on a chunk - raising it and resending"),
              1);
}

} // namespace
} // namespace marlet
