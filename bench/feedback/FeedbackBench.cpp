#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackDiagnosticReportText.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"
#include "feedback/FeedbackSubmission.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace marlet;

namespace {

const auto benchRequestID = *platform::Uuid::parse("0f5e3d2c-1b0a-4987-8654-3210fedcba98");
const FeedbackDiagnostics benchDiagnostics{"1.4.2", "abcdef1", "14.5.0",
                                           CrashDiagnosticEnvironment::Architecture::arm64, 16};

double nearestRank(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// Medians with the slow tail beside them, over repetitions.
void withTail(benchmark::internal::Benchmark* bench) {
    bench->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return nearestRank(v, 0.95); })
        ->ComputeStatistics("p99", [](const std::vector<double>& v) { return nearestRank(v, 0.99); });
}

// 4000 characters as a person writes them: Cyrillic, Latin, slashes and quotes, line breaks.
std::string longMessage() {
    constexpr std::string_view sentence = "Панель мигает / flickers при \"тёмной\" теме.\n";
    std::string message;
    while (platform::Text::graphemeCount(message) + platform::Text::graphemeCount(sentence) <= 4000) {
        message += sentence;
    }
    return message + std::string(4000 - platform::Text::graphemeCount(message), 'x');
}

FeedbackDraft draftOf(std::string message) {
    FeedbackDraft draft;
    draft.message = std::move(message);
    draft.contact = "person@example.org";
    return draft;
}

// A report of about 100 KB: a head and log lines, the newest last.
std::string largeReport() {
    std::string report = "marlet diagnostic report v1\napp version=1.4.2\n--- log ---\n";
    for (int line = 0; report.size() < 100 * 1024; ++line) {
        report += "12:00:" + std::to_string(line % 60) +
                  " dictation: phase=deliver request=" + std::to_string(line) + "\n";
    }
    return report;
}

// The report is made off the main thread, and reads its secrets there: the benchmark's thread is not
// the platform's main one, which a thread of its own makes.
std::unique_ptr<platform::Platform> platformMadeElsewhere() {
    std::unique_ptr<platform::Platform> made;
    std::thread([&] {
        made = std::make_unique<platform::Platform>(std::make_shared<platform::ManualClock>());
    }).join();
    return made;
}

struct BenchHome {
    marlet::testing::TempHome home;
    std::unique_ptr<platform::Platform> platform = platformMadeElsewhere();
};

} // namespace

// Encoding a 4000-character message with its details: the body of every send.
static void BM_EncodeSubmission(benchmark::State& state) {
    BenchHome setting;
    const auto submission =
        FeedbackSubmission::make(draftOf(longMessage()), benchRequestID, benchDiagnostics, {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(submission->encoded());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * submission->encoded()->size()));
}
BENCHMARK(BM_EncodeSubmission)->Apply(withTail)->Unit(benchmark::kMicrosecond);

// Baseline: the JSON library's own writer over the same body, which sorts but does not escape "/".
static void BM_EncodeBaselineLibraryWriter(benchmark::State& state) {
    BenchHome setting;
    const auto submission =
        FeedbackSubmission::make(draftOf(longMessage()), benchRequestID, benchDiagnostics, {});
    const auto body = platform::Json::parse(*submission->encoded());
    for (auto _ : state) {
        benchmark::DoNotOptimize(body.dump());
    }
}
BENCHMARK(BM_EncodeBaselineLibraryWriter)->Apply(withTail)->Unit(benchmark::kMicrosecond);

// The fitting loop at its worst: a 100 KB report beside a message that leaves room for none, so every
// budget is cut and encoded before the report is left out. 2320 flags of 28 bytes each fill the body.
std::string fullMessage() {
    const std::string flag = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    std::string message;
    for (int character = 0; character < 2320; ++character) {
        message += flag;
    }
    return message;
}

