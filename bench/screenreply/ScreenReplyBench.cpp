/*
 * Times the stages of a screen reply on made-up data: reading a window's text through
 * accessibility, recognising text in a drawn still, settling look-alike letters, and feeding a
 * growing reply to the live draft. HarvestDesk serves the two accessibility benchmarks, and
 * textStill draws the picture for the two recognition ones. Those two use the shared recogniser
 * and start it before their loop, while the engine's start is timed apart on fresh instances.
 * Inputs are built ahead of the timed loops, so the figures leave that work out.
 */
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "platform/vision/ScriptLookAlikes.hpp"
#include "platform/vision/TextRecognizer.hpp"
#include "screenreply/AXTextHarvester.hpp"
#include "screenreply/ScreenReplyLiveDraft.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

// A window of 6000 elements: rows of a long list, each with its own text.
struct HarvestDesk {
    // Declared first because the constructor launches the app on it; members are destroyed in
    // reverse, so the elements and the app reference go before the desk.
    marlet::testing::BenchDesk desk;
    std::shared_ptr<platform::StandInApp> app;
    std::vector<platform::AXElement> elements;
    HarvestDesk() {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = "com.apple.Notes";
        profile.localizedName = "Notes";
        app = desk.desktop.workspace().launch(profile);
        auto window = app->addWindow("Notes", platform::Rect{{0, 0}, {900, 700}});
        app->modify([&] {
            // 5,999 rows and the window make the 6,000 nodes; elements holds the rows alone.
            for (int i = 0; i < 5999; ++i) {
                auto row = platform::AXNode::make("AXStaticText");
                row->set("AXValue", platform::AXValue("Строка списка номер " + std::to_string(i)));
                window->addChild(row);
                elements.push_back(row->element());
            }
        });
    }
};

// Baseline: one attribute read of every element, what the walk cannot do without.
void BM_ReadEveryValue(benchmark::State& state) {
    HarvestDesk desk;
    auto& ax = desk.desk.desktop.accessibility();
    for (auto _ : state) {
        for (const auto& element : desk.elements) {
            benchmark::DoNotOptimize(ax.copyAttributeValue(element, "AXValue"));
        }
    }
}
BENCHMARK(BM_ReadEveryValue)->Unit(benchmark::kMillisecond);

void BM_HarvestSixThousandNodes(benchmark::State& state) {
    HarvestDesk desk;
    for (auto _ : state) {
        auto harvest = AXTextHarvester::harvest(desk.app->pid(), std::nullopt, false, 1e9);
        benchmark::DoNotOptimize(harvest);
    }
}
BENCHMARK(BM_HarvestSixThousandNodes)->Unit(benchmark::kMillisecond);

// A still of a text window at a pixel size: lines of text, dark on white.
platform::CapturedImage textStill(int width, int height) {
    auto window = platform::AXNode::make("AXWindow");
    const double pointsWide = width / 2.0;
    const double pointsHigh = height / 2.0;
    window->setFrame(platform::Rect{{0, 0}, {pointsWide, pointsHigh}});
    // Frames are in points, two pixels to each. A line is 24 points high, one every 40, and must
    // end above the lower edge: 1600 pixels are 800 points, so y runs from 20 to 740, which is 19
    // lines; 3000 pixels give 37.
    for (double y = 20; y + 24 < pointsHigh; y += 40) {
        auto line = platform::AXNode::make("AXStaticText");
        line->set("AXValue", platform::AXValue(std::string("Отчёт за квартал: выручка 4821 и расходы 1377")));
        line->setFrame(platform::Rect{{20, y}, {pointsWide - 40, 24}});
        window->addChild(line);
    }
    return platform::ui::WindowCaptureDrawer::draw(window, width, height);
}

void BM_EngineStart(benchmark::State& state) {
    for (auto _ : state) {
        // A new recogniser in each iteration, so that no earlier start of the same object shortens
        // this one; its destruction is timed as well.
        platform::TextRecognizer recognizer;
        benchmark::DoNotOptimize(recognizer.start());
    }
}
BENCHMARK(BM_EngineStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Recognize(benchmark::State& state) {
    const auto still = textStill(int(state.range(0)), int(state.range(1)));
    auto& recognizer = platform::TextRecognizer::shared();
    (void)recognizer.start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            recognizer.recognize({still.width, still.height, still.gray.data(), still.width}));
    }
}
BENCHMARK(BM_Recognize)->Args({2000, 1600})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->Iterations(2);

