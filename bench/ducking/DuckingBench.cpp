#include "audio/AudioDuckingLeaseStore.hpp"
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempFolder.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

// A platform on the system clock in a fresh home, with ducking on and the speakers at 62 %.
struct DuckingHome {
    DuckingHome() {
        platform::Environment::current().set("HOME", home.path().string());
        DictationAudioDuckingPreferences::setEnabled(true);
        platform::Audio::current().objects().change(
            platform::AudioDeviceDescription::builtInSpeakersUID,
            {platform::AudioSelector::volumeScalar, platform::AudioScope::output}, 0.62f);
    }
    marlet::testing::TempFolder home{"marlet-ducking-bench"};
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
};

// The bytes of the lease a press writes.
std::string preparedLease() {
    return AudioDuckingLease{1,
                             platform::AudioDeviceDescription::builtInSpeakersUID,
                             0.62f,
                             0.2f,
                             std::nullopt,
                             AudioDuckingMuteState::unmuted,
                             4242,
                             1.8e9,
                             1.8e9,
                             AudioDuckingLease::Phase::prepared}
        .encoded();
}

} // namespace

// A press: recovery finds no lease, the output is checked, the prepared lease is written and synced
// (file and folder) and the target written. The release that puts the volume back is not timed.
static void BM_DuckingBegin(benchmark::State& state) {
    DuckingHome home;
    for (auto _ : state) {
        DictationAudioDucking::begin();
        state.PauseTiming();
        DictationAudioDucking::restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuckingBegin)->Unit(benchmark::kMicrosecond);

// The baseline: the same bytes written atomically to the same place by the foundation.
static void BM_WriteAtomicallyTheSameLease(benchmark::State& state) {
    DuckingHome home;
    const auto file = AudioDuckingLeaseStore::standardFileURL();
    (void)platform::Files::createPrivateFolder(file.parent_path(),
                                               platform::Files::ExistingFolder::tightenMode);
    const std::string bytes = preparedLease();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Files::writeAtomically(file, bytes));
    }
}
BENCHMARK(BM_WriteAtomicallyTheSameLease)->Unit(benchmark::kMicrosecond);
