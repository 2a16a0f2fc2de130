#include "bench/layout/LayoutModelsFolder.hpp"
#include "input/InputRouter.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

using namespace marlet;

namespace {

// Words at a boundary as people type them: Russian and English, each on its own layout and on the
// other one, short and long, with punctuation and capitals.
const std::vector<std::string> words{
    "ghbdtn",   "привет",  "hello",    "руддщ",    "rfr",   "как", "ltkf",      "дела",      "json",
    "огыщт",    "ntrcn",   "текст",    "world",    "цщкдв", "vjq", "мой",       "cgfcb,j",   "спасибо",
    "Ghbdtn,",  "Привет,", "document", "вщсгьуте", "ytn",   "нет", "программа", "ghjuhfvvf", "keyboard",
    "лунищфкв", "z",       "я",        "vs",       "шт",    "ЬЫ",  "MS",        "пример",
};

struct Fixture {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    LayoutSwitcher switcher;

    Fixture() {
        switcher.words().setModelsDir(layoutModelsFolder);
        switcher.words().publishModels(LayoutWordData::readModels(layoutModelsFolder, true, {}), false);
        switcher.correctionSink = [](const LayoutSwitcher::CorrectionEvent&) {};
    }

    bool judge(const std::string& word) {
        switcher.typing().setRecentLang(std::nullopt);
        switcher.typing().setPrevWord("");
        return switcher.evaluateWord(word, " ", LayoutSwitcher::BufStart::clean, false, false, false);
    }
};

double percentile(std::vector<double> samples, double share) {
    std::ranges::sort(samples);
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

double threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

platform::Event keyDown(std::uint16_t keyCode, std::u16string text) {
    platform::Event event;
    event.type = platform::EventType::keyDown;
    event.setField(platform::EventField::keyboardEventKeycode, keyCode);
    event.setCharacters(std::move(text));
    return event;
}

// Times each call of `step` after `prepare` (untimed) and notes the median and 99th percentile of
// the wall time in microseconds.
void timeEach(benchmark::State& state, const std::function<void()>& prepare,
              const std::function<bool()>& step) {
    std::vector<double> wall;
    for (auto _ : state) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(step());
        wall.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = percentile(wall, 0.5);
    state.counters["p99_us"] = percentile(wall, 0.99);
}

// The switcher on, with live conversion off, as the input tap's last step calls it.
struct KeyFixture : Fixture {
    KeyFixture() {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
        (void)platform::Defaults::standard().set(LayoutSwitcher::LIVE_KEY, false);
    }
    bool handle(const platform::Event& event) { return switcher.handleKeyDown(event, true, true, false); }
};

} // namespace

// Baseline of the three key rows: one key-down through the router with only the input area's own
// steps, what every key costs before any owner sees it.
static void BM_KeyDownBareRouter(benchmark::State& state) {
    KeyFixture fixture;
    InputRouter router;
    const platform::Event letter = keyDown(platform::KeyCode::a, u"a");
    timeEach(
        state, [] {}, [&] { return router.route(letter.type, letter, platform::Date{}, false); });
}
BENCHMARK(BM_KeyDownBareRouter)->Unit(benchmark::kMicrosecond);

// A letter in the middle of a word: the intake's steps and the buffer; with live conversion on, the
// live gates on every key too (an English word on the U.S. source, which never flips).
static void timeMidWordLetter(benchmark::State& state, bool live) {
    KeyFixture fixture;
    (void)platform::Defaults::standard().set(LayoutSwitcher::LIVE_KEY, live);
    const platform::Event letter = keyDown(platform::KeyCode::a, u"a");
    timeEach(
        state,
        [&] {
            // A word of 3 to 48 letters, as typed: the live reading grows with the buffer.
            if (fixture.switcher.typing().buf().size() > 48) {
                LayoutSwitcher::FieldContext raw;
                raw.liveRaw = raw.liveRawPeak = "wor";
                fixture.switcher.live().restoreFrom(raw);
                fixture.switcher.typing().setBuf("wor");
            }
        },
        [&] { return fixture.handle(letter); });
}
static void BM_KeyDownMidWordLetter(benchmark::State& state) {
    timeMidWordLetter(state, false);
}
BENCHMARK(BM_KeyDownMidWordLetter)->Unit(benchmark::kMicrosecond);
static void BM_KeyDownMidWordLetterLive(benchmark::State& state) {
    timeMidWordLetter(state, true);
}
BENCHMARK(BM_KeyDownMidWordLetterLive)->Unit(benchmark::kMicrosecond);

// The space after `ghbdtn`: the judgement, the erase and the retyped word posted, the source asked
// for. Compare with the kept word's space below.
static void BM_KeyDownCorrectedWordSpace(benchmark::State& state) {
    KeyFixture fixture;
    fixture.switcher.correctionSink = nullptr;
    fixture.desktop.inputSources().enable(platform::InputSources::russianID);
    const platform::Event space = keyDown(platform::KeyCode::space, u" ");
    timeEach(
        state,
        [&] {
            fixture.desktop.inputSources().select(platform::InputSources::usID);
            fixture.switcher.selection().cancelPendingLayoutSelection();
            fixture.switcher.typing().setBuf("ghbdtn");
            fixture.switcher.typing().setPrevWord("");
            fixture.switcher.typing().setRecentLang(std::nullopt);
        },
        [&] { return fixture.handle(space); });
}
BENCHMARK(BM_KeyDownCorrectedWordSpace)->Unit(benchmark::kMicrosecond);

// The space after a word that is kept: the boundary with the word's judgement.
static void BM_KeyDownKeptWordSpace(benchmark::State& state) {
    KeyFixture fixture;
    const platform::Event space = keyDown(platform::KeyCode::space, u" ");
    timeEach(
        state,
        [&] {
            fixture.switcher.typing().setBuf("hello");
            fixture.switcher.typing().setPrevWord("");
        },
        [&] { return fixture.handle(space); });
}
BENCHMARK(BM_KeyDownKeptWordSpace)->Unit(benchmark::kMicrosecond);

// One word's decision at a boundary with the models and spelling data in memory (each word once
// before timing, so the spelling checker's answers for it are warm as well). Counters: the median
// and the 99th percentile of the single decisions, in microseconds of wall time and of the thread's
// CPU time (on a shared machine the wall-time tail mostly measures the scheduler).
static void BM_OneWordDecisionWarm(benchmark::State& state) {
    Fixture fixture;
    for (const std::string& word : words) {
        fixture.judge(word);
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& word = words[next++ % words.size()];
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMicroseconds();
        benchmark::DoNotOptimize(fixture.judge(word));
        cpu.push_back(threadCpuMicroseconds() - cpuStart);
        wall.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = percentile(wall, 0.5);
    state.counters["p99_us"] = percentile(wall, 0.99);
    state.counters["cpu_median_us"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
}
BENCHMARK(BM_OneWordDecisionWarm)->Unit(benchmark::kMicrosecond);

// A token of 1 KB at a boundary (a field's text read back whole): English keys whose Russian reading
// is no word, the path that searches the dictionaries for near misses. Compare with the one-word row.
static void BM_OneKilobyteToken(benchmark::State& state) {
    Fixture fixture;
    std::string token;
    while (token.size() < 1024) {
        token += "ghtdtlvbn";
    }
    token.resize(1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.judge(token));
    }
}
BENCHMARK(BM_OneKilobyteToken)->Unit(benchmark::kMicrosecond);

// Baseline: the scoring step alone (each word's readings on both layouts and their n-gram scores),
// the part of a decision every word goes through.
static void BM_ScoringStepOnly(benchmark::State& state) {
    Fixture fixture;
    std::vector<std::pair<std::string, std::string>> heads;
    for (const std::string& word : words) {
        heads.emplace_back(word, fixture.switcher.wordTests().languageOfWord(word).value_or("en"));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [word, language] = heads[next++ % heads.size()];
        benchmark::DoNotOptimize(fixture.switcher.evaluator().scoreReadings(word, language));
    }
}
BENCHMARK(BM_ScoringStepOnly)->Unit(benchmark::kMicrosecond);

// The spelling data read as the launch runs it off the main thread (corpus, open dictionary, typos,
// live prefixes; the file cache is warm after the first iteration).
static void BM_SpellingDataLoad(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutWordData::readSpellCorpus(layoutModelsFolder, {}, {}));
    }
}
BENCHMARK(BM_SpellingDataLoad)->Unit(benchmark::kMillisecond);

