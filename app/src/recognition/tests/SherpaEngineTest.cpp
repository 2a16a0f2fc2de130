#include "recognition/SherpaEngine.hpp"

#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "recognition/tests/SherpaEngineTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <cstdlib>
#include <gmock/gmock.h>

#ifdef SHERPA_LIBRARY
namespace marlet {
namespace {

using platform::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::SherpaEngineTest;

TEST_F(SherpaEngineTest, LoadsParksAndUnloads) {
    // The first flag says that a recogniser is loaded, the second that it was released and is to
    // come back with the next dictation.
    const State absent{false, false}, loaded{true, false}, parked{false, true};
    EXPECT_TRUE(SherpaEngine::isAvailable());
    // With nothing loaded a release does nothing: it neither parks the engine nor logs a line, as
    // the list of released lines further down shows.
    SherpaEngine::releaseAsync("after idle");
    clock.runUntilIdle();
    EXPECT_EQ(state(), absent);

    SherpaEngine::preloadAsync(model);
    // The second request finds the same folder loaded and must not create another recogniser.
    SherpaEngine::preloadAsync(model);
    clock.runUntilIdle();
    EXPECT_EQ(state(), loaded);
    EXPECT_EQ(creations(), 1u);

    SherpaEngine::releaseAsync(SherpaEngine::idleReleaseReason);
    clock.runUntilIdle();
    EXPECT_EQ(state(), parked);
    EXPECT_EQ(calls("SherpaOnnxDestroyOfflineRecognizer").size(), 1u);

    // The next dictation loads it again.
    EXPECT_EQ(SherpaEngine::transcribe(speech("hello there"), rate, model), "hello there");
    EXPECT_EQ(state(), loaded);
    EXPECT_EQ(creations(), 2u);

    // Unlike releaseAsync this leaves no parked mark, and it logs a line of its own.
    SherpaEngine::releaseAfterSavedWAVPass();
    clock.runUntilIdle();
    EXPECT_EQ(state(), absent);

    SherpaEngine::preloadAsync(model);
    // Queued work runs in the order it was asked for: load, release, then two unloads. The unloads
    // have no recogniser left to destroy, but they clear the parked mark, so the state ends as
    // absent.
    SherpaEngine::releaseAsync("while the Whisper sidecar is up");
    SherpaEngine::unloadAsync();
    SherpaEngine::unloadAsync();
    clock.runUntilIdle();
    EXPECT_EQ(state(), absent);
    EXPECT_THAT(
        logLinesStarting("Parakeet model released"),
        ElementsAre("Parakeet model released after idle; the next dictation loads it again",
                    "Parakeet model released while the Whisper sidecar is up; the next dictation loads it "
                    "again"));
    EXPECT_THAT(
        logLinesStarting("Saved-WAV net:"),
        ElementsAre("Saved-WAV net: the in-process Parakeet ONNX copy released right after its pass"));
    EXPECT_THAT(logLinesStarting("Parakeet model unloaded"), IsEmpty()); // the release went first

    SherpaEngine::preloadAsync(model);
    SherpaEngine::unloadAsync();
    clock.runUntilIdle();
    EXPECT_EQ(state(), absent);
    EXPECT_THAT(logLinesStarting("Parakeet model unloaded"), ElementsAre("Parakeet model unloaded"));
    // Three preloads that found nothing loaded and the one load made by transcribe; the doubled
    // preload adds none.
    EXPECT_EQ(logLinesStarting("Parakeet model loaded in ").size(), 4u);
}

TEST_F(SherpaEngineTest, AnotherFolderReplacesTheRecogniserAndAFailedLoadLeavesNothing) {
    const std::string other = writeModel("other");
    SherpaEngine::preloadAsync(model);
    // One recogniser lives at a time: asking for another folder destroys the first, hence two
    // creations and one destruction.
    SherpaEngine::preloadAsync(other);
    clock.runUntilIdle();
    EXPECT_EQ(creations(), 2u);
    EXPECT_EQ(calls("SherpaOnnxDestroyOfflineRecognizer").size(), 1u);
    EXPECT_EQ(calls("SherpaOnnxCreateOfflineRecognizer").back()["config"]["model_config"]["tokens"],
              other + "/tokens.txt");

    // The release comes first because a loaded recogniser would answer the preload without looking
    // at the files.
    std::filesystem::remove(std::filesystem::path(other) / "tokens.txt");
    SherpaEngine::releaseAsync("after idle");
    SherpaEngine::preloadAsync(other);
    clock.runUntilIdle();
    EXPECT_EQ(state(), (State{false, true})); // a failed load keeps the parked mark
    // The missing file is noticed before the library is called, so the count of creations stays.
    EXPECT_EQ(creations(), 2u);
    EXPECT_THAT(logLinesStarting("Parakeet model files are missing in "),
                ElementsAre("Parakeet model files are missing in " + other));

    // The library refuses a folder whose files are not its model.
    std::ofstream(std::filesystem::path(model) / "encoder.int8.onnx") << "not a model";
    EXPECT_FALSE(SherpaEngine::transcribe(speech("hello"), rate, model));
    EXPECT_THAT(logLinesStarting("Parakeet model failed to load from "),
                ElementsAre("Parakeet model failed to load from " + model));
    EXPECT_FALSE(SherpaEngine::isLoaded());
}

TEST_F(SherpaEngineTest, TheLibraryGetsTheModelFilesAndASessionConfigurationWithoutPrepacking) {
    SherpaEngine::preloadAsync(model);
    clock.runUntilIdle();
    const auto support = home() / "Library/Application Support/Marlet/sherpa";
    const Json config = calls("SherpaOnnxCreateOfflineRecognizer").at(0)["config"];
    // The whole configuration is compared, so a field added to or dropped from what the engine
    // passes fails here.
    EXPECT_EQ(config, (Json{{"feat_config", {{"sample_rate", 0}, {"feature_dim", 0}}},
                            {"model_config",
                             {{"transducer",
                               {{"encoder", model + "/encoder.int8.onnx"},
                                {"decoder", model + "/decoder.int8.onnx"},
                                {"joiner", model + "/joiner.int8.onnx"}}},
                              {"tokens", model + "/tokens.txt"},
                              {"num_threads", 4},
                              {"debug", 0},
                              {"provider", "cpu:" + (support / "session-config.conf").string()},
                              {"model_type", "nemo_transducer"}}},
                            {"decoding_method", "greedy_search"}}));
    EXPECT_EQ(testing::readBack(support / "session-config.conf"),
              "SessionConfig.session.disable_prepacking=1\n");

    // Removed so that the check below can tell whether the engine writes the file again; with the
    // variable set it must not.
    std::filesystem::remove_all(support);
    platform::Environment::current().set("MARLET_SHERPA_PREPACKING", "1");
    // Without the unload the preload would find the recogniser already loaded and the library
    // would get no new configuration.
    SherpaEngine::unloadAsync();
    SherpaEngine::preloadAsync(model);
    clock.runUntilIdle();
    EXPECT_EQ(calls("SherpaOnnxCreateOfflineRecognizer").at(1)["config"]["model_config"]["provider"], "cpu");
    EXPECT_FALSE(std::filesystem::exists(support));

    // A file where the support folder belongs: the library's defaults stay.
    platform::Environment::current().set("MARLET_SHERPA_PREPACKING", std::nullopt);
    std::ofstream(support) << "in the way";
    SherpaEngine::unloadAsync();
    SherpaEngine::preloadAsync(model);
    clock.runUntilIdle();
    // The model loads all the same, with the plain provider; an unwritable file costs the setting,
    // not the dictation.
    EXPECT_EQ(calls("SherpaOnnxCreateOfflineRecognizer").at(2)["config"]["model_config"]["provider"], "cpu");
    EXPECT_THAT(logLinesStarting("Parakeet: session config unwritable at "),
                ElementsAre("Parakeet: session config unwritable at " +
                            (support / "session-config.conf").string() + ", keeping ORT defaults"));
}

TEST_F(SherpaEngineTest, FailuresOfTheLibraryGiveNoText) {
    // Empty samples and a rate of zero are turned away before any model is loaded.
    EXPECT_FALSE(SherpaEngine::transcribe({}, rate, model));
    EXPECT_FALSE(SherpaEngine::transcribe(speech("hello"), 0, model));
    EXPECT_EQ(creations(), 0u); // the library was not touched

    // Each of these must end as no text instead of a crash or an empty string, since an empty
    // string is a valid answer for silence.
    for (const char* names : {"null-stream", "null-result", "too-many-tokens"}) {
        fault(names);
        EXPECT_FALSE(SherpaEngine::transcribe(speech("hello"), rate, model)) << names;
    }
    // One window's text stands without word timings; long audio needs them.
    fault("tokens-mismatch");
    EXPECT_EQ(SherpaEngine::transcribe(speech("hello"), rate, model), "hello");
    // At 401 s the recording is over the 400 s taken in one piece, so it is cut into windows, and
    // joining those needs the word timings that this fault spoils.
    EXPECT_FALSE(SherpaEngine::transcribe(speech("hello", 401), rate, model));
}

TEST_F(SherpaEngineTest, TheArenaIsRebuiltOnceTheEngineIsQuietAfterALongDecode) {
    // Counts rebuilds by their log line, which is written once for each.
    const auto arenaRebuilds = [this] { return logLinesStarting("Parakeet decode arena returned").size(); };
    ASSERT_TRUE(SherpaEngine::transcribe(speech("long", 40), rate, model));
    SherpaEngine::scheduleArenaCheck();
    clock.runUntilIdle();
    // The engine has to stay quiet for 2 seconds: nothing happens at 1.9, and the last 0.1 brings
    // the rebuild.
    clock.advance(1.9);
    EXPECT_EQ(arenaRebuilds(), 0u);
    clock.advance(0.1);
    EXPECT_THAT(
        logLinesStarting("Parakeet decode arena returned"),
        ElementsAre("Parakeet decode arena returned after a 40 s dictation (rebuilt in 0.00 s, off the "
                    "dictation path)"));
    // A rebuild destroys the recogniser and creates it anew, so the model is loaded again
    // afterwards, not parked.
    EXPECT_EQ(creations(), 2u);
    EXPECT_TRUE(SherpaEngine::isLoaded());
    SherpaEngine::scheduleArenaCheck(); // the rebuild started the count again
    clock.advance(10);
    EXPECT_EQ(arenaRebuilds(), 1u);

    // 20 s is below the length that calls for a rebuild, while 40 s was enough above.
    ASSERT_TRUE(SherpaEngine::transcribe(speech("short", 20), rate, model));
    SherpaEngine::scheduleArenaCheck();
    clock.advance(10);
    EXPECT_EQ(arenaRebuilds(), 1u);

    // Zero seconds turns the rebuild off altogether; it does not mean a rebuild after every
    // dictation.
    platform::Defaults::standard().set(EngineIdle::arenaSecondsKey, 0.0);
    ASSERT_TRUE(SherpaEngine::transcribe(speech("long", 40), rate, model));
    SherpaEngine::scheduleArenaCheck();
    clock.advance(10);
    EXPECT_EQ(arenaRebuilds(), 1u);

    // A failed rebuild parks the model.
    platform::Defaults::standard().set(EngineIdle::arenaSecondsKey, 30.0);
    ASSERT_TRUE(SherpaEngine::transcribe(speech("long", 40), rate, model));
    // Removed after the decode, which needs a loaded model. The rebuild then finds the file gone
    // when the old recogniser has already been given up.
    std::filesystem::remove(std::filesystem::path(model) / "joiner.int8.onnx");
    SherpaEngine::scheduleArenaCheck();
    clock.advance(10);
    EXPECT_EQ(state(), (State{false, true}));
    EXPECT_THAT(
        logLinesStarting("Parakeet arena rebuild failed"),
        ElementsAre("Parakeet arena rebuild failed; the model is parked and the next dictation loads it "
                    "again"));
}

// Runs the same fixture on a library built without one of the functions the engine calls.
class SherpaEngineLackingDecodeTest : public SherpaEngineTest {
protected:
    SherpaEngineLackingDecodeTest() : SherpaEngineTest(SHERPA_LACKING_DECODE_LIBRARY) {}
};

TEST_F(SherpaEngineLackingDecodeTest, AMissingFunctionIsLoggedByName) {
    // Being available does not promise that all functions are there; the gap shows when a
    // dictation needs the recogniser.
    EXPECT_TRUE(SherpaEngine::isAvailable());
    EXPECT_FALSE(SherpaEngine::transcribe(speech("hello"), rate, model));
    EXPECT_THAT(logLinesStarting("Parakeet runtime lacks required symbol: "),
                ElementsAre("Parakeet runtime lacks required symbol: SherpaOnnxDecodeOfflineStream"));
    // A missing function gives null by name while its neighbours still resolve, so the lookup
    // fails one symbol at a time.
    EXPECT_EQ(SherpaEngine::symbol("SherpaOnnxDecodeOfflineStream"), nullptr);
    EXPECT_NE(SherpaEngine::symbol("SherpaOnnxCreateOfflineStream"), nullptr);
}

// A WAV file of chunks given as (identifier, body).
std::string wavFile(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, bytes] : chunks) {
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // The size goes out lowest byte first: 300 becomes 2C 01 00 00. The braces build the
        // string from single characters, so zero bytes are kept.
        body += id + std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)} + bytes;
        // Chunks start at even offsets, so an odd one gets a filler byte that its size does not
        // count. The data chunk goes without, which lets a case end in the middle of a sample.
        if (size % 2 == 1 && id != "data") {
            body += '\0';
        }
    }
    const auto size = static_cast<std::uint32_t>(body.size());
    // The outer size counts everything after itself, including the four letters of "WAVE".
    return "RIFF" + std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)} + body;
}

