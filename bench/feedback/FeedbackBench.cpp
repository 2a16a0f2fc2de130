#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackSubmission.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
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

struct BenchHome {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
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
