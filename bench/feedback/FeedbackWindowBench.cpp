// The feedback window and the account page against the 16 ms of one frame, each drawn at 2× over the
// glow as their windows show them: the feedback window's first layout and draw (620 × 576), the switch
// from its form to its preview, one more character in the message redrawn, and the account page's
// first layout and draw (900 × 640, signed in), with the median and 95th and 99th percentiles.
#include "bench/settings/FrameTiming.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "design/V4Glow.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/V4FeedbackSheetView.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/account/V4AccountPage.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace marlet;

namespace {

namespace ui = platform::ui;

constexpr ui::Size feedbackWindowSize{620, 576};

// Takes every submission and never answers: nothing here sends.
class UnansweredTransport final : public FeedbackTransport {
public:
    void submit(FeedbackSubmission, Completion) override {}
};

struct FeedbackWindowSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    std::shared_ptr<V4FeedbackSheet> sheet;

    FeedbackWindowSetting() {
        FeedbackService::Providers providers;
        providers.diagnostics = [] {
            return FeedbackDiagnostics{"1.4.2", "abcdef1", "14.5.0", FeedbackDiagnostics::Architecture::arm64,
                                       16};
        };
        providers.reportPreview = [](FeedbackDiagnosticReport::Completion completion) {
            completion("marlet diagnostic report v1\napp: version=1.4.2 build=abcdef1\nlog:\n12:00:01 "
                       "dictation: started in <app-1>\n");
        };
        sheet = std::make_shared<V4FeedbackSheet>(
            std::make_shared<FeedbackService>(std::make_shared<UnansweredTransport>(), std::move(providers)),
            [] {}, [](bool) {}, std::make_shared<FeedbackFormSession>());
        sheet->pickCategory(FeedbackCategory::idea);
        sheet->setMessage("The orb flickers when I switch spaces during dictation.");
        sheet->setContact("anna@example.test");
    }
    std::shared_ptr<ui::HostingWindow> open() const {
        const V4Palette p(false, MarletMaterialPalette::current());
        auto window = ui::HostingWindow::make(
            {.frame = {{0, 0}, feedbackWindowSize}},
            ui::ZStack(ui::Alignment::center(),
                       {V4Glow{false}, ui::View(V4FeedbackSheetView{sheet, p})
                                           .frame(feedbackWindowSize.width, feedbackWindowSize.height)})
                .foreground(p.ink()));
        benchmark::DoNotOptimize(window->render(2));
        return window;
    }
};

} // namespace

static void BM_FeedbackWindowFirstLayoutAndDraw(benchmark::State& state) {
    FeedbackWindowSetting setting;
    bench::timeEach(state, [&] { benchmark::DoNotOptimize(setting.open()); });
}
BENCHMARK(BM_FeedbackWindowFirstLayoutAndDraw)->Unit(benchmark::kMillisecond);

// The form back before each switch, untimed.
static void BM_FeedbackFormToPreview(benchmark::State& state) {
    FeedbackWindowSetting setting;
    auto window = setting.open();
    bench::timeEach(
        state,
        [&] {
            setting.sheet->showPreview();
            benchmark::DoNotOptimize(window->render(2));
        },
        [&] {
            setting.sheet->backToForm();
            benchmark::DoNotOptimize(window->render(2));
        });
}
BENCHMARK(BM_FeedbackFormToPreview)->Unit(benchmark::kMillisecond);

// What a key typed into the message editor does to the form: the draft one character longer, the
// window drawn again.
static void BM_FeedbackMessageKeystrokeRedrawn(benchmark::State& state) {
    FeedbackWindowSetting setting;
    auto window = setting.open();
    std::string message = setting.sheet->fields().message;
    bench::timeEach(state, [&] {
        message += message.size() % 7 == 0 ? ' ' : 'a';
        setting.sheet->setMessage(message);
        benchmark::DoNotOptimize(window->render(2));
    });
}
// The same hundred characters typed on any machine.
BENCHMARK(BM_FeedbackMessageKeystrokeRedrawn)->Unit(benchmark::kMillisecond)->Iterations(100);

static void BM_AccountPageFirstLayoutAndDraw(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    V4State v4;
    v4.info.set({true, "anna@example.test"});
    const V4Palette p = V4Palette::current(ui::ColorScheme::light);
    bench::timeEach(state, [&] {
        auto window = ui::HostingWindow::make(
            {.frame = {{0, 0}, V4State::windowSize}},
            ui::ZStack(
                ui::Alignment::topLeading(),
                {V4Glow{false},
                 ui::View(V4AccountPage{
                     .v4 = &v4, .p = p, .signOut = [] {}, .manageAccount = [] {}, .deleteAccount = [] {}})})
                .foreground(p.ink()));
        benchmark::DoNotOptimize(window->render(2));
    });
}
BENCHMARK(BM_AccountPageFirstLayoutAndDraw)->Unit(benchmark::kMillisecond);
