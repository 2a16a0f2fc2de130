#include "bench/layout/LayoutModelsFolder.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "polish/PolishCorrectorClient.hpp"
#include "polish/PolishSelect.hpp"
#include "polish/PolishTerms.hpp"
#include "polish/PolishUnderline.hpp"
#include "polish/PunctuationMerge.hpp"
#include "tests/support/BenchDesk.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;

namespace {

struct PolishSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PolishSetting() { platform::Environment::current().set("TMPDIR", home.path().string()); }
};

// About 4000 characters of the person's text and the corrector's answer for it: commas, ё and a
// capital at each sentence start.
std::pair<std::string, std::string> paragraph() {
    std::string person;
    std::string answer;
    while (platform::Text::graphemeCount(person) < 4000) {
        person += "привет как дела еще раз шол домой и сказал что все хорошо ";
        answer += "Привет, как дела, ещё раз шёл домой и сказал, что всё хорошо. ";
    }
    return {person, answer};
}

// The baseline: cutting both texts into characters, which every step of the merge does at least once.
void BM_GraphemesOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::graphemes(person));
        benchmark::DoNotOptimize(platform::Text::graphemes(answer));
    }
}
BENCHMARK(BM_GraphemesOf4000Characters)->Unit(benchmark::kMillisecond);

// The read-back after a proved paste looks for the correction in the whole value of a field of 100 K
// UTF-16 units; the correction sits at the end, and its words recur all through the field.
void BM_LocateInA100KBField(benchmark::State& state) {
    std::u16string value;
    while (value.size() < 100 * 1024) {
        value += u"привет, как дела ещё раз шёл домой и сказал, что всё хорошо. ";
    }
    const std::u16string correction = u"привет, как дела ещё раз шёл";
    const auto location = static_cast<std::int64_t>(value.size());
    value += correction;
    const auto length = static_cast<std::int64_t>(correction.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolishSelect::locate(correction, value, location, length));
    }
}
BENCHMARK(BM_LocateInA100KBField)->Unit(benchmark::kMicrosecond);

void BM_MergeOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PunctuationMerge::merge(person, answer, {}, {}, {true, true, false}));
    }
}
BENCHMARK(BM_MergeOf4000Characters)->Unit(benchmark::kMillisecond);

void BM_GuardOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    const PolishAnswerGuard::WordTests tests{[](std::string_view) { return false; },
                                             [](std::string_view) { return false; },
                                             [](std::string_view w) { return w == "шёл"; }};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolishAnswerGuard::apply(person, answer, {true, false, true}, tests));
    }
}
BENCHMARK(BM_GuardOf4000Characters)->Unit(benchmark::kMillisecond);

// The underline's diff of a whole 4000-character polish: the character table of both texts, walked
// and widened to words.
void BM_UnderlineChangesOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolishUnderline::changes(person, answer));
    }
}
BENCHMARK(BM_UnderlineChangesOf4000Characters)->Unit(benchmark::kMillisecond);

// A long text with three words corrected, as a polish of a whole document leaves it: the diff's work
// follows the length and the few changes, not the length squared.
void BM_UnderlineChangesOf16000CharactersWithThreeWords(benchmark::State& state) {
    PolishSetting setting;
    std::string person;
    while (platform::Text::graphemeCount(person) < 16000) {
        person += "Привет, как дела, ещё раз шёл домой и сказал, что всё хорошо. ";
    }
    std::string answer = person;
    for (const std::size_t at : {person.size() / 4, person.size() / 2, person.size() * 3 / 4}) {
        const std::size_t word = answer.find("домой", at);
        answer.replace(word, std::string_view("домой").size(), "домоой");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolishUnderline::changes(person, answer));
    }
}
BENCHMARK(BM_UnderlineChangesOf16000CharactersWithThreeWords)->Unit(benchmark::kMillisecond);

