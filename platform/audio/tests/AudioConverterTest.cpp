/*
 * Drives AudioConverter through its pull interface: a convert call gets an output buffer and a
 * callback that hands over input or says why there is none. The helpers cut a synthetic source
 * into equal buffers, feed them one per call and then signal the end until the converter is
 * drained. The tests compare lengths, decoded text, exact samples and statuses, and check which
 * formats are refused. Scripted failures are set on the shared Audio before the converter is made,
 * as that is when a converter picks them up.
 */
#include "platform/audio/AudioConverter.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <vector>

namespace marlet::platform {
namespace {

using Status = AudioConverter::OutputStatus;
using Input = AudioConverter::InputStatus;

// The target of most conversions here. It is mono, which is why reading channel 0 of the output is
// enough.
const AudioFormat capture = AudioFormat::standard(16000, 1);

// Buffers of `frames` frames of the source's audio in its own format.
std::vector<PCMBuffer> buffersOf(const MicrophoneSource& source, std::uint32_t frames) {
    const AudioFormat format = source.format();
    // Rendered audio is interleaved and the buffers are filled channel by channel, so it goes
    // through this scratch space.
    std::vector<float> interleaved(std::size_t{frames} * format.channelCount);
    std::vector<PCMBuffer> buffers;
    // The last buffer starts before the end of the source but is rendered and marked full like the
    // others: 2500 frames in buffers of 1024 give 3 buffers, 3072 frames.
    for (std::int64_t at = 0; at < *source.frames(); at += frames) {
        source.render(at, frames, interleaved.data());
        auto buffer = PCMBuffer::make(format, frames);
        for (std::uint32_t c = 0; c < format.channelCount; ++c) {
            for (std::uint32_t f = 0; f < frames; ++f) {
                // With two channels, frame 5 of channel 1 is at 5 * 2 + 1 = 11.
                buffer->floatChannelData(c)[f] = interleaved[std::size_t{f} * format.channelCount + c];
            }
        }
        buffer->setFrameLength(frames);
        buffers.push_back(std::move(*buffer));
    }
    return buffers;
}

// Takes channel 0 as a contiguous run, which suits mono float output.
void append(std::vector<float>& out, const PCMBuffer& buffer) {
    out.insert(out.end(), buffer.floatChannelData(0), buffer.floatChannelData(0) + buffer.frameLength());
}

// One buffer a call, as a capture hands them over, then the final drain.
struct Conversion {
    std::vector<float> samples;
    std::vector<Status> statuses;
    // Counts the convert calls of the drain, the one that answers endOfStream included.
    int drainPasses = 0;
};

Conversion convertAndDrain(AudioConverter& converter, const std::vector<PCMBuffer>& buffers) {
    Conversion result;
    for (const auto& buffer : buffers) {
        // Room for the converted buffer plus 32 frames: 1024 frames at 48000 Hz need 342, so the
        // capacity is 374. With space to spare, the call ends because the input ran dry and not
        // because the output is full.
        const auto capacity = static_cast<std::uint32_t>(
            std::ceil(capture.sampleRate * buffer.frameLength() / buffer.format().sampleRate) + 32);
        auto output = PCMBuffer::make(capture, capacity);
        bool given = false;
        auto status = converter.convert(*output, [&](std::uint32_t, Input& s) -> const PCMBuffer* {
            // The status is chosen before `given` flips below. The first ask gets the buffer, a
            // second one in the same call gets null and noDataNow.
            s = given ? Input::noDataNow : Input::haveData;
            return std::exchange(given, true) ? nullptr : &buffer;
        });
        EXPECT_TRUE(status);
        // A failed call is recorded as an error status, so there is one status for each input
        // buffer either way.
        result.statuses.push_back(status.value_or(Status::error));
        append(result.samples, *output);
    }
    // The cap of 32 passes ends the loop for a converter that never reaches the end of its stream;
    // an error doesn't stop it sooner.
    for (Status status = Status::haveData; status != Status::endOfStream && result.drainPasses < 32;) {
        auto output = PCMBuffer::make(capture, 8192);
        auto drained = converter.convert(*output, [](std::uint32_t, Input& s) -> const PCMBuffer* {
            s = Input::endOfStream;
            return nullptr;
        });
        ++result.drainPasses;
        status = drained.value_or(Status::error);
        append(result.samples, *output);
    }
    return result;
}

using AudioConverterTest = testing::PlatformTest;

TEST_F(AudioConverterTest, CaptureRatesConvertToSixteenKilohertzMonoAndKeepTheirTiming) {
    const std::string text = "The quick brown fox\njumps over 12 lazy dogs.";
    struct Case {
        double rate;
        std::uint32_t channels;
    };
    // The first case keeps the rate and changes just the channel count; the other three resample
    // as well.
    for (auto [rate, channels] : {Case{16000, 2}, Case{44100, 1}, Case{44100, 2}, Case{48000, 2}}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " ch");
        auto source = MicrophoneSource::toneSpeech(text, rate, channels);
        ASSERT_TRUE(source);
        auto converter = AudioConverter::make(source->format(), capture);
        ASSERT_TRUE(converter);
        const auto result = convertAndDrain(*converter, buffersOf(*source, 1024));
        // The source rounded up to whole buffers, since that is what buffersOf feeds in. 3072
        // frames at 48000 Hz should come out as 1024, give or take 2.
        const double inputFrames = std::ceil(static_cast<double>(*source->frames()) / 1024) * 1024;
        EXPECT_NEAR(result.samples.size(), inputFrames * 16000 / rate, 2);
        // Decoding gives back the canonical form of the text, so the raw string isn't what it is
        // compared with.
        EXPECT_EQ(tone::ToneSpeech::decode(result.samples), tone::ToneSpeech::canonicalText(text));
        // Each buffer is taken whole and what the resampler holds back comes out in the drain.
        for (Status status : result.statuses) {
            EXPECT_EQ(status, Status::inputRanDry);
        }
        EXPECT_LE(result.drainPasses, 2);
    }
}

TEST_F(AudioConverterTest, SameRateConversionsChangeOnlyLayoutTypeAndChannels) {
    const AudioFormat stereoInt16{16000, 2, AudioFormat::Sample::int16, true};
    auto converter = AudioConverter::make(stereoInt16, capture);
    ASSERT_TRUE(converter);
    auto input = PCMBuffer::make(stereoInt16, 3);
    // Three stereo frames. Mixing down averages each pair before scaling by 32768: (16384 + 0) / 2
    // gives 0.25, and (100 + 300) / 2 gives 200 / 32768.
    const std::int16_t samples[] = {16384, 0, -32768, -32768, 100, 300};
    std::copy(std::begin(samples), std::end(samples), input->int16ChannelData(0));
    input->setFrameLength(3);
    // Exactly as many frames as the input has. The callback would offer the same buffer at every
    // ask, so it is the full output that ends the call, with haveData.
    auto output = PCMBuffer::make(capture, 3);
    auto status = converter->convert(*output, [&](std::uint32_t, Input& s) {
        s = Input::haveData;
        return &*input;
    });
    EXPECT_EQ(status, Status::haveData) << "a full output buffer";
    ASSERT_EQ(output->frameLength(), 3u);
    EXPECT_EQ(std::vector<float>(output->floatChannelData(0), output->floatChannelData(0) + 3),
              (std::vector<float>{0.25f, -1.0f, 200.0f / 32768}));

    // Mono float to interleaved stereo 16-bit copies the channel and clips.
    auto widen = AudioConverter::make(capture, stereoInt16);
    auto mono = PCMBuffer::make(capture, 2);
    mono->floatChannelData(0)[0] = 0.5f;
    mono->floatChannelData(0)[1] = 1.5f;
    mono->setFrameLength(2);
    // Room for 4 frames with 2 to come, so the converter has to ask again and learns of the end
    // within the same call.
    auto wide = PCMBuffer::make(stereoInt16, 4);
    EXPECT_EQ(widen->convert(*wide,
                             [&, given = false](std::uint32_t, Input& s) mutable -> const PCMBuffer* {
                                 // The second ask still returns the buffer along with endOfStream.
                                 // The 2 frames expected below show that it isn't taken again.
                                 s = std::exchange(given, true) ? Input::endOfStream : Input::haveData;
                                 return &*mono;
                             }),
              Status::endOfStream);
    ASSERT_EQ(wide->frameLength(), 2u);
    // The mono samples appear in both channels: 0.5 as 16384, and 1.5 clipped to 32767.
    EXPECT_EQ(std::vector<std::int16_t>(wide->int16ChannelData(0), wide->int16ChannelData(0) + 4),
              (std::vector<std::int16_t>{16384, 16384, 32767, 32767}));
    // The end is final: a further call repeats endOfStream and empties the output, though this
    // callback sets no status.
    EXPECT_EQ(widen->convert(*wide, [](std::uint32_t, Input&) -> const PCMBuffer* { return nullptr; }),
              Status::endOfStream);
    EXPECT_EQ(wide->frameLength(), 0u);
}

TEST_F(AudioConverterTest, RefusesFormatsItCannotMapAndBuffersOfAnotherFormat) {
    // Refused in turn: three channels to two, a sample rate of 0, and a rate raised a
    // thousandfold.
    EXPECT_FALSE(AudioConverter::make(AudioFormat::standard(48000, 3), AudioFormat::standard(16000, 2)));
    EXPECT_FALSE(AudioConverter::make(AudioFormat::standard(0, 1), capture));
    EXPECT_FALSE(AudioConverter::make(AudioFormat::standard(16000, 1), AudioFormat::standard(16000000, 1)));
    auto converter = AudioConverter::make(AudioFormat::standard(48000, 1), capture);
    auto wrong = PCMBuffer::make(AudioFormat::standard(44100, 1), 16);
    wrong->setFrameLength(16);
    auto output = PCMBuffer::make(capture, 64);
    // The converter was made for 48000 Hz, so the 44100 Hz buffer is noticed once the callback
    // hands it over, and the call fails.
    auto status = converter->convert(*output, [&](std::uint32_t, Input& s) {
        s = Input::haveData;
        return &*wrong;
    });
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, static_cast<std::int64_t>(AudioConverter::Failure::inputFormat));
    auto wrongOutput = PCMBuffer::make(AudioFormat::standard(16000, 2), 64);
    // The callback is empty, yet the answer is the output failure: the output's format is checked
    // before any input is asked for.
    EXPECT_EQ(converter->convert(*wrongOutput, {}).error().code,
              static_cast<std::int64_t>(AudioConverter::Failure::outputFormat));
}

