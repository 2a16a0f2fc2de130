/*
 * Measures how many seconds of audio can be written to a WAV file per second of wall time, once
 * with 48 kHz stereo going through a converter and once with 16 kHz mono written directly. Both
 * benchmarks build their input before the timed loop, then open, fill, close and delete one file
 * in each iteration. The gap between the two results is roughly the cost of converting.
 */
#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioFile.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "tests/support/TempFolder.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

using namespace marlet::platform;

namespace {

constexpr double seconds = 60;
constexpr std::uint32_t bufferFrames = 1024;
const AudioSettings captureSettings{AudioSettings::linearPCM, 16000.0, 1, 16, false, false, std::nullopt};

// `seconds` of noise in buffers of `bufferFrames`, as a capture hands them over.
std::vector<PCMBuffer> capturedBuffers(double rate, std::uint32_t channels) {
    const auto source = MicrophoneSource::noise(1, 0.3f, rate, channels);
    const auto total = static_cast<std::int64_t>(seconds * rate);
    std::vector<float> interleaved(std::size_t{bufferFrames} * channels);
    std::vector<PCMBuffer> buffers;
    // The count rounds up to whole buffers: 60 s at 48 kHz is 2,880,000 frames, or 2812.5 buffers,
    // so 2813 full ones are made.
    for (std::int64_t at = 0; at < total; at += bufferFrames) {
        source.render(at, bufferFrames, interleaved.data());
        auto buffer = PCMBuffer::make(AudioFormat::standard(rate, channels), bufferFrames);
        for (std::uint32_t c = 0; c < channels; ++c) {
            for (std::uint32_t f = 0; f < bufferFrames; ++f) {
                // Interleaved samples are split by channel: in stereo, frame 3 of channel 1 comes
                // from index 3 * 2 + 1 = 7.
                buffer->floatChannelData(c)[f] = interleaved[std::size_t{f} * channels + c];
            }
        }
        buffer->setFrameLength(bufferFrames);
        buffers.push_back(std::move(*buffer));
    }
    return buffers;
}

void reportRealTime(benchmark::State& state) {
    // kIsRate divides the total by the elapsed time, wall time under UseRealTime: 10 iterations in
    // 2 s report 600 / 2 = 300.
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// A capture of 60 s at 48 kHz stereo converted to 16 kHz mono and written to its capture file, buffer
// by buffer, with the final drain.
static void BM_ConvertAndWrite48kStereo(benchmark::State& state) {
    const auto buffers = capturedBuffers(48000, 2);
    const AudioFormat target = AudioFormat::standard(16000, 1);
    marlet::testing::TempFolder folder("marlet-audio-bench");
    int run = 0;
    for (auto _ : state) {
        const auto path = folder.path() / ("convert-" + std::to_string(run++) + ".wav");
        auto file = AudioFile::forWriting(path, captureSettings);
        auto converter = AudioConverter::make(buffers.front().format(), target);
        // Room for 1024 / 3 + 32 = 373 frames, against about 341.3 that one buffer yields at a
        // third of its rate; another source rate needs another divisor.
        auto output = PCMBuffer::make(target, bufferFrames / 3 + 32);
        for (const auto& buffer : buffers) {
            bool given = false;
            (void)converter->convert(*output, [&](std::uint32_t, AudioConverter::InputStatus& status) {
                // The first request in a convert call gets the buffer and any further one gets
                // noDataNow, so the same 1024 frames are not fed twice.
                status = std::exchange(given, true) ? AudioConverter::InputStatus::noDataNow
                                                    : AudioConverter::InputStatus::haveData;
                return &buffer;
            });
            (void)file->write(*output);
        }
        auto drain = PCMBuffer::make(target, 8192);
        // The body writes each full round; the write after the loop stores what the call that
        // ended it left in drain.
        while (converter->convert(*drain, [](std::uint32_t, AudioConverter::InputStatus& status) {
            status = AudioConverter::InputStatus::endOfStream;
            return nullptr;
        }) == AudioConverter::OutputStatus::haveData) {
            (void)file->write(*drain);
        }
        (void)file->write(*drain);
        (void)file->close();
        std::filesystem::remove(path);
    }
    reportRealTime(state);
}
BENCHMARK(BM_ConvertAndWrite48kStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same 60 s already at 16 kHz mono, written buffer by buffer without a converter.
static void BM_PlainWrite16kMono(benchmark::State& state) {
    const auto buffers = capturedBuffers(16000, 1);
    marlet::testing::TempFolder folder("marlet-audio-bench");
    int run = 0;
    for (auto _ : state) {
        const auto path = folder.path() / ("plain-" + std::to_string(run++) + ".wav");
        auto file = AudioFile::forWriting(path, captureSettings);
        for (const auto& buffer : buffers) {
            (void)file->write(buffer);
        }
        (void)file->close();
        std::filesystem::remove(path);
    }
    reportRealTime(state);
}
BENCHMARK(BM_PlainWrite16kMono)->Unit(benchmark::kMillisecond)->UseRealTime();
