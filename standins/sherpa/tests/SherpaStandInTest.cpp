#include "sherpa-onnx/c-api.h"
#include "standins/sherpa/src/SpeakerModelFile.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace marlet::testing {
namespace {

using Json = nlohmann::json;
using standins::sherpa::ToneParakeetFolder;
using tone::ToneSpeech;

// The names dlsym must find; the first test walks this list for both the full library and the one
// without the decode function.
const char* const functionNames[] = {"SherpaOnnxCreateOfflineRecognizer",
                                     "SherpaOnnxDestroyOfflineRecognizer",
                                     "SherpaOnnxCreateOfflineStream",
                                     "SherpaOnnxAcceptWaveformOffline",
                                     "SherpaOnnxDecodeOfflineStream",
                                     "SherpaOnnxGetOfflineStreamResult",
                                     "SherpaOnnxDestroyOfflineRecognizerResult",
                                     "SherpaOnnxDestroyOfflineStream"};

// The library opened as the app opens it, its functions looked up by name.
class Library {
public:
    // RTLD_NOW resolves the library's undefined symbols at once, so a missing one fails here and
    // not at a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    // A failure leaves the handle null, which isOpen() reports.
    explicit Library(const char* path) : handle_(::dlopen(path, RTLD_LOCAL | RTLD_NOW)) {}
    ~Library() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    // A copy would close the same handle twice.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // Needs an open library: with glibc a null handle means a search of the whole process, which
    // could find a function from somewhere else.
    void* symbol(const char* name) const { return ::dlsym(handle_, name); }
    // The cast is unchecked, so F must match the signature of the named function. The pointer is
    // usable only while this Library lives.
    template <class F> F function(const char* name) const { return reinterpret_cast<F>(symbol(name)); }

private:
    void* handle_;
};

// A copy of one decode's outcome that stays valid after the library's own objects are destroyed.
// The two flags tell a null stream from a null result; when either is false, the text and the
// lists stay empty.
struct Decoded {
    bool stream = false;
    bool result = false;
    std::string text;
    std::vector<std::string> tokens;
    std::vector<float> timestamps;
    std::vector<float> durations;
};

class SherpaStandInTest : public ::testing::Test {
protected:
    // The members are ready by the time this body runs, so the paths can be used here. The model
    // directory is created first because write() needs an existing folder. Faults are cleared so
    // that a value inherited from the shell cannot change the results.
    SherpaStandInTest() {
        std::filesystem::create_directories(model);
        EXPECT_TRUE(ToneParakeetFolder::write(model.string()));
        ::setenv("MARLET_SHERPA_STANDIN_JOURNAL", journalPath.c_str(), 1);
        ::unsetenv("MARLET_SHERPA_STANDIN_FAULTS");
    }
    ~SherpaStandInTest() override {
        ::unsetenv("MARLET_SHERPA_STANDIN_JOURNAL");
        ::unsetenv("MARLET_SHERPA_STANDIN_FAULTS");
    }

    // The configuration the app fills in for `folder`.
    struct Config {
        // The strings own the paths that record() points to, so a test can alter a path before the
        // record is made.
        explicit Config(const std::filesystem::path& folder)
            : encoder(folder / "encoder.int8.onnx"), decoder(folder / "decoder.int8.onnx"),
              joiner(folder / "joiner.int8.onnx"), tokens(folder / "tokens.txt") {}
        // The record borrows the strings' characters, so this Config must outlive it and stay
        // unchanged meanwhile. Fields not set here are zero through the empty braces, which is why
        // the journal test expects 0 for the sample rate, feature dimension and debug.
        SherpaOnnxOfflineRecognizerConfig record() const {
            SherpaOnnxOfflineRecognizerConfig config{};
            config.model_config.transducer = {encoder.c_str(), decoder.c_str(), joiner.c_str()};
            config.model_config.tokens = tokens.c_str();
            config.model_config.num_threads = 4;
            config.model_config.provider = "cpu";
            config.model_config.model_type = "nemo_transducer";
            config.decoding_method = "greedy_search";
            return config;
        }
        std::string encoder, decoder, joiner, tokens;
    };

    // A temporary Config is fine as the argument: it lives until the call that uses its strings
    // has returned.
    SherpaOnnxOfflineRecognizer* create(const Config& config) const {
        const auto record = config.record();
        return library.function<SherpaOnnxCreateOfflineRecognizerFunction>(
            "SherpaOnnxCreateOfflineRecognizer")(&record);
    }
    void destroy(SherpaOnnxOfflineRecognizer* recognizer) const {
        library.function<SherpaOnnxDestroyOfflineRecognizerFunction>("SherpaOnnxDestroyOfflineRecognizer")(
            recognizer);
    }

