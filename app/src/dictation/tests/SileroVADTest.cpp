/*
 * Checks the path from a weight file to milliseconds of speech. Small networks are built in
 * memory, altered by one detail each, written to a temporary folder and loaded, which shows what
 * the loader accepts and refuses. The weights in the resources folder and a set tuned to tones
 * then run over recorded phrases, silence and generated noise. Probabilities come back one per
 * window of 512 samples, and SpeechPresence turns them into time. The last tests follow the search
 * for the weight file and the instance that callers share, where a failed load must leave room for
 * a later one.
 */
#include "dictation/SileroVAD.hpp"

#include "common/DeveloperRoot.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/SileroVADFile.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/SileroVADWeights.hpp"
#include "tests/support/TempHome.hpp"

#include <bit>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <limits>

namespace marlet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

const std::filesystem::path fixtures =
    std::filesystem::path(MARLET_SOURCE_DIR) / "app/src/dictation/tests/fixtures";
const std::filesystem::path shippedWeights =
    std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources" / whisperVADModelFileName;
// Infinity is later than any clock reading, so a call given this deadline can't run out of time.
constexpr double never = std::numeric_limits<double>::infinity();

// Throws when the file can't be read, so a missing fixture ends the test with its path instead of
// passing on as empty audio or empty weights.
std::string read(const std::filesystem::path& path) {
    auto bytes = testing::readBack(path);
    if (!bytes) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return *bytes;
}

// The value() call throws if the file yields no PCM data, so a damaged fixture can't pass for a
// recording without samples.
std::vector<float> samplesOf(const std::filesystem::path& wav) {
    return SpeechPresence::samples(NativePilotAudio::pcmData(read(wav)).value());
}

// The faint noise of the Whisper server's warm-up recording: 16-bit samples between -50 and 50.
std::vector<float> warmUpNoise() {
    // The fixed seed and the unsigned arithmetic, which wraps modulo 2^32, give the same noise on
    // every run, so the expected results stay stable.
    std::uint32_t state = 20260819;
    std::vector<float> out(8000);
    for (float& sample : out) {
        state = state * 1664525u + 1013904223u;
        // The remainder is 0 to 100. It must become an int before 50 is taken off, because an
        // unsigned 0 - 50 would wrap to a huge value instead of giving -50.
        sample = static_cast<float>(static_cast<int>((state >> 16) % 101) - 50) / 32768.0f;
    }
    return out;
}

