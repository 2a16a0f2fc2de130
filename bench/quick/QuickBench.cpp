#include "ai/CodexTaskMode.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickReplyCoordinator.hpp"
#include "screenreply/ReplyCommand.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

// Prose with a number every few words, up to `length` characters.
std::string numberedText(std::size_t length, int seed) {
    std::string text;
    std::size_t characters = 0;
    for (int i = 0; characters < length; ++i) {
        const std::string piece = "Встреча " + std::to_string((i * 7 + seed) % 500) +
                                  " в 10:" + std::to_string(10 + i % 50) + ", цена 1 000 руб. ";
        text += piece;
        characters += platform::Text::graphemeCount(piece);
    }
    return text;
}

const std::string& replyText() {
    static const std::string text = numberedText(8000, 3);
    return text;
}
const std::string& sourceText() {
    static const std::string text = numberedText(12000, 0);
    return text;
}

// A spoken request of 3000 characters that names no task until its last words.
const std::string& longIntent() {
    static const std::string text = [] {
        std::string intent = "ответь на это письмо ";
        while (platform::Text::graphemeCount(intent) < 2970) {
            intent += "вежливо и коротко про facebook ";
        }
        return intent + "и поставь напоминание";
    }();
    return text;
}

void NewNumbersOfAReplyAgainstItsSource(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickReplyCoordinator::newNumbers(replyText(), sourceText()));
    }
}
BENCHMARK(NewNumbersOfAReplyAgainstItsSource);

// Baseline: converting both texts to UTF-16, which every scan of them starts with.
void ConvertingReplyAndSource(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::toUtf16(replyText()));
        benchmark::DoNotOptimize(platform::Text::toUtf16(sourceText()));
    }
}
BENCHMARK(ConvertingReplyAndSource);

void TriggerAndTaskModeOfALongRequest(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplyTrigger::match(longIntent()));
        benchmark::DoNotOptimize(CodexTaskModes::detect(longIntent()));
    }
}
BENCHMARK(TriggerAndTaskModeOfALongRequest);

// Baseline: lower-casing the request once, as the task mode does first.
void LowercasingTheRequest(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::lowercased(longIntent()));
    }
}
BENCHMARK(LowercasingTheRequest);

} // namespace