    // One window through the six decode functions, as the app's window decode calls them.
    Decoded decode(SherpaOnnxOfflineRecognizer* recognizer, const std::vector<float>& samples,
                   int rate) const {
        // Each window gets its own stream, while the recogniser is shared, so its count of decodes
        // runs on from window to window.
        Decoded out;
        auto* stream = library.function<SherpaOnnxCreateOfflineStreamFunction>(
            "SherpaOnnxCreateOfflineStream")(recognizer);
        out.stream = stream != nullptr;
        // Under null-stream nothing has been created, so there is nothing to feed or destroy.
        if (stream == nullptr) {
            return out;
        }
        library.function<SherpaOnnxAcceptWaveformOfflineFunction>("SherpaOnnxAcceptWaveformOffline")(
            stream, rate, samples.data(), static_cast<int32_t>(samples.size()));
        library.function<SherpaOnnxDecodeOfflineStreamFunction>("SherpaOnnxDecodeOfflineStream")(recognizer,
                                                                                                 stream);
        const auto* result = library.function<SherpaOnnxGetOfflineStreamResultFunction>(
            "SherpaOnnxGetOfflineStreamResult")(stream);
        out.result = result != nullptr;
        if (result != nullptr) {
            // The record's pointers refer to storage inside the library's result, so everything is
            // copied before the result is destroyed below.
            out.text = result->text;
            for (int32_t i = 0; i < result->count; ++i) {
                out.tokens.emplace_back(result->tokens_arr[i]);
                out.timestamps.push_back(result->timestamps[i]);
                out.durations.push_back(result->durations[i]);
            }
            library.function<SherpaOnnxDestroyOfflineRecognizerResultFunction>(
                "SherpaOnnxDestroyOfflineRecognizerResult")(result);
        }
        // Reached with a null result too, so the stream is handed back in both cases.
        library.function<SherpaOnnxDestroyOfflineStreamFunction>("SherpaOnnxDestroyOfflineStream")(stream);
        return out;
    }

    // Reads one JSON document per line. A malformed line makes parse throw, which fails the test,
    // and a missing file gives an empty list.
    std::vector<Json> journal() const {
        std::vector<Json> entries;
        std::ifstream file(journalPath);
        for (std::string line; std::getline(file, line);) {
            entries.push_back(Json::parse(line));
        }
        return entries;
    }