TEST_F(AudioConverterTest, ScriptsMakeLaterConvertersFail) {
    const AudioFormat from = AudioFormat::standard(48000, 2);
    // Supplies no audio, so whatever a scripted converter returns below comes from its script.
    auto endOfStream = [](std::uint32_t, Input& s) -> const PCMBuffer* {
        s = Input::endOfStream;
        return nullptr;
    };
    auto output = PCMBuffer::make(capture, 8192);
    Audio& audio = platform.shared<Audio>();

    // The script makes make() itself fail, while makeUnscripted() takes no notice of it.
    audio.scriptConverters(AudioConverter::Script::refusing());
    EXPECT_FALSE(AudioConverter::make(from, capture));
    EXPECT_TRUE(AudioConverter::makeUnscripted(from, capture));

    const AudioError failure{"Test", 9, "converter broke"};
    // Here make() succeeds and the error comes out of convert() unchanged.
    audio.scriptConverters(AudioConverter::Script::failing(failure));
    EXPECT_EQ(AudioConverter::make(from, capture)->convert(*output, endOfStream).error(), failure);
    // A different kind of failure: the call returns a value, and that value is the error status.
    audio.scriptConverters(AudioConverter::Script::answeringErrorStatus());
    EXPECT_EQ(AudioConverter::make(from, capture)->convert(*output, endOfStream), Status::error);

    // One frame and haveData at each pass, although the input has ended; a caller that waits for
    // endOfStream needs its own limit.
    audio.scriptConverters(AudioConverter::Script::draining(AudioConverter::Script::Drain::neverEnds));
    auto endless = AudioConverter::make(from, capture);
    for (int pass = 0; pass < 40; ++pass) {
        ASSERT_EQ(endless->convert(*output, endOfStream), Status::haveData);
        ASSERT_EQ(output->frameLength(), 1u);
    }
    // The opposite case: no frames and inputRanDry, again in answer to an ended input.
    audio.scriptConverters(AudioConverter::Script::draining(AudioConverter::Script::Drain::stalls));
    auto stalled = AudioConverter::make(from, capture);
    EXPECT_EQ(stalled->convert(*output, endOfStream), Status::inputRanDry);
    EXPECT_EQ(output->frameLength(), 0u);

    // An empty script brings back normal converters, which end at once when there was no input.
    audio.scriptConverters({});
    EXPECT_EQ(AudioConverter::make(from, capture)->convert(*output, endOfStream), Status::endOfStream);
}

} // namespace
} // namespace marlet::platform
