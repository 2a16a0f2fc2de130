#include "meetings/capture/MeetingChannel.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/store/MeetingVoiceID.hpp"
#include "meetings/windows/MeetingSpeech.hpp"
#include "meetings/windows/MeetingStitch.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>

using namespace marlet;

namespace {

struct MeetingsSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};

    MeetingsSetting() { platform::Environment::current().set("TMPDIR", home.path().string()); }
};

// An hour of one channel: speech of 8 s, quiet of 3 s, over and over.
std::filesystem::path hourOfChannel(const std::filesystem::path& folder) {
    auto path = folder / "mic.wav";
    std::ofstream out(path, std::ios::binary);
    out << std::string(44, '\0');
    std::vector<std::int16_t> second(16000);
    for (int s = 0; s < 3600; ++s) {
        bool speaking = s % 11 < 8;
        for (int i = 0; i < 16000; ++i) {
            second[static_cast<std::size_t>(i)] =
                speaking ? static_cast<std::int16_t>(3000 * std::sin(i * 0.05)) : 0;
        }
        out.write(reinterpret_cast<const char*>(second.data()),
                  static_cast<std::streamsize>(second.size() * 2));
    }
    return path;
}

// The baseline of the levels: reading the same hour into memory at once.
void BM_ReadHourWhole(benchmark::State& state) {
    MeetingsSetting setting;
    auto path = hourOfChannel(setting.home.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Files::read(path, std::size_t{1} << 30));
    }
}
BENCHMARK(BM_ReadHourWhole)->Unit(benchmark::kMillisecond);

void BM_LevelsOfAnHour(benchmark::State& state) {
    MeetingsSetting setting;
    auto path = hourOfChannel(setting.home.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingSpeech::levels(path));
    }
}
BENCHMARK(BM_LevelsOfAnHour)->Unit(benchmark::kMillisecond);

void BM_RegionsOfAnHour(benchmark::State& state) {
    std::vector<double> levels(36000);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        levels[k] = (k / 10) % 11 < 8 ? 0.05 : 0.0;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingSpeech::regions(levels, -45, 2.0, 0.4));
    }
}
BENCHMARK(BM_RegionsOfAnHour)->Unit(benchmark::kMicrosecond);

// An hour in 68 windows of 60 s, 53 s apart, two words a second, the overlaps heard alike.
void BM_StitchAnHour(benchmark::State& state) {
    std::vector<MeetingWindow::Slot> slots;
    std::vector<std::vector<MeetingWord>> windows;
    for (int w = 0; w * 53 < 3600; ++w) {
        double start = w * 53.0;
        slots.push_back({start, start + 60, w > 0});
        std::vector<MeetingWord> words;
        for (double t = start; t < start + 60; t += 0.5) {
            words.push_back(MeetingWord{"w" + std::to_string(static_cast<int>(t * 2)), t, t + 0.4, 0.9});
        }
        windows.push_back(std::move(words));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingStitch::stitch(windows, slots));
    }
}
BENCHMARK(BM_StitchAnHour)->Unit(benchmark::kMillisecond);

std::filesystem::path thousandMeetings(const std::filesystem::path& root) {
    for (int i = 0; i < 1000; ++i) {
        auto folder = root / ("2026-03-05 14-" + std::to_string(1000 + i));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "mic.wav") << std::string(44 + 32000 * (i % 20), '\0');
        std::ofstream(folder / "transcript.md") << "# Встреча\n\n**00:01 Вы:** hi\n";
    }
    return root;
}

// The baseline of the listing: the root's names alone.
void BM_ListNames1000(benchmark::State& state) {
    MeetingsSetting setting;
    auto root = thousandMeetings(setting.home.path() / "Meetings");
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Files::list(root));
    }
}
BENCHMARK(BM_ListNames1000)->Unit(benchmark::kMillisecond);

void BM_ListAndShortTest1000(benchmark::State& state) {
    MeetingsSetting setting;
    auto root = thousandMeetings(setting.home.path() / "Meetings");
    for (auto _ : state) {
        int shortOnes = 0;
        for (const auto& folder : MeetingStore::folders(root)) {
            shortOnes += MeetingStore::isShort(folder, nullptr, false) ? 1 : 0;
        }
        benchmark::DoNotOptimize(shortOnes);
    }
}
BENCHMARK(BM_ListAndShortTest1000)->Unit(benchmark::kMillisecond);

void BM_Match10Voices200Prints(benchmark::State& state) {
    std::mt19937 random(70);
    std::normal_distribution<double> normal;
    auto embedding = [&] {
        std::vector<double> v(256);
        for (auto& x : v) {
            x = normal(random);
        }
        return v;
    };
    std::vector<MeetingVoiceID::Print> prints;
    for (int i = 0; i < 200; ++i) {
        prints.push_back({"person " + std::to_string(i), embedding(), {}, "m"});
    }
    std::vector<std::pair<std::string, std::vector<double>>> voices;
    for (int i = 0; i < 10; ++i) {
        voices.emplace_back("Собеседник " + std::to_string(i + 1), embedding());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingVoiceID::match(voices, prints, MeetingVoiceID::threshold));
    }
}
BENCHMARK(BM_Match10Voices200Prints)->Unit(benchmark::kMicrosecond);

std::vector<float> secondOf48kStereo() {
    std::vector<float> samples(96000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.1f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    }
    return samples;
}

// The baseline of a drain: the converter alone, made once, turning a second of 48 kHz stereo into
// 16 kHz mono.
void BM_ConvertSecond48kStereo(benchmark::State& state) {
    MeetingsSetting setting;
    platform::AudioFormat from{48000, 2, platform::AudioFormat::Sample::float32, true};
    platform::AudioFormat to{16000, 1, platform::AudioFormat::Sample::int16, true};
    auto converter = platform::AudioConverter::make(from, to);
    auto samples = secondOf48kStereo();
    auto input = platform::PCMBuffer::make(from, 48000);
    auto output = platform::PCMBuffer::make(to, 16000 + 1024);
    for (auto _ : state) {
        input->assign(samples.data(), 48000);
        output->setFrameLength(16000 + 1024);
        bool given = false;
        converter->convert(
            *output,
            [&](std::uint32_t, platform::AudioConverter::InputStatus& status) -> const platform::PCMBuffer* {
                if (given) {
                    status = platform::AudioConverter::InputStatus::noDataNow;
                    return nullptr;
                }
                given = true;
                status = platform::AudioConverter::InputStatus::haveData;
                return &*input;
            });
        benchmark::DoNotOptimize(output->frameLength());
    }
}
BENCHMARK(BM_ConvertSecond48kStereo)->Unit(benchmark::kMillisecond);

// A second of 48 kHz stereo fed in 10 ms chunks and drained: ring, level matcher, conversion and
// the file (the drain runs through a source change of the same format, which also makes a converter).
void BM_FeedAndDrainSecond48kStereo(benchmark::State& state) {
    MeetingsSetting setting;
    platform::AudioFormat format{48000, 2, platform::AudioFormat::Sample::float32, true};
    auto channel = MeetingChannel::create("microphone", setting.home.path() / "mic.wav", format).value();
    auto samples = secondOf48kStereo();
    double host = 0;
    for (auto _ : state) {
        for (int chunk = 0; chunk < 100; ++chunk) {
            channel->feed(samples.data() + chunk * 960, 480, format, host);
            host += 0.01;
        }
        (void)channel->replaceSource(format);
    }
    channel->stop();
}
BENCHMARK(BM_FeedAndDrainSecond48kStereo)->Unit(benchmark::kMillisecond);

} // namespace