    // The order of these members matters: the paths are built from the folder, so it comes first.
    // Destruction runs in reverse, so the library is closed before the folder object goes.
    TempFolder folder{"sherpa-standin"};
    const std::filesystem::path model = folder.path() / "parakeet-tdt-v3";
    const std::string journalPath = folder.file("journal.jsonl");
    Library library{SHERPA_LIBRARY};
};

// value() throws when the text cannot be encoded, so a bad test text fails at once.
std::vector<float> speech(std::string_view text, int rate) {
    return ToneSpeech::encode(text, {.sampleRate = rate}).value();
}

TEST_F(SherpaStandInTest, ExportsTheEightFunctionsAndTheFixtureLacksTheDecode) {
    ASSERT_TRUE(library.isOpen()) << ::dlerror();
    const Library lacking(SHERPA_LACKING_DECODE_LIBRARY);
    ASSERT_TRUE(lacking.isOpen()) << ::dlerror();
    for (const char* name : functionNames) {
        EXPECT_NE(library.symbol(name), nullptr) << name;
        // The comparison works both ways: the decode function must be absent from the second
        // library and the other seven must be present, so nothing else explains a failed load.
        EXPECT_EQ(lacking.symbol(name) == nullptr, std::string_view(name) == "SherpaOnnxDecodeOfflineStream")
            << name;
    }
}

TEST_F(SherpaStandInTest, CreateChecksTheModelFolderAndJournalsTheConfigurationItReceived) {
    auto* recognizer = create(Config(model));
    ASSERT_NE(recognizer, nullptr);
    destroy(recognizer);

    // Both files exist and are valid, but each stands in the other's place.
    Config swapped(model);
    std::swap(swapped.encoder, swapped.decoder);
    Config missing(model);
    // The parent folder has no tokens.txt, so the transducer parts pass and opening the token list
    // fails.
    missing.tokens = (folder.path() / "tokens.txt").string();
    const auto other = folder.path() / "other";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(ToneParakeetFolder::write(other.string()));
    // The three model parts stay valid, so only the shortened token list can be the reason for
    // refusal. The unnamed stream is closed at the end of the statement, before the file is read.
    std::ofstream(other / "tokens.txt") << "<blk> 0\n\u2581a 1\n";
    for (const Config& bad : {swapped, missing, Config(other)}) {
        EXPECT_EQ(create(bad), nullptr) << bad.encoder << " " << bad.tokens;
    }

    const auto entries = journal();
    // One successful create, one destroy and three refused creates make five entries.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0]["call"], "SherpaOnnxCreateOfflineRecognizer");
    EXPECT_FALSE(entries[0].contains("error"));
    const Json& config = entries[0]["config"];
    EXPECT_EQ(config["feat_config"], (Json{{"sample_rate", 0}, {"feature_dim", 0}}));
    EXPECT_EQ(config["model_config"]["transducer"]["joiner"], (model / "joiner.int8.onnx").string());
    EXPECT_EQ(config["model_config"]["tokens"], (model / "tokens.txt").string());
    EXPECT_EQ(config["model_config"]["num_threads"], 4);
    EXPECT_EQ(config["model_config"]["debug"], 0);
    EXPECT_EQ(config["model_config"]["provider"], "cpu");
    EXPECT_EQ(config["model_config"]["model_type"], "nemo_transducer");
    EXPECT_EQ(config["decoding_method"], "greedy_search");
    EXPECT_EQ(entries[1], (Json{{"call", "SherpaOnnxDestroyOfflineRecognizer"}}));
    // The encoder path is checked first, so the swapped pair is reported as a wrong encoder.
    EXPECT_NE(entries[2]["error"].get<std::string>().find("is not the tone Parakeet encoder"),
              std::string::npos);
    EXPECT_NE(entries[3]["error"].get<std::string>().find("tokens: "), std::string::npos);
    EXPECT_NE(entries[4]["error"].get<std::string>().find("lacks the token"), std::string::npos);
}

TEST_F(SherpaStandInTest, DecodesWindowsThatStartOnATenthOfASecondAtAnyRate) {
    auto* recognizer = create(Config(model));
    ASSERT_NE(recognizer, nullptr);
    // Spaces give no token of their own; the mark on the next word's first character carries them.
    const std::vector<std::string> tokens = {"\u2581H", "i", "\u2581м", "и", "р", "\u2581x", "y", "z"};
    for (const int rate : {16000, 48000}) {
        const auto audio = speech("Hi мир xyz", rate);
        // Windows from 0, 0.1 s and 0.1 s after the lead silence: the last starts mid-"H".
        for (const int tenths : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz from " << tenths << "/10 s");
            // At 48000 Hz, two tenths of a second is 48000 * 2 / 10 = 9600 samples; at 16000 Hz it
            // is 3200.
            const size_t from = static_cast<size_t>(tenths) * rate / 10;
            const Decoded decoded =
                decode(recognizer, {audio.begin() + static_cast<long>(from), audio.end()}, rate);
            ASSERT_TRUE(decoded.result);
            if (tenths < 2) {
                EXPECT_EQ(decoded.text, "Hi мир xyz");
                EXPECT_EQ(decoded.tokens, tokens);
                const double shift = tenths * 0.1;
                // Token 2 is "м", whose frame starts at 5 * 0.08 = 0.40 s of the recording. Times
                // count from the window's start, so a window from 0.1 s expects 0.30 s. The
                // tolerance is one sample at 16000 Hz.
                EXPECT_NEAR(decoded.timestamps[2], 5 * 0.08 - shift, 1.0 / 16000);
                EXPECT_NEAR(decoded.durations[2], 0.08, 1.0 / 16000);
            } else {
                // 0.04 s of the "H" frame's 0.08 s remain: half of it, so it counts.
                EXPECT_EQ(decoded.text, "Hi мир xyz");
                // The "H" frame runs from 0.16 s to 0.24 s and the window starts at 0.20 s, so the
                // token begins at 0 and keeps the remaining 0.04 s.
                EXPECT_NEAR(decoded.timestamps[0], 0.0, 1e-6);
                EXPECT_NEAR(decoded.durations[0], 0.04, 1.0 / 16000);
            }
        }
    }
    const auto entries = journal();
    // One create and two rates of three windows make seven entries; the recogniser is destroyed
    // after the journal is read. The last entry is thus the 48000 Hz window from 0.2 s, which is
    // 9600 samples shorter than the full audio.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[6]["call"], "SherpaOnnxDecodeOfflineStream");
    EXPECT_EQ(entries[6]["sample_rate"], 48000);
    EXPECT_EQ(entries[6]["samples"], speech("Hi мир xyz", 48000).size() - 9600);
    destroy(recognizer);
}

TEST_F(SherpaStandInTest, FaultsFromTheEnvironment) {
    auto* recognizer = create(Config(model));
    ASSERT_NE(recognizer, nullptr);
    const auto audio = speech("Hello world", 16000);
    // Joining the tokens shows the words and their marks in one string, which makes a missing or
    // added token easy to compare with the text.
    const auto spelled = [](const Decoded& d) {
        std::string joined;
        for (const auto& token : d.tokens) {
            joined += token;
        }
        return joined;
    };

    ::setenv("MARLET_SHERPA_STANDIN_FAULTS", "null-stream", 1);
    EXPECT_FALSE(decode(recognizer, audio, 16000).stream);
    ::setenv("MARLET_SHERPA_STANDIN_FAULTS", "null-result", 1);
    // The decode itself still runs here and counts towards the recogniser's total; only the result
    // is withheld.
    const Decoded noResult = decode(recognizer, audio, 16000);
    EXPECT_TRUE(noResult.stream);
    EXPECT_FALSE(noResult.result);
    ::setenv("MARLET_SHERPA_STANDIN_FAULTS", "too-many-tokens", 1);
    // The ten characters of "Hello world" give ten tokens, and 99991 more are added to reach the
    // total.
    EXPECT_EQ(decode(recognizer, audio, 16000).tokens.size(), 100001u);
    ::setenv("MARLET_SHERPA_STANDIN_FAULTS", "tokens-mismatch", 1);
    const Decoded mismatch = decode(recognizer, audio, 16000);
    EXPECT_EQ(mismatch.text, "Hello world");
    // The last token, "d", is gone while the text above still has it.
    EXPECT_EQ(spelled(mismatch), "\u2581Hello\u2581worl");

    // The recogniser has decoded before: its windows now disagree with the first.
    ::setenv("MARLET_SHERPA_STANDIN_FAULTS", "seams", 1);
    // This is the recogniser's fourth decode, as null-stream never reached one, so each word gains
    // an "x" in both text and tokens.
    const Decoded seams = decode(recognizer, audio, 16000);
    EXPECT_EQ(seams.text, "Hellox worldx");
    EXPECT_EQ(spelled(seams), "\u2581Hellox\u2581worldx");
    destroy(recognizer);
    // A new recogniser counts from zero, so its first decode is plain and its second is altered,
    // with the same fault set throughout.
    auto* fresh = create(Config(model));
    EXPECT_EQ(decode(fresh, audio, 16000).text, "Hello world");
    EXPECT_EQ(decode(fresh, audio, 16000).text, "Hellox worldx");
    destroy(fresh);

    ::unsetenv("MARLET_SHERPA_STANDIN_FAULTS");
    // The handle is assigned inside the call so that it can be destroyed afterwards; the earlier
    // one was already given back.
    const Decoded clean = decode(recognizer = create(Config(model)), audio, 16000);
    EXPECT_EQ(spelled(clean), "\u2581Hello\u2581world");
    destroy(recognizer);
}

// The embedding the library gives for `samples`, or none, through its functions by name.
std::optional<std::vector<float>> speakerEmbedding(const Library& library, const std::string& modelFile,
                                                   const std::vector<float>& samples) {
    const auto create = library.function<SherpaOnnxCreateSpeakerEmbeddingExtractorFunction>(
        "SherpaOnnxCreateSpeakerEmbeddingExtractor");
    // The configuration borrows the path's characters, and modelFile outlives the call that reads
    // them.
    SherpaOnnxSpeakerEmbeddingExtractorConfig config{modelFile.c_str(), 1, 0, "cpu"};
    const auto* extractor = create(&config);
    if (extractor == nullptr) {
        return std::nullopt;
    }
    const auto* stream = library.function<SherpaOnnxSpeakerEmbeddingExtractorCreateStreamFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorCreateStream")(extractor);
    library.function<SherpaOnnxOnlineStreamAcceptWaveformFunction>("SherpaOnnxOnlineStreamAcceptWaveform")(
        stream, 16000, samples.data(), static_cast<int32_t>(samples.size()));
    const auto isReady = library.function<SherpaOnnxSpeakerEmbeddingExtractorIsReadyFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorIsReady");
    // All the samples are already in the stream, so the 0 can come only from the missing
    // end-of-input call.
    EXPECT_EQ(isReady(extractor, stream), 0) << "not ready before the input is finished";
    library.function<SherpaOnnxOnlineStreamInputFinishedFunction>("SherpaOnnxOnlineStreamInputFinished")(
        stream);
    std::optional<std::vector<float>> embedding;
    // Audio shorter than a frame stays unready even when finished. That leaves the optional empty,
    // which looks to the caller the same as a model that failed to load.
    if (isReady(extractor, stream) != 0) {
        const float* values = library.function<SherpaOnnxSpeakerEmbeddingExtractorComputeEmbeddingFunction>(
            "SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding")(extractor, stream);
        const int32_t dim = library.function<SherpaOnnxSpeakerEmbeddingExtractorDimFunction>(
            "SherpaOnnxSpeakerEmbeddingExtractorDim")(extractor);
        // The values belong to the library until destroyed, so they are copied first. The array's
        // length comes from the extractor, as the pointer alone does not carry it.
        embedding = std::vector<float>(values, values + dim);
        library.function<SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbeddingFunction>(
            "SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding")(values);
    }
    library.function<SherpaOnnxDestroyOnlineStreamFunction>("SherpaOnnxDestroyOnlineStream")(stream);
    // Called after the stream is destroyed, through a function type spelled out here, which must
    // match the library's signature.
    library.function<void (*)(const SherpaOnnxSpeakerEmbeddingExtractor*)>(
        "SherpaOnnxDestroySpeakerEmbeddingExtractor")(extractor);
    return embedding;
}

// Gives 1 for the same direction and 0 for perpendicular ones, whatever the lengths, so louder or
// longer speech does not count. Both vectors must be of equal size. An all-zero vector gives NaN,
// which fails either comparison in the test below.
double cosine(const std::vector<float>& a, const std::vector<float>& b) {
    double dot = 0, na = 0, nb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return dot / std::sqrt(na * nb);
}

// The rate stays at the encoder's default, while speakerEmbedding() declares 16000 Hz, so the two
// must agree.
std::vector<float> voiced(std::string_view text, int voice) {
    marlet::tone::ToneSpeech::Options options;
    options.voice = voice;
    return marlet::tone::ToneSpeech::encode(text, options).value();
}

} // namespace