static void BM_FitReportWorst(benchmark::State& state) {
    BenchHome setting;
    const auto draft = draftOf(fullMessage());
    const std::string report = largeReport();
    for (auto _ : state) {
        auto made = FeedbackSubmission::make(draft, benchRequestID, benchDiagnostics, report, true);
        if (!made || made->diagnosticReport) {
            state.SkipWithError("the report was expected to be left out");
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_FitReportWorst)->Apply(withTail)->Unit(benchmark::kMicrosecond);

// Baseline: the same submission made without a report.
static void BM_FitBaselineNoReport(benchmark::State& state) {
    BenchHome setting;
    const auto draft = draftOf(fullMessage());
    for (auto _ : state) {
        auto made = FeedbackSubmission::make(draft, benchRequestID, benchDiagnostics, {}, true);
        if (!made) {
            state.SkipWithError("the message was expected to fit");
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_FitBaselineNoReport)->Apply(withTail)->Unit(benchmark::kMicrosecond);

// Attaching a 25 MiB video and reading its verified bytes for the upload: two passes over the file.
static void BM_MakeAndVerifyVideo(benchmark::State& state) {
    BenchHome setting;
    const std::string bytes = platform::Crypto::randomBytes(25 * 1024 * 1024);
    const auto path = setting.home.path() / "clip.mp4";
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        auto attachment = FeedbackAttachment::make(path);
        auto data = attachment->verifiedData();
        if (!data) {
            state.SkipWithError("the video was refused");
        }
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MakeAndVerifyVideo)->Apply(withTail)->Unit(benchmark::kMillisecond);

// Baseline: one SHA-256 over the same bytes in memory, the least either pass must do.
static void BM_VideoBaselineDigestInMemory(benchmark::State& state) {
    const std::string bytes = platform::Crypto::randomBytes(25 * 1024 * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Crypto::sha256(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_VideoBaselineDigestInMemory)->Apply(withTail)->Unit(benchmark::kMillisecond);

namespace {

using App = FeedbackLogSanitizer::App;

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
        line.resize(300, ' ');
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The report's background work without the file and system reads: the sanitizer made, the learning
// pass, the scrub of 300 lines and the layout.
static void BM_BuildReport(benchmark::State& state) {
    BenchHome setting;
    const auto lines = busyLog();
    const std::vector<FeedbackDiagnosticReport::Section> sections = {
        {"app", {{"version", "1.4.2"}, {"build", "release"}}}};
    for (auto _ : state) {
        FeedbackLogSanitizer sanitizer(busyMac());
        benchmark::DoNotOptimize(FeedbackDiagnosticReport::render(
            sections, {FeedbackDiagnosticReport::LogTail::Kind::lines, lines}, sanitizer));
    }
}
BENCHMARK(BM_BuildReport)->Apply(withTail)->Unit(benchmark::kMillisecond);

// Baseline: the same report with a context that knows nothing of the Mac.
static void BM_BuildReportBaselineEmptyContext(benchmark::State& state) {
    BenchHome setting;
    const auto lines = busyLog();
    for (auto _ : state) {
        FeedbackLogSanitizer sanitizer(FeedbackLogSanitizer::Context{});
        benchmark::DoNotOptimize(FeedbackDiagnosticReport::render(
            {}, {FeedbackDiagnosticReport::LogTail::Kind::lines, lines}, sanitizer));
    }
}
BENCHMARK(BM_BuildReportBaselineEmptyContext)->Apply(withTail)->Unit(benchmark::kMillisecond);

static void BM_LearnPass(benchmark::State& state) {
    BenchHome setting;
    const auto lines = busyLog();
    for (auto _ : state) {
        FeedbackLogSanitizer sanitizer(busyMac());
        sanitizer.learn(lines);
        benchmark::DoNotOptimize(sanitizer);
    }
}
BENCHMARK(BM_LearnPass)->Apply(withTail)->Unit(benchmark::kMillisecond);

static void BM_ScrubOneLine(benchmark::State& state) {
    BenchHome setting;
    const auto lines = busyLog();
    FeedbackLogSanitizer sanitizer(busyMac());
    sanitizer.learn(lines);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sanitizer.sanitize(lines[17]));
    }
}
BENCHMARK(BM_ScrubOneLine)->Apply(withTail)->Unit(benchmark::kMicrosecond);
