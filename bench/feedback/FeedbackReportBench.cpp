/*
 * Times the text work behind the diagnostic report on made-up data: the whole build, a build with
 * an empty context, the learning pass alone, and the scrub of one line. Each benchmark sets up a
 * temporary home and a platform and writes its log lines before the timed loop starts. The context
 * and the log share their names and numbering, so the sanitizer meets in the lines the very
 * applications, home folder and computer name it was given.
 */
#include "feedback/FeedbackDiagnosticReportText.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace marlet;

namespace {

namespace ReportText = FeedbackDiagnosticReport;
using App = FeedbackLogSanitizer::App;

// Sorts its own copy and rounds to the nearest index: for 15 values, 0.95 gives 0.95 × 14 + 0.5 =
// 13.8, so index 13. The values must not be empty, since size() - 1 would wrap around.
double rankIn(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

void withReportTail(benchmark::internal::Benchmark* bench) {
    // With 15 repetitions p95 is the second slowest and p99 (14.36, so index 14) the slowest;
    // changing the number shifts what both mean.
    bench->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return rankIn(v, 0.95); })
        ->ComputeStatistics("p99", [](const std::vector<double>& v) { return rankIn(v, 0.99); });
}

struct ReportBenchHome {
    // Declared before the platform, so the temporary home exists before the platform is made and
    // outlasts it.
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
};

// A Mac with 300 applications, 20 volumes and 200 meetings.
FeedbackLogSanitizer::Context busyMac() {
    FeedbackLogSanitizer::Context context;
    context.homeDirectory = "/Users/anna";
    context.userNames = {"Anna Berg", "anna"};
    context.computerNames = {"Anna’s MacBook Pro", "Annas-MBP.local", "Annas-MBP"};
    for (int i = 0; i < 20; ++i) {
        context.volumeNames.push_back("Volume " + std::to_string(i));
    }
    for (int i = 0; i < 200; ++i) {
        // The offsets of 10 keep days (10 to 27) and minutes (10 to 59) at two digits; the closing
        // number keeps all 200 names distinct.
        context.meetingNames.push_back("2026-01-" + std::to_string(10 + i % 18) + " 10-" +
                                       std::to_string(10 + i % 50) + " Meeting " + std::to_string(i));
    }
    context.audioDevices = {{"MacBook Pro Microphone", "built-in", true, false},
                            {"MacBook Pro Speakers", "built-in", false, true},
                            {"Anna’s AirPods Pro", "bluetooth", true, true}};
    for (int i = 0; i < 300; ++i) {
        context.apps.push_back(
            App{"com.maker" + std::to_string(i) + ".App", {"Maker App " + std::to_string(i)}, std::nullopt});
    }
    // A constant answer, so no look at an application enters the figures.
    context.technology = [](const App&) { return FeedbackAppTechnology::native; };
    return context;
}

// 300 lines of about 300 bytes, as the app writes them.
std::vector<std::string> busyLog() {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        std::string line =
            "12:00:" + std::to_string(10 + i % 50) + " ax/write: Maker App " + std::to_string(i % 300) +
            " — inserted 42 chars (live, Maker App " + std::to_string((i * 7) % 300) +
            ") into /Users/anna/Documents/Project " + std::to_string(i) +
            "/notes.txt on Annas-MBP via https://api.example.com/v1/x?id=" + std::to_string(i) +
            " from 192.168.1." + std::to_string(i % 250) + " bundle com.maker" + std::to_string(i % 300) +
            ".App said «some dictated words» token aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1";
        // Counts bytes, not characters; the shorter text is padded with spaces.
        line.resize(300, ' ');
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The report's background work without the file and system reads: the sanitizer made, the learning
// pass, the scrub of 300 lines and the layout.
static void BM_BuildReport(benchmark::State& state) {
    ReportBenchHome setting;
    const auto lines = busyLog();
    const std::vector<ReportText::Section> sections = {{"app", {{"version", "1.4.2"}, {"build", "release"}}}};
    for (auto _ : state) {
        // Made anew in each pass, so nothing learned carries over; building the context is timed
        // too.
        FeedbackLogSanitizer sanitizer(busyMac());
        benchmark::DoNotOptimize(ReportText::render(sections, {ReportText::LogTail::Kind::lines, lines}, sanitizer));
    }
}
BENCHMARK(BM_BuildReport)->Apply(withReportTail)->Unit(benchmark::kMillisecond);

// Baseline: the same report with a context that knows nothing of the Mac.
static void BM_BuildReportBaselineEmptyContext(benchmark::State& state) {
    ReportBenchHome setting;
    const auto lines = busyLog();
    for (auto _ : state) {
        FeedbackLogSanitizer sanitizer(FeedbackLogSanitizer::Context{});
        benchmark::DoNotOptimize(ReportText::render({}, {ReportText::LogTail::Kind::lines, lines}, sanitizer));
    }
}
BENCHMARK(BM_BuildReportBaselineEmptyContext)->Apply(withReportTail)->Unit(benchmark::kMillisecond);

static void BM_LearnPass(benchmark::State& state) {
    ReportBenchHome setting;
    const auto lines = busyLog();
    for (auto _ : state) {
        FeedbackLogSanitizer sanitizer(busyMac());
        sanitizer.learn(lines);
        benchmark::DoNotOptimize(sanitizer);
    }
}
BENCHMARK(BM_LearnPass)->Apply(withReportTail)->Unit(benchmark::kMillisecond);

static void BM_ScrubOneLine(benchmark::State& state) {
    ReportBenchHome setting;
    const auto lines = busyLog();
    FeedbackLogSanitizer sanitizer(busyMac());
    // Learning is done once, outside the loop, so that only sanitize is timed.
    sanitizer.learn(lines);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sanitizer.sanitize(lines[17]));
    }
}
BENCHMARK(BM_ScrubOneLine)->Apply(withReportTail)->Unit(benchmark::kMicrosecond);
