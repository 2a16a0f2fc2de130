// The statistics page's share sheet and help card against their goals: the full-size story card the
// sheet's preview draws at every evaluation (a fact toggle shows only after it; goal under 100 ms),
// beside the whole sheet evaluated, laid out and drawn at 2× with its post preview; the PNG encoding of
// Copy, for the post and the story; and one step of the help card's slider, the card rebuilt, laid
// out and drawn at 2× (goal under 16 ms). Each notes its median and 95th and 99th percentiles.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/SliderControl.hpp"
#include "settings/V4State.hpp"
#include "settings/home/V4HelpCard.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/home/V4ShareSheet.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// A busy month in a fresh home, shown through the statistics override.
struct ShareBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PrefsState st;
    V4State v4;
    V4Palette p = V4Palette::current(ui::ColorScheme::light);

    ShareBenchSetting() {
        platform::Environment::current().set("TMPDIR", home.path().string());
        MonthlyStatsMonth record;
        record.dictatedWords = 12345;
        record.meetingSeconds = 3 * 3600;
        record.layoutCorrections = 42;
        record.typingGapHistogram = {{200, 50}};
        record.measuredBenefitTypingCharacters = 40000;
        record.activeDays = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        record.measuredCappedDictatedCharacters = 9000;
        record.measuredCappedSpeechWorkSeconds = 500;
        record.measuredCappedProcessingSeconds = 100;
        platform::Date month = st.statsMonth.get();
        st.statsSnapshotOverride = MonthlyStatsSnapshot{month, record, {}, false, false};
    }
    V4ShareSheet sheet() { return {&st, &v4, p}; }
};

V4ShareSheet::Choices choices(V4ShareFormat format) {
    V4ShareSheet::Choices chosen;
    chosen.format = format;
    return chosen;
}

} // namespace

static void BM_ShareStoryPreviewCard(benchmark::State& state) {
    ShareBenchSetting setting;
    V4ShareSheet sheet = setting.sheet();
    bench::timeEach(state, [&] {
        benchmark::DoNotOptimize(V4ShareSheet::renderCard(sheet.shareImage(choices(V4ShareFormat::story))));
    });
}
BENCHMARK(BM_ShareStoryPreviewCard)->Unit(benchmark::kMillisecond);

static void BM_ShareSheetEvaluationLayoutAndDraw(benchmark::State& state) {
    ShareBenchSetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(setting.sheet());
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2));
    });
}
BENCHMARK(BM_ShareSheetEvaluationLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_ShareCopyPngEncoding(benchmark::State& state) {
    ShareBenchSetting setting;
    auto format = static_cast<V4ShareFormat>(state.range(0));
    std::optional<ui::Bitmap> card = V4ShareSheet::renderCard(setting.sheet().shareImage(choices(format)));
    bench::timeEach(state, [&] { benchmark::DoNotOptimize(card->pngData()); });
}
BENCHMARK(BM_ShareCopyPngEncoding)
    ->Arg(static_cast<int>(V4ShareFormat::post))
    ->Arg(static_cast<int>(V4ShareFormat::story))
    ->Unit(benchmark::kMillisecond);

static void BM_HelpCardSliderStepRebuildLayoutAndDraw(benchmark::State& state) {
    ShareBenchSetting setting;
    V4StatsModel model(*setting.st.statsSnapshotOverride, setting.st.statsMonth.get());
    V4HelpCard card{V4Help::howcount, {{600, 40}, {16, 16}}, V4State::windowSize, model, setting.p, [] {}};
    ui::ImageRenderer renderer(card);
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2));
    auto& slider = static_cast<ui::SliderControl&>(
        *ui::hostedControl(*ui::findByIdentifier(*renderer.graph().root(), "help-speed")));
    double speed = 120;
    bench::timeEach(state, [&] {
        speed = speed >= 500 ? 120 : speed + 2;
        slider.value->set(speed);
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2));
    });
}
CLICK_BENCHMARK(BM_HelpCardSliderStepRebuildLayoutAndDraw);