// A reading of 200 lines, Russian and English, with look-alike letters of the other script: what
// settling their scripts costs each recognition (the look-alikes are found once, before the loop).
void BM_SettleLookAlikes(benchmark::State& state) {
    const std::vector<std::string> kinds{"Привет, коллеги, вот счёт за март", "please seпd те the agenda",
                                         "thank yoи, Мне нужно the report", "Купи молоко и cахар до пятницы"};
    std::vector<std::string> reading;
    for (int i = 0; i < 200; ++i) {
        reading.push_back(kinds[std::size_t(i) % kinds.size()]);
    }
    benchmark::DoNotOptimize(platform::ScriptLookAlikes::settled({"a"}, {}));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ScriptLookAlikes::settled(reading, {}));
    }
}
BENCHMARK(BM_SettleLookAlikes)->Unit(benchmark::kMicrosecond);

// A text window under noise, the picture that takes the engine longest, at the capture's cap of
// 12 MP: read within the recogniser's pixel budget (range(0), in pixels) and, with range(1), stopped
// at a deadline of that many seconds on the real clock.
void BM_RecognizeNoisyWindow(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    auto still = textStill(4000, 3000);
    // A fixed seed gives the same noise at each run, so the runs with and without a deadline read
    // the same picture.
    std::uint32_t seed = 12345;
    for (auto& pixel : still.gray) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte decides and the byte below it is the grey value. 40 of 256 values pass,
        // about 16% of the pixels. The first step gives 87,628,868, whose top byte is 5, so the
        // first pixel becomes 57. The 32-bit arithmetic wraps, which is defined for unsigned
        // numbers.
        if ((seed >> 24) < 40) {
            pixel = std::uint8_t(seed >> 16);
        }
    }
    auto& recognizer = platform::TextRecognizer::shared();
    (void)recognizer.start();
    platform::TextRecognizer::Limits limits;
    limits.pixelBudget = std::size_t(state.range(0));
    for (auto _ : state) {
        // The deadline is a point in uptime, not a length of time, so it is set anew right before
        // each recognition. With 0 in range(1) the limit keeps its default.
        if (state.range(1) > 0) {
            limits.deadline = platform::Clock::active().uptime() + double(state.range(1));
        }
        benchmark::DoNotOptimize(
            recognizer.recognize({still.width, still.height, still.gray.data(), still.width}, limits));
    }
}
BENCHMARK(BM_RecognizeNoisyWindow)
    ->Args({platform::TextRecognizer::defaultPixelBudget, 0})
    ->Args({platform::TextRecognizer::defaultPixelBudget, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Baseline: copying the reply once per step.
void BM_CopyReplyPerStep(benchmark::State& state) {
    const std::string reply = [] {
        std::string text;
        while (text.size() < 8000) {
            text += "Спасибо, встреча в силе. ";
        }
        return text;
    }();
    for (auto _ : state) {
        // Steps are 20 bytes here, so the reply of 8,008 bytes makes 400 copies. A cut may fall
        // inside a two-byte letter, which does not matter because the copy is not read as text.
        for (std::size_t end = 20; end <= reply.size(); end += 20) {
            std::string copy = reply.substr(0, end);
            benchmark::DoNotOptimize(copy);
        }
    }
}
BENCHMARK(BM_CopyReplyPerStep);

void BM_NextChunkOverAStreamedReply(benchmark::State& state) {
    std::string reply;
    while (platform::Text::graphemeCount(reply) < 8000) {
        reply += "Спасибо, встреча в силе. ";
    }
    const auto characters = platform::Text::graphemeBoundaries(reply);
    for (auto _ : state) {
        std::string written;
        for (std::size_t end = 20; end < characters.size(); end += 20) {
            // characters holds byte offsets, so the view ends on a whole character without
            // copying, 20 characters further at each step.
            const std::string_view desired(reply.data(), characters[end]);
            if (auto piece = ScreenReplyLiveDraft::nextChunk(desired, written, false)) {
                // written carries over to the next step, so nextChunk is given what the earlier
                // steps wrote; a step without a piece leaves it unchanged.
                written += *piece;
            }
        }
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_NextChunkOverAStreamedReply);

} // namespace
