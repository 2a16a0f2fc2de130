#include "meetings/live/MeetingLive.hpp"
#include "meetings/transcription/MeetingSavedAudio.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <memory>

using namespace marlet;

namespace {

constexpr double hourSeconds = 3600;

struct TranscriptionSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};

    TranscriptionSetting() { platform::Environment::current().set("TMPDIR", home.path().string()); }
};

// `seconds` of one channel: speech of 8 s, quiet of 3 s, over and over.
std::string speechPCM(double seconds) {
    std::string pcm;
    const auto count = static_cast<std::int64_t>(seconds * 16000);
    pcm.reserve(static_cast<std::size_t>(count) * 2);
    for (std::int64_t i = 0; i < count; ++i) {
        const bool speaking = (i / 16000) % 11 < 8;
        const auto v =
            speaking ? static_cast<std::int16_t>(3000 * std::sin(static_cast<double>(i) * 0.05)) : 0;
        pcm += static_cast<char>(v & 0xFF);
        pcm += static_cast<char>((v >> 8) & 0xFF);
    }
    return pcm;
}

std::filesystem::path hourFile(const std::filesystem::path& folder, const std::string& name) {
    auto path = folder / name;
    std::ofstream(path, std::ios::binary) << std::string(44, '\0') << speechPCM(hourSeconds);
    return path;
}

// A recogniser that answers every stretch at once with one word: what is left is the app's share.
void instantWorker(const std::string&, std::int64_t, std::int64_t, const std::string&,
                   std::function<void()> sent, MeetingLive::Done done) {
    if (sent) {
        sent();
    }
    done(NativePilotStretchOutcome{NativePilotStretchOutcome::Decoded{"да", {{"да", 16000, 24000}}}});
}

// The app's share of an hour of two channels on the worker route: reading, hashing and stitching
// every window; "realtime" is the seconds of audio per second of work.
void BM_SavedHourTwoChannelsWorker(benchmark::State& state) {
    TranscriptionSetting setting;
    const auto mic = hourFile(setting.home.path(), "mic.wav");
    const auto system = hourFile(setting.home.path(), "system.wav");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingTranscriber::decodeSavedAudio(
            mic, "microphone", MeetingEngineRoute::Destination::bridge, "ru", instantWorker));
        benchmark::DoNotOptimize(MeetingTranscriber::decodeSavedAudio(
            system, "system", MeetingEngineRoute::Destination::bridge, "ru", instantWorker));
    }
    state.counters["realtime"] = benchmark::Counter(hourSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SavedHourTwoChannelsWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same hour on the Whisper route, to a server that answers at once: the multipart requests and
// the recognition queue join the app's share.
void BM_SavedHourTwoChannelsWhisper(benchmark::State& state) {
    marlet::testing::LoopbackServer whisper;
    whisper.reply(
        "POST", "/inference",
        {200, R"({"segments":[{"words":[{"word":" да","start":1,"end":1.5}]}]})", "application/json"});
    TranscriptionSetting setting;
    platform::Environment::current().set("MARLET_SERVER", whisper.url("/inference"));
    const auto mic = hourFile(setting.home.path(), "mic.wav");
    const auto system = hourFile(setting.home.path(), "system.wav");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingTranscriber::decodeSavedAudio(
            mic, "microphone", MeetingEngineRoute::Destination::whisper, "ru"));
        benchmark::DoNotOptimize(MeetingTranscriber::decodeSavedAudio(
            system, "system", MeetingEngineRoute::Destination::whisper, "ru"));
    }
    state.counters["realtime"] = benchmark::Counter(hourSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SavedHourTwoChannelsWhisper)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Live recognition of two growing channels: one iteration is one second of audio appended to each
// and the four ticks that read, cut and send it.
void BM_LiveSecondOfTwoChannels(benchmark::State& state) {
    TranscriptionSetting setting;
    const auto mic = setting.home.path() / "mic.wav";
    const auto system = setting.home.path() / "system.wav";
    for (const auto& path : {mic, system}) {
        std::ofstream(path, std::ios::binary) << std::string(44, '\0');
    }
    MeetingLive::Options options;
    options.decode = instantWorker;
    options.drafts = false;
    auto live = MeetingLive::create(mic, system, options);
    live->start();
    const std::string second = speechPCM(11 * 60);
    std::size_t at = 0;
    for (auto _ : state) {
        const std::string piece = second.substr(at, 32000);
        at = (at + 32000) % second.size();
        for (const auto& path : {mic, system}) {
            std::ofstream(path, std::ios::binary | std::ios::app) << piece;
        }
        for (int tick = 0; tick < 4; ++tick) {
            setting.clock->advance(MeetingLive::tickSeconds);
        }
        setting.clock->runUntilIdle();
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    live.reset();
    setting.clock->runUntilIdle();
}
BENCHMARK(BM_LiveSecondOfTwoChannels)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::vector<double> chimeSamples(double seconds, double hertz) {
    std::vector<double> samples(static_cast<std::size_t>(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.3 * std::sin(static_cast<double>(i) * hertz * 2 * M_PI / 16000);
    }
    return samples;
}

// The baseline of the chime check: one pass over both recordings.
void BM_SumOneAndThreeSeconds(benchmark::State& state) {
    const auto a = chimeSamples(1, 440);
    const auto b = chimeSamples(3, 440);
    for (auto _ : state) {
        double sum = 0;
        for (double x : a) {
            sum += x * x;
        }
        for (double x : b) {
            sum += x * x;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumOneAndThreeSeconds)->Unit(benchmark::kMicrosecond);

void BM_RepeatScoreOneOverThreeSeconds(benchmark::State& state) {
    const auto a = chimeSamples(1, 440);
    const auto b = chimeSamples(3, 440);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingLive::repeatScore(a, b));
    }
}
BENCHMARK(BM_RepeatScoreOneOverThreeSeconds)->Unit(benchmark::kMicrosecond);

} // namespace