// Uniform white noise between -0.1 and 0.1 (-20 dB full scale).
std::vector<float> whiteNoise(std::size_t count) {
    std::uint32_t state = 7;
    std::vector<float> out(count);
    for (float& sample : out) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up to
        // just under 2, so the sample runs from -0.1 to just under 0.1.
        sample = 0.1f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// Wraps samples in a 44-byte header as 16-bit mono PCM at 16 kHz, for the calls that take a whole
// WAV file. Samples must lie between -1 and 1: 1.0 becomes 32767, while anything larger no longer
// fits the 16-bit cast.
std::string wav(std::span<const float> samples) {
    std::string pcm;
    for (float s : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        pcm.push_back(static_cast<char>(value & 0xFF));
        pcm.push_back(static_cast<char>(value >> 8 & 0xFF));
    }
    // WAV numbers are little-endian; each char keeps the low eight bits of its shifted value.
    const auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // The RIFF size counts all that follows its own field: 4 bytes of "WAVE", 24 of the format
    // chunk, 8 of the data chunk's head, then the samples. The short literals need their explicit
    // length 4, since a string made from a plain literal would end at the first zero byte.
    return "RIFF" + u32(36 + pcm.size()) + "WAVEfmt " + u32(16) + std::string("\1\0\1\0", 4) + u32(16000) +
           u32(32000) + std::string("\2\0\x10\0", 4) + "data" + u32(pcm.size()) + pcm;
}

std::int64_t speechMilliseconds(const SileroVAD& vad, std::span<const float> samples) {
    return SpeechPresence::speechMilliseconds(vad.probabilities(samples, never).value(),
                                              SpeechPresence::threshold);
}

// A network whose every weight is 0 answers sigmoid(decoder bias) for every window.
SileroVADWeights constantNetwork(float decoderBias) {
    // With the weights at 0 the audio has no influence, so the expected answer can be worked out
    // by hand: a bias of 2 gives sigmoid(2), about 0.881, whatever the samples are.
    auto weights = SileroVADWeights::zeros({1, 1, 1});
    weights.tensor("_model.decoder.decoder.2.bias").values = {decoderBias};
    return weights;
}

float sigmoid(float v) {
    return 1.0f / (1.0f + std::exp(-v));
}

class SileroVADTest : public TempHomeTest {
protected:
    TempFolder folder;

    // The loader takes a path, so the bytes go through a file in the temporary folder. A refused
    // file comes back as an empty optional, not as an exception.
    std::optional<SileroVAD> load(const std::string& bytes) {
        return SileroVAD::load(folder.write("weights.bin", bytes));
    }
};

// A tensor record written byte by byte, for the rules the writer itself keeps.
std::string rawTensor(std::uint32_t dimensionCount, std::uint32_t type, std::vector<std::uint32_t> dimensions,
                      std::string_view name, std::string_view payload) {
    // The order is dimension count, name length, element type, then dimensions, name and payload.
    // Nothing compares the payload with the dimensions or the count with the list, so a caller can
    // write records that contradict themselves.
    std::string out;
    for (std::uint32_t v : {dimensionCount, static_cast<std::uint32_t>(name.size()), type}) {
        out += std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    }
    for (std::uint32_t d : dimensions) {
        out += std::string{char(d), char(d >> 8), char(d >> 16), char(d >> 24)};
    }
    return out + std::string(name) + std::string(payload);
}

TEST_F(SileroVADTest, TheLoaderKeepsEveryRuleOfTheFormat) {
    struct Case {
        std::string what;
        std::function<std::string(SileroVADWeights&)> make;
        bool loads;
    };
    const auto bytes = [](SileroVADWeights& w) { return w.bytes(); };
    // The returned lambda outlives this call, so it copies the change; a reference to the
    // parameter would dangle by the time the case runs.
    const auto changed = [&](std::function<void(SileroVADWeights&)> change) {
        return [change, bytes](SileroVADWeights& w) {
            change(w);
            return bytes(w);
        };
    };
    const auto appended = [](std::string tail) {
        return [tail](SileroVADWeights& w) { return w.bytes() + tail; };
    };
    // Four zero bytes are the payload of a single 32-bit element.
    const std::string one(4, '\0');
    // An extra tensor by itself loads, so a refused "extra" record is refused for its malformed
    // field. The 32 GiB case claims 65536 * 65536 * 2 elements of 4 bytes, 2^35 bytes, but brings
    // only four. In the UTF-8 case 0xC3 opens a two-byte character that "(" can't complete.
    const Case cases[] = {
        {"a whole file", bytes, true},
        {"half-precision elements", changed([](auto& w) {
             for (auto& t : w.tensors) {
                 t.half = true;
             }
         }),
         true},
        {"an unknown tensor", appended(rawTensor(1, 0, {1}, "extra", one)), true},
        {"a tensor without dimensions", appended(rawTensor(0, 0, {}, "scalar", one)), true},
        {"another magic", changed([](auto& w) { w.magic = 0x67676D6D; }), false},
        {"header text length 2^31",
         [](auto& w) {
             auto b = w.bytes();
             // Byte 7 is the highest byte of the little-endian length that follows the four magic
             // bytes, so 0x80 sets its bit 31.
             b[7] = '\x80';
             return b;
         },
         false},
        {"three layers", changed([](auto& w) { w.layers.pop_back(); }), false},
        {"a kernel of 5", changed([](auto& w) { w.layers[2].kernelSize = 5; }), false},
        {"a layer table that does not chain", changed([](auto& w) {
             w.layers[1].inChannels = 2;
             // The tensor is resized along with the table, 3 * 2 * 1 = 6 values, so the two agree.
             // What remains wrong is the chain: layer 0 gives one channel and layer 1 now expects
             // two.
             w.tensor("_model.encoder.1.reparam_conv.weight") = {
                 "_model.encoder.1.reparam_conv.weight", {3, 2, 1}, std::vector<float>(6)};
         }),
         false},
        {"a first layer of 128 inputs", changed([](auto& w) {
             w.layers[0].inChannels = 128;
             // Again the tensor follows the table, 3 * 128 * 1 = 384 values, which leaves the
             // input count as the only fault.
             w.tensor("_model.encoder.0.reparam_conv.weight") = {
                 "_model.encoder.0.reparam_conv.weight", {3, 128, 1}, std::vector<float>(384)};
         }),
         false},
        {"a bias against the layer table", changed([](auto& w) {
             // The record is whole in itself, two values for a dimension of 2, and conflicts only
             // with the channel count in the layer table.
             w.tensor("_model.encoder.2.reparam_conv.bias") = {
                 "_model.encoder.2.reparam_conv.bias", {2}, {0, 0}};
         }),
         false},
        {"a basis of 257 rows", changed([](auto& w) {
             auto& t = w.tensor("_model.stft.forward_basis_buffer");
             t.dimensions = {256, 1, 257};
             // The values grow with the dimensions; otherwise the payload would come out short and
             // the file would fail for that reason instead.
             t.values.resize(256 * 257);
         }),
         false},
        {"a missing tensor", changed([](auto& w) {
             std::erase_if(w.tensors, [](const auto& t) { return t.name == "_model.decoder.rnn.bias_hh"; });
         }),
         false},
        {"a decoder bias of dimensions [1]",
         changed([](auto& w) { w.tensor("_model.decoder.decoder.2.bias").dimensions = {1}; }), false},
        {"a trailing byte", appended("x"), false},
        {"a trailing part tensor", appended(rawTensor(1, 0, {4}, "part", one)), false},
        {"element type 2", appended(rawTensor(1, 2, {1}, "extra", one)), false},
        {"five dimensions", appended(rawTensor(5, 0, {1, 1, 1, 1, 1}, "extra", one)), false},
        {"a negative dimension", appended(rawTensor(1, 0, {0x80000000u}, "extra", "")), false},
        {"a zero dimension", appended(rawTensor(1, 0, {0}, "extra", "")), false},
        {"dimensions overflowing 64 bits",
         appended(rawTensor(4, 0, {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu}, "extra", "")), false},
        {"32 GiB claimed", appended(rawTensor(3, 0, {65536, 65536, 2}, "extra", one)), false},
        {"a name that is not UTF-8", appended(rawTensor(1, 0, {1}, "\xC3(", one)), false},
        {"a cut file",
         [](auto& w) {
             auto b = w.bytes();
             // Cutting three bytes leaves the last tensor with an incomplete final element.
             return b.substr(0, b.size() - 3);
         },
         false},
    };
    for (const auto& c : cases) {
        // Each case starts from a new valid network, so one case's change can't cause the refusal
        // of the next.
        auto weights = constantNetwork(0.5f);
        EXPECT_EQ(load(c.make(weights)).has_value(), c.loads) << c.what;
    }
    EXPECT_FALSE(SileroVAD::load(folder.path() / "absent.bin"));
}

TEST_F(SileroVADTest, ALaterTensorReplacesAnEarlierOneOfTheSameName) {
    auto weights = constantNetwork(-1.0f);
    // The network's own bias of -1 would give about 0.269. The appended bytes are the
    // little-endian float 2.0, so about 0.881 shows that the later record won. The record has no
    // dimensions because the loader refuses this bias with dimensions [1].
    const auto vad = load(weights.bytes() +
                          rawTensor(0, 0, {}, "_model.decoder.decoder.2.bias", std::string("\0\0\0\x40", 4)));
    ASSERT_TRUE(vad);
    // Ten samples fill only part of a window, which still gives one probability.
    EXPECT_THAT(vad->probabilities(std::vector<float>(10, 0.5f), never).value(),
                ElementsAre(FloatNear(sigmoid(2), 1e-6)));
}

TEST_F(SileroVADTest, HalfPrecisionBitsBecomeTheSameValue) {
    struct Case {
        std::uint16_t bits;
        float value;
    };
    // The values sit at the edges of the format: smallest and largest subnormal, smallest normal,
    // largest finite, both infinities. For 0x3555 the exponent gives 1/4 and the fraction
    // 341/1024, so 1.3330078125 / 4 = 0.333251953125. A float holds every half value exactly,
    // hence the comparison without tolerance.
    const Case cases[] = {
        {0x0000, 0.0f},
        {0x0001, std::ldexp(1.0f, -24)},
        {0x03FF, 1023 * std::ldexp(1.0f, -24)},
        {0x0400, std::ldexp(1.0f, -14)},
        {0x3C00, 1.0f},
        {0x3555, 0.333251953125f},
        {0xC000, -2.0f},
        {0x7BFF, 65504.0f},
        {0x8001, -std::ldexp(1.0f, -24)},
        {0x7C00, std::numeric_limits<float>::infinity()},
        {0xFC00, -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SileroVADFile::halfToFloat(c.bits), c.value) << std::hex << c.bits;
    }
    // Negative zero equals zero under ==, so only the sign bit can show that the sign was kept.
    EXPECT_TRUE(std::signbit(SileroVADFile::halfToFloat(0x8000)));
    for (std::uint16_t nan : {0x7E00, 0x7C01, 0xFFFF}) {
        EXPECT_TRUE(std::isnan(SileroVADFile::halfToFloat(nan))) << std::hex << nan;
    }
}

TEST_F(SileroVADTest, WindowsCoverEverySampleAndTheDeadlineIsReadBeforeTheFirst) {
    const auto vad = SileroVAD::load(shippedWeights);
    ASSERT_TRUE(vad);
    auto samples = samplesOf(fixtures / "espeak-phrase.wav");
    // 513 is one full window of 512 samples plus a single sample, the shortest input that needs
    // two windows.
    samples.resize(513);
    const auto two = vad->probabilities(samples, never);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    samples.resize(1024, 0.0f); // the second window is its one sample and 511 zeros
    EXPECT_EQ(*two, vad->probabilities(samples, never).value());

    const double now = clock.uptime();
    // A deadline just past gives nullopt, while one equal to the current uptime still lets the
    // window run. The second check relies on clock.uptime() not moving between the calls.
    EXPECT_EQ(vad->probabilities(std::vector<float>(1, 0.1f), now - 0.001), std::nullopt);
    EXPECT_EQ(vad->probabilities(std::vector<float>(1, 0.1f), now)->size(), 1u);
    // Without samples there is no window before which to read the deadline, so even a past one
    // gives an empty list and not nullopt.
    EXPECT_EQ(vad->probabilities({}, now - 1), std::vector<float>{});
}

// The shipped weights are the Silero network's: what the network's own runtime answers for the
// espeak-ng phrase (window by window, given the same padding) is what the app computes.
TEST_F(SileroVADTest, TheShippedWeightsAnswerAsTheNetworksOwnRuntime) {
    // One value per window: 1.87 s at 16 kHz is about 29920 samples, or 58.4 windows, so the
    // padded last one makes 59. Pointwise also fails if the number of windows differs.
    const std::vector<float> runtime = {
        0.006627, 0.077319, 0.030447, 0.945660, 0.997347, 0.999216, 0.999412, 0.281555, 0.978724, 0.746906,
        0.993852, 0.999677, 0.999956, 0.999894, 0.999918, 0.999985, 0.999985, 0.999990, 0.999992, 0.999991,
        0.999990, 0.999993, 0.999980, 0.999965, 0.999986, 0.999997, 0.999974, 0.999889, 0.999985, 0.999984,
        0.999992, 0.999994, 0.999965, 0.999966, 0.999992, 0.999967, 0.999953, 0.999951, 0.999982, 0.999979,
        0.999968, 0.999910, 0.999910, 0.999850, 0.999869, 0.999803, 0.999799, 0.999151, 0.997143, 0.980972,
        0.462959, 0.227518, 0.068652, 0.024457, 0.015335, 0.014610, 0.015183, 0.015689, 0.014889,
    };
    const auto vad = SileroVAD::load(shippedWeights);
    ASSERT_TRUE(vad);
    const auto speech = samplesOf(fixtures / "espeak-phrase.wav");
    EXPECT_THAT(vad->probabilities(speech, never).value(), Pointwise(FloatNear(1e-4), runtime));

    // Counted at 0.15, 49 of the 59 windows listed above are speech, 49 * 32 = 1568 ms, so the
    // bound leaves room for small changes.
    EXPECT_GE(speechMilliseconds(*vad, speech), 1200); // of a 1.87 s phrase
    EXPECT_EQ(speechMilliseconds(*vad, std::vector<float>(32000, 0.0f)), 0);
    EXPECT_EQ(speechMilliseconds(*vad, warmUpNoise()), 0);
    // Time comes in steps of 32 ms, so below 128 means at most three windows of this three-second
    // noise may be taken for speech.
    EXPECT_LT(speechMilliseconds(*vad, whiteNoise(48000)), 128);
}

TEST_F(SileroVADTest, HalfPrecisionWeightsAnswerAsTheirFullForm) {
    const auto file = SileroVADFile::parse(read(shippedWeights));
    ASSERT_TRUE(file);
    SileroVADWeights half;
    for (const auto& layer : file->layers) {
        // Only the channel counts are carried over; the kernel size stays at the writer's default.
        half.layers.push_back({layer.inChannels, layer.outChannels});
    }
    for (const auto& [name, tensor] : file->tensors) {
        // The last value marks the tensor for writing in half precision, so rounding happens in
        // bytes() and the parsed values are handed over as they are.
        half.tensors.push_back({name, tensor.dimensions, tensor.values, true});
    }
    const auto full = SileroVAD::load(shippedWeights);
    const auto rounded = load(half.bytes());
    ASSERT_TRUE(full && rounded);
    const auto speech = samplesOf(fixtures / "espeak-phrase.wav");
    // Rounded weights shift the answers slightly, hence a tolerance of 0.02 where the comparison
    // with the runtime allows 0.0001.
    EXPECT_THAT(rounded->probabilities(speech, never).value(),
                Pointwise(FloatNear(0.02f), full->probabilities(speech, never).value()));
}

// Tone speech is no speech to the real network; the weights of our design hear it.
TEST_F(SileroVADTest, TheToneWeightsHearTonePhrasesAndNothingElse) {
    const auto vad = SileroVAD::load(fixtures / "silero-tone-vad.bin");
    ASSERT_TRUE(vad);
    EXPECT_GE(speechMilliseconds(*vad, samplesOf(fixtures / "tone-phrase.wav")), 1000); // of 1.68 s
    const auto silence = vad->probabilities(std::vector<float>(16000, 0.0f), never).value();
    const auto noise = vad->probabilities(warmUpNoise(), never).value();
    // Looking at the highest window is stricter than asking for 0 ms of speech, which would accept
    // anything below the threshold.
    EXPECT_LT(std::ranges::max(silence), 0.01f);
    EXPECT_LT(std::ranges::max(noise), 0.01f);
}

TEST_F(SileroVADTest, TheSharedInstanceComesFromTheBundleAndRetriesAFailedLoad) {
    FixtureBundle bundle(folder.path());
    EXPECT_EQ(SileroVAD::weightsPath(), std::nullopt);
    EXPECT_EQ(SileroVAD::shared(), nullptr);
    // Without a network the check answers nullopt, "can't tell", which callers must keep apart
    // from 0, "no speech".
    EXPECT_EQ(SpeechPresence::check(read(fixtures / "tone-phrase.wav"), never), std::nullopt);

    bundle.writeResource(std::string(whisperVADModelFileName), "not weights");
    // The unreadable weights give nullptr, and that failure isn't remembered: the next call, after
    // the file is replaced, loads it. This has to come before the good load, because from then on
    // the same instance is returned.
    EXPECT_EQ(SileroVAD::shared(), nullptr);
    bundle.writeResource(std::string(whisperVADModelFileName), read(fixtures / "silero-tone-vad.bin"));
    const auto vad = SileroVAD::shared();
    ASSERT_NE(vad, nullptr);
    EXPECT_EQ(SileroVAD::shared(), vad);

    // An empty optional compares less than any number, so this fails too when the check gives no
    // answer.
    EXPECT_GE(SpeechPresence::check(read(fixtures / "tone-phrase.wav"), never), 1000);
    EXPECT_EQ(SpeechPresence::check(wav(std::vector<float>(16000, 0.0f)), never), 0);
    EXPECT_EQ(SpeechPresence::check(wav(warmUpNoise()), never), 0);
    // A past deadline and a WAV cut off after its first four bytes both end as nullopt, not as 0.
    EXPECT_EQ(SpeechPresence::check(read(fixtures / "tone-phrase.wav"), clock.uptime() - 1), std::nullopt);
    EXPECT_EQ(SpeechPresence::check("RIFF", never), std::nullopt);
}

TEST_F(SileroVADTest, ADeveloperRootsReleaseFolderServesWhenTheBundleHasNone) {
    if (!DeveloperRoot::isEnabled()) {
        GTEST_SKIP() << "a shipped build has no developer root";
    }
    FixtureBundle bundle(folder.path());
    std::filesystem::create_directories(folder.path() / "root/release");
    // An empty file is enough, since weightsPath looks for the file without loading it.
    const auto path = folder.write("root/release/" + std::string(whisperVADModelFileName), "");
    platform::Environment::current().set("MARLET_DEVELOPER_ROOT", (folder.path() / "root").string());
    EXPECT_EQ(SileroVAD::weightsPath(), path);
    // Once the bundle has the file too, it takes precedence over the developer root, which is
    // still set.
    bundle.writeResource(std::string(whisperVADModelFileName), "");
    EXPECT_EQ(SileroVAD::weightsPath(), bundle.resources() / whisperVADModelFileName);
}

} // namespace
} // namespace marlet::testing