// One tick of the underline's timer over twelve marks in the stand-in editor: the field read, each
// mark checked in place, its text bounds asked and its panel placed.
void BM_UnderlineRefreshOfTwelveMarks(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.example.editor";
    profile.localizedName = "Editor";
    auto app = desk.desktop.workspace().launch(profile);
    app->addWindow("Editor", platform::Rect{{100, 100}, {900, 400}});
    auto field = app->addField(platform::TextField::Options{});
    app->focus(field);
    std::string before;
    std::string after;
    for (int i = 0; i < 12; ++i) {
        before += "ишо" + std::to_string(i) + " раз ";
        after += "ещё" + std::to_string(i) + " раз ";
    }
    app->modify([&] { field->setValue(after); });
    PolishUnderline::show(field->element(), 0, before, after);
    if (PolishUnderline::shownPanels().size() != 12) {
        state.SkipWithError("the twelve marks are not shown");
    }
    for (auto _ : state) {
        PolishUnderline::refresh();
    }
    PolishUnderline::clear();
}
BENCHMARK(BM_UnderlineRefreshOfTwelveMarks)->Unit(benchmark::kMicrosecond);

// The guard's protected-word test once the switcher's dictionaries are in: the words of a paragraph,
// each asked as the guard asks it.
void BM_WarmIsProtected(benchmark::State& state) {
    PolishSetting setting;
    LayoutSwitcher switcher;
    switcher.modelsDir = layoutModelsFolder;
    switcher.publishModels(LayoutSwitcher::readModels(layoutModelsFolder, true, {}), false);
    std::vector<std::string> words;
    for (const auto& token : PunctuationMerge::words(paragraph().first)) {
        words.push_back(platform::Text::lowercased(token.word));
    }
    (void)PolishTerms::isProtected(words.front(), switcher);
    for (auto _ : state) {
        for (const auto& word : words) {
            benchmark::DoNotOptimize(PolishTerms::isProtected(word, switcher));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_WarmIsProtected)->Unit(benchmark::kMillisecond);

#ifdef FIXUP_DAEMON_PATH
// The correction daemon on a fixed port with a token table that adds a comma, and the client that
// sends to it.
struct DaemonSetting : PolishSetting {
    std::shared_ptr<platform::Process> daemon;
    DaemonSetting() {
        const auto folder = home.path() / "fred_ct2_int8";
        const auto s = marlet::testing::TokenizerFixture::spell;
        marlet::testing::TokenizerFixture::writeModelFolder(folder, {"привет", " как"},
                                                            {{s("привет"), {s("привет"), ","}}});
        const int port = marlet::testing::freeLoopbackPort();
        platform::Environment::current().set(std::string(CorrectorManager::fixedPortVariable),
                                             std::to_string(port));
        platform::Process::Options options;
        options.executable = FIXUP_DAEMON_PATH;
        options.arguments = {"--port", std::to_string(port), "--model-dir", folder.string()};
        options.environment = platform::Environment::current().all();
        if (auto launched = platform::Process::launch(options)) {
            daemon = launched->process;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (daemon && daemon->isRunning() && std::chrono::steady_clock::now() < deadline &&
               !roundTrip("привет")) {
        }
    }
    ~DaemonSetting() {
        if (daemon) {
            daemon->terminate(2);
        }
    }
    static std::optional<std::string> roundTrip(const std::string& text) {
        bool done = false;
        std::optional<std::string> answer;
        PolishCorrectorClient::requestCorrection(text, [&](std::optional<std::string> corrected) {
            answer = std::move(corrected);
            done = true;
        });
        (void)marlet::testing::runMainUntil([&] { return done; }, 10);
        return answer;
    }
};

// 600 bytes from the client to the daemon and back, the answer on the main queue.
void BM_DaemonRoundTripOf600Bytes(benchmark::State& state) {
    DaemonSetting setting;
    std::string text;
    while (text.size() < 600) {
        text += "привет как дела ";
    }
    text.resize(600);
    if (!setting.roundTrip(text)) {
        state.SkipWithError("the daemon did not answer");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(setting.roundTrip(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DaemonRoundTripOf600Bytes)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