TEST(SherpaSpeakerEmbeddingTest, OneVoiceStaysNearItselfAndTwoVoicesFarApartUnderAnySpeech) {
    marlet::testing::TempFolder folder;
    const std::string modelFile = (folder.path() / "speaker.onnx").string();
    ASSERT_TRUE(marlet::standins::sherpa::SpeakerModelFile::write(modelFile));
    Library library(SHERPA_LIBRARY);
    ASSERT_TRUE(library.isOpen());

    // The first two differ in words and share a voice; the first and third share words and differ
    // in voice. Together they show that the direction follows the voice and not the text.
    const auto first = speakerEmbedding(library, modelFile, voiced("привет как дела", 1));
    const auto again = speakerEmbedding(library, modelFile, voiced("совсем другие слова", 1));
    const auto other = speakerEmbedding(library, modelFile, voiced("привет как дела", 2));
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(first->size(), 8u);
    EXPECT_GT(cosine(*first, *again), 0.99);
    EXPECT_LT(cosine(*first, *other), 0.05);
    EXPECT_EQ(marlet::tone::ToneSpeech::decode(voiced("привет как дела", 2)), "привет как дела")
        << "the voice leaves the words as they were";
    EXPECT_FALSE(marlet::tone::ToneSpeech::encode("a", {.voice = 5})) << "voices are 1 to 4";

    // At 16000 Hz, 100 samples last 6.25 ms, well under the 80 ms frame.
    EXPECT_FALSE(speakerEmbedding(library, modelFile, std::vector<float>(100, 0.1f)))
        << "shorter than a frame";
    // Truncating replaces the valid model in place, and the file is closed before the next line
    // loads it.
    std::ofstream(modelFile, std::ios::trunc) << "another model";
    EXPECT_FALSE(speakerEmbedding(library, modelFile, voiced("привет", 1))) << "the model does not load";
    EXPECT_FALSE(speakerEmbedding(library, (folder.path() / "missing.onnx").string(), voiced("привет", 1)));
}

} // namespace marlet::testing