// The 16 bytes of a plain format chunk, where tag 1 is integer PCM and 3 is float. The byte rate
// and frame size are derived: two channels of 16 bits at 44100 give 176400 bytes a second and 4
// bytes a frame.
std::string fmtChunk(int tag, int channels, std::uint32_t sampleRate, int bits) {
    const auto le16 = [](int v) { return std::string{char(v), char(v >> 8)}; };
    const auto le32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    return le16(tag) + le16(channels) + le32(sampleRate) + le32(sampleRate * channels * bits / 8) +
           le16(channels * bits / 8) + le16(bits);
}

TEST(SherpaEngineWAVTest, ReadsSixteenBitPCMOfAnyRateAndMixesChannels) {
    const std::string half{char(0x00), char(0x40)};            // 16384
    const std::string minusHalf{char(0x00), char(0xC0)};       // -16384
    const std::string stereo = half + minusHalf + half + half; // two frames
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::vector<float>> samples;
        int sampleRate = 0;
    };
    // Eight zero bytes are four silent samples at 16 bits.
    const std::string mono(8, '\0');
    for (const auto& c : std::vector<Case>{
             {"stereo at 44.1 kHz", wavFile({{"fmt ", fmtChunk(1, 2, 44100, 16)}, {"data", stereo}}),
              std::vector<float>{0.0f, 0.5f}, 44100},
             {"an odd chunk before",
              wavFile({{"LIST", "abc"}, {"fmt ", fmtChunk(1, 1, 8000, 16)}, {"data", half + mono}}),
              std::vector<float>{0.5f, 0, 0, 0, 0}, 8000},
             {"a later format wins",
              wavFile({{"fmt ", fmtChunk(3, 1, 16000, 32)},
                       {"fmt ", fmtChunk(1, 1, 16000, 16)},
                       {"data", mono + half}}),
              std::vector<float>{0, 0, 0, 0, 0.5f}, 16000},
             {"exactly 44 bytes", wavFile({{"fmt ", fmtChunk(1, 1, 16000, 16)}, {"data", ""}}), std::nullopt},
             {"8-bit", wavFile({{"fmt ", fmtChunk(1, 1, 16000, 8)}, {"data", mono}}), std::nullopt},
             {"float", wavFile({{"fmt ", fmtChunk(3, 1, 16000, 16)}, {"data", mono}}), std::nullopt},
             {"no format first", wavFile({{"data", mono}, {"fmt ", fmtChunk(1, 1, 16000, 16)}}),
              std::nullopt},
             {"half a frame",
              wavFile({{"fmt ", fmtChunk(1, 2, 16000, 16)}, {"data", half + std::string(1, '\0')}}),
              std::nullopt},
             {"not RIFF", "RIFX" + wavFile({{"fmt ", fmtChunk(1, 1, 16000, 16)}, {"data", mono}}).substr(4),
              std::nullopt},
         }) {
        const auto read = SherpaEngine::readWAVSamples(c.file);
        // Stops the test on a mismatch, so the expected samples below are not taken from an empty
        // optional.
        ASSERT_EQ(read.has_value(), c.samples.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(read->samples, *c.samples) << c.name;
            EXPECT_EQ(read->sampleRate, c.sampleRate) << c.name;
        }
    }

    auto truncated = wavFile({{"fmt ", fmtChunk(1, 1, 16000, 16)}, {"data", mono + mono}});
    // The data chunk claims 16 bytes and 15 are left. The file is refused as a whole, not read up
    // to its last complete sample.
    truncated.resize(truncated.size() - 1);
    EXPECT_FALSE(SherpaEngine::readWAVSamples(truncated));
}

TEST(SherpaEngineWAVTest, AnswersInTheShapeOfAWhisperAnswer) {
    // The text appears twice, as the only segment and as the whole, with its quotes escaped and
    // its Cyrillic letters left as they are.
    EXPECT_EQ(SherpaEngine::textJSON("Привет \"мир\""),
              R"({"segments":[{"text":"Привет \"мир\""}],"text":"Привет \"мир\""})");
    // The byte 0xFF never occurs in UTF-8, and text that is not valid UTF-8 gives no answer.
    EXPECT_FALSE(SherpaEngine::textJSON("\xff"));
}

} // namespace
} // namespace marlet
#endif
