#include "audio/EarlyCapture.hpp"
#include "audio/Recorder.hpp"
#include "audio/SelectedMicrophoneRecorder.hpp"
#include "audio/SpeechLevels.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempFolder.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;
using platform::AudioFormat;
using platform::PCMBuffer;
using platform::SampleBuffer;

namespace {

constexpr double captureSeconds = 60;
constexpr std::uint32_t bufferFrames = 1024;

// A session that runs whenever it is asked to: the benchmark hands the buffers over itself.
class RunningSession final : public SelectedMicrophoneCaptureSession {
public:
    bool isRunning() const override { return running_; }
    void startRunning() override { running_ = true; }
    void stopRunning() override { running_ = false; }

private:
    bool running_ = false;
};

// `captureSeconds` of noise as a capture output delivers it, in buffers of `bufferFrames`.
std::vector<SampleBuffer> deliveredBuffers(double rate, std::uint32_t channels) {
    const auto source = platform::MicrophoneSource::noise(1, 0.3f, rate, channels);
    const auto total = static_cast<std::int64_t>(captureSeconds * rate);
    std::vector<float> interleaved(std::size_t{bufferFrames} * channels);
    std::vector<SampleBuffer> buffers;
    for (std::int64_t at = 0; at < total; at += bufferFrames) {
        source.render(at, bufferFrames, interleaved.data());
        auto buffer = PCMBuffer::make(AudioFormat::standard(rate, channels), bufferFrames);
        buffer->assign(interleaved.data(), bufferFrames);
        buffers.emplace_back(std::make_shared<const PCMBuffer>(std::move(*buffer)));
    }
    return buffers;
}

// Records the buffers through the selected-microphone recorder: copy, convert, write, measure.
void recordThroughTheRecorder(benchmark::State& state, double rate, std::uint32_t channels) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    marlet::testing::TempFolder folder("marlet-capture-bench");
    platform::Environment::current().set("TMPDIR", folder.path().string());
    const auto buffers = deliveredBuffers(rate, channels);
    const DictationMicrophone microphone{"bench", "Bench", 0, std::nullopt};
    for (auto _ : state) {
        const auto url = *Recorder::makeCaptureURL();
        auto recorder = SelectedMicrophoneRecorder::make(
            url, Recorder::captureSettings(), microphone, [](std::string_view, platform::Date) {},
            [] { return std::make_shared<RunningSession>(); });
        (void)recorder->record();
        for (const auto& buffer : buffers) {
            recorder->didOutput(buffer);
        }
        recorder->stop();
        std::filesystem::remove(url);
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        captureSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// 60 s of 48 kHz stereo converted to the capture format and written, as the recorder receives it.
static void BM_RecorderConvertsAndWrites48kStereo(benchmark::State& state) {
    recordThroughTheRecorder(state, 48000, 2);
}
BENCHMARK(BM_RecorderConvertsAndWrites48kStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same 60 s already at 16 kHz mono, written as it comes.
static void BM_RecorderWrites16kMonoPlainly(benchmark::State& state) {
    recordThroughTheRecorder(state, 16000, 1);
}
BENCHMARK(BM_RecorderWrites16kMonoPlainly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One modifier event on the tap thread: the dictation key going down while a recording runs (the
// whole check up to the busy test), and a modifier that is no dictation or command key.
static void BM_EarlyCaptureHandleKey(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    auto capture = std::make_shared<EarlyCapture>(
        [](const std::filesystem::path&) -> std::expected<EarlyCapture::Device, platform::AudioError> {
            return std::unexpected(platform::AudioError{});
        },
        [] { return true; }, CaptureEffects::none(), EarlyCapture::defaultUnclaimedLimit,
        EarlyCapture::defaultClaimTimeout, "com.marlet.bench.capture-start");
    capture->setKeys(
        {EarlyCapture::Key::forDictation(54, 0x100000, true, true), EarlyCapture::Key{61, 0x80000, 0}});
    capture->setRecording(true);
    const std::int64_t keyCode = state.range(0);
    const auto date = platform::Clock::active().now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            capture->handleKey(platform::EventType::flagsChanged, keyCode, 0x100010, false, date));
    }
}
BENCHMARK(BM_EarlyCaptureHandleKey)->Arg(54)->Arg(56);

// The speaking time of ten minutes of 16 kHz mono: bursts of speech between pauses.
static void BM_SpeechSecondsOfTenMinutes(benchmark::State& state) {
    constexpr std::uint32_t rate = 16000;
    const std::uint32_t samples = 600 * rate;
    std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x01\0", 8) +
                      std::string("\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0", 12) + "data" + std::string(4, '\0');
    const std::uint32_t dataBytes = samples * 2;
    for (int i = 0; i < 4; ++i) {
        wav[40 + i] = static_cast<char>((dataBytes >> (8 * i)) & 0xFF);
        wav[4 + i] = static_cast<char>(((dataBytes + 36) >> (8 * i)) & 0xFF);
    }
    wav.reserve(wav.size() + dataBytes);
    for (std::uint32_t n = 0; n < samples; ++n) {
        const bool speaking = (n / (rate / 2)) % 3 != 2; // 1 s of speech, then 0.5 s of pause
        const auto value = static_cast<std::int16_t>(
            speaking ? 8000 * std::sin(n * 0.07) : static_cast<double>((n * 2654435761u) % 41) - 20);
        wav += static_cast<char>(value & 0xFF);
        wav += static_cast<char>((value >> 8) & 0xFF);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpeechLevels::speechSeconds(std::string_view(wav)));
    }
}
BENCHMARK(BM_SpeechSecondsOfTenMinutes)->Unit(benchmark::kMillisecond);
