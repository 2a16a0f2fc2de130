// Worker decoding of a 60 s tone-speech capture, as a real-time factor (decode seconds per audio
// second), against the bare codec decoding the same audio; and SHA-256 of a 10-minute capture as the
// worker hashes it (16000-byte pieces) against one pass over the same bytes.

#include "NativeASRCommand.hpp"
#include "NativeASRParakeetBackend.hpp"
#include "NativeASRWorkerSession.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Platform.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace marlet;

namespace {

// Both the length the fixture is cut to and the divisor of the real-time factor, so the two change
// together.
constexpr double fixtureSeconds = 60;

// About 60 s of tone speech.
const std::vector<float>& fixture() {
    // Built on the first call and kept for the life of the process, so every benchmark decodes the
    // same samples and callers may hold the reference.
    static const std::vector<float> audio = [] {
        const std::string sentence = "The worker decodes this sentence window by window, 0123456789. ";
        std::string text;
        std::vector<float> out;
        // Each turn encodes the whole text again, one sentence longer, rather than joining
        // separately encoded pieces; the loop ends at the first length of 960000 samples or more.
        while (out.size() < fixtureSeconds * 16000) {
            text += sentence;
            out = *tone::ToneSpeech::encode(text);
        }
        // Cuts the overshoot to exactly 60 × 16000 = 960000 samples, which may end the audio in
        // the middle of a sentence.
        out.resize(static_cast<size_t>(fixtureSeconds * 16000));
        return out;
    }();
    return audio;
}

// Writes the fixture to a file on the first call and returns the same path afterwards. The process
// id in the name keeps two benchmark runs at the same time from sharing a file.
std::string capturePath() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("marlet-speech-bench-" + std::to_string(::getpid()) + ".wav");
        const auto written = tone::ToneWave::write(p.string(), fixture());
        if (!written) {
            // A throw leaves the static uninitialised, so a later call would try the write again.
            throw std::runtime_error(written.error());
        }
        return p.string();
    }();
    return path;
}

// Call after the timing loop, with the seconds summed over all iterations: 1.8 s over 3 iterations
// is 1.8 / 60 / 3 = 0.01, and anything below 1 is faster than real time.
void reportRealTimeFactor(benchmark::State& state, double seconds) {
    state.counters["rtf"] =
        benchmark::Counter(seconds / fixtureSeconds / static_cast<double>(state.iterations()));
}

void BM_ToneCodecWholeFile60s(benchmark::State& state) {
    fixture(); // made once, outside the timing
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tone::ToneSpeech::decode(fixture()));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    reportRealTimeFactor(state, seconds);
}

void BM_WorkerStreamingSession60s(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    auto backend = NativeASRParakeetBackend::load(MARLET_PARAKEET_LIBRARY, MARLET_PARAKEET_MODEL);
    const std::string path = capturePath();
    const std::string pcm = tone::ToneWave::pcm16(fixture());
    // The closing message carries the size and hash of the same samples the file was written from;
    // both are worked out here, outside the timing.
    const NativeASRCommand::Json finish{{"bytes", pcm.size()}, {"sha256", platform::Crypto::sha256Hex(pcm)}};
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A session serves one iteration, so its start, finish and close count towards the time,
        // while loading the backend does not.
        auto session =
            NativeASRWorkerSession::start(*backend, {{"id", "bench"}, {"path", path}, {"language", "en"}});
        // Ends only when the session has consumed as many bytes as `pcm` holds, so the file and
        // `pcm` must come from the same fixture.
        while (session->consumed() < static_cast<std::int64_t>(pcm.size())) {
            session->pump(0, true);
        }
        benchmark::DoNotOptimize(session->finish(finish));
        session->close();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    reportRealTimeFactor(state, seconds);
}

// Hands the samples straight to the backend, with no session, file or hash, so the gap to the
// streaming benchmark is the cost of those.
void BM_WorkerStretchDecode60s(benchmark::State& state) {
    auto backend = NativeASRParakeetBackend::load(MARLET_PARAKEET_LIBRARY, MARLET_PARAKEET_MODEL);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(backend->decodeStretch(fixture()));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    reportRealTimeFactor(state, seconds);
}

// The same minute ten times over; the repetition does not matter, since the work of SHA-256
// depends on the length and not the content.
const std::string& tenMinutes() {
    static const std::string pcm = [] {
        const std::string minute = tone::ToneWave::pcm16(fixture());
        std::string out;
        for (int i = 0; i < 10; ++i) {
            out += minute;
        }
        return out;
    }();
    return pcm;
}

void BM_Sha256TenMinuteCaptureOnePass(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Crypto::sha256Hex(tenMinutes()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tenMinutes().size()));
}

void BM_Sha256TenMinuteCaptureAsTheWorkerFeedsIt(benchmark::State& state) {
    // Makes the capture before the loop; the view stays valid because the string behind it is
    // static.
    const std::string_view pcm = tenMinutes();
    for (auto _ : state) {
        platform::Crypto::Sha256 digest;
        for (size_t at = 0; at < pcm.size(); at += 16000) {
            // `substr` shortens the last piece by itself: 40000 bytes would go in as 16000, 16000
            // and 8000. On a view it copies nothing.
            digest.update(pcm.substr(at, 16000));
        }
        benchmark::DoNotOptimize(digest.finishHex());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pcm.size()));
}

} // namespace

// The unit changes only how times are printed; the `rtf` counter is worked out from seconds either
// way.
BENCHMARK(BM_ToneCodecWholeFile60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerStreamingSession60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerStretchDecode60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256TenMinuteCaptureOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256TenMinuteCaptureAsTheWorkerFeedsIt)->Unit(benchmark::kMillisecond);