// The models read as the launch runs it off the main thread before the spelling data: both n-gram
// models, both frequency lists and the English word beginnings made from them.
static void BM_SwitcherModelsLoad(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutWordData::readModels(layoutModelsFolder, false, {}));
    }
}
BENCHMARK(BM_SwitcherModelsLoad)->Unit(benchmark::kMillisecond);

// The memory the switcher's word data hold once the launch has read them, by the tables' own
// accounting, in MB: the open dictionary (with its strong words), the corpus, the typing context's
// counts (the Russian ones let go once the corpus holds them), the live prefixes and the English
// word beginnings.
static void BM_WordDataBytes(benchmark::State& state) {
    Fixture fixture;
    const LayoutSwitcher& switcher = fixture.switcher;
    std::size_t live = 0;
    for (const auto& [length, beginnings] : switcher.words().contents().livePrefixes) {
        live += beginnings.byteCount();
    }
    std::size_t typing = 0;
    for (const auto& [language, frequencies] : switcher.words().contents().typingContextFrequencies) {
        typing += frequencies.byteCount();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(switcher.words().contents().openWords.size());
    }
    state.counters["open_MB"] = static_cast<double>(switcher.words().contents().openWords.byteCount() +
                                                    switcher.words().contents().openStrong.byteCount()) /
                                1e6;
    state.counters["corpus_MB"] = static_cast<double>(switcher.words().corpusFreq().byteCount()) / 1e6;
    state.counters["typing_MB"] = static_cast<double>(typing) / 1e6;
    state.counters["live_prefixes_MB"] = static_cast<double>(live) / 1e6;
    state.counters["english_beginnings_MB"] =
        static_cast<double>(switcher.words().contents().englishWordBeginnings
                                ? switcher.words().contents().englishWordBeginnings->byteCount()
                                : 0) /
        1e6;
}
BENCHMARK(BM_WordDataBytes)->Iterations(1);

// Six letters replaced by keys (six Backspaces and the six letters of the new word), against the
// same twelve key presses made and posted raw: what the write adds around the posting.
static void BM_ReplaceSixLetters(benchmark::State& state) {
    Fixture fixture;
    fixture.switcher.correctionSink = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.switcher.writes().replaceText(6, "привет"));
    }
}
BENCHMARK(BM_ReplaceSixLetters)->Unit(benchmark::kMicrosecond);

static void BM_PostSixLettersRaw(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        for (int i = 0; i < 6; ++i) {
            benchmark::DoNotOptimize(SyntheticKeys::postEvent(SyntheticKeys::makeEvent(
                platform::EventSourceState::combinedSessionState, platform::KeyCode::deleteKey, true, 0)));
            benchmark::DoNotOptimize(SyntheticKeys::postEvent(SyntheticKeys::makeEvent(
                platform::EventSourceState::combinedSessionState, platform::KeyCode::deleteKey, false, 0)));
        }
        for (const platform::Event& event : LayoutFieldWrites::keyEventsForText("привет", false)) {
            benchmark::DoNotOptimize(SyntheticKeys::postEvent(event));
        }
    }
}
BENCHMARK(BM_PostSixLettersRaw)->Unit(benchmark::kMicrosecond);
