// The Voice commands, Proofreading, Layout auto-fix, Layout exceptions and Dictionary pages against the
// 16 ms of one frame: each page built, laid out and drawn at 2× in the 900 × 640 window from scratch,
// as when the person opens it, with the median and 95th and 99th percentiles of its wall time. The
// exceptions page holds a full list of 500 words; the dictionary 200 replacement rules and 60 learned
// corrections. The window around a page that is only its title is the baseline in the same run.
#include "bench/settings/FrameTiming.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// Members are constructed from top to bottom and destroyed in reverse, so the temporary home and
// the platform exist before the state objects and outlast them. Keep that order when adding a
// member.
struct FeaturePagesSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PrefsState st;
    V4State v4;
    // Both effects are empty callbacks, so nothing happens when a page calls them.
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    // The body runs after every member is built, so the two environment variables are set only
    // once the state objects already exist.
    FeaturePagesSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
        st.commandKey.set(ShortcutBinding::modifierOnly(61));
        st.punctuationKey.set(ShortcutBinding::modifierOnly(60));
        st.commandRoute.set(ScreenCommandRoute::personalCodex);
        st.codexLoginState.set(CodexLoginState::signedInChatGPT);
        st.globalSignatureEnabled.set(true);
        st.globalSignature.set("Anna Petrova");

        std::vector<std::string> words;
        // Gives 500 distinct entries, word0 to word499.
        for (int i = 0; i < 500; ++i) {
            words.push_back("word" + std::to_string(i));
        }
        st.layoutWordExclusions.set(std::move(words));
        // This text is fixed, not counted from the list above: a change to the loop's bound needs
        // the same change here and in the exclusions benchmark's name.
        st.layoutWordCount.set("Words: 500 of 500.");
        // The two apps differ in mode, so the list holds both an off and an obvious row.
        st.layoutExcludedApps.set({{"com.example.code", "Code", std::nullopt, LayoutAppMode::off},
                                   {"com.example.term", "Terminal", std::nullopt, LayoutAppMode::obvious}});
        st.layoutExclusionCandidates.set({{"com.example.figma", "Figma", std::nullopt, LayoutAppMode::off},
                                          {"com.example.notes", "Notes", std::nullopt, LayoutAppMode::off}});

        std::string rules;
        // All the rules go into one string, one per line; for i = 7 the line is "short7 = the full
        // text number 7".
        for (int i = 0; i < 200; ++i) {
            rules += "short" + std::to_string(i) + " = the full text number " + std::to_string(i) + "\n";
        }
        st.replacementsText.set(std::move(rules));
        st.vocabText.set("Marlet\nParakeet\nKubernetes");
        st.myWordsText.set("Marlet, Torvane");
        // The corrections go into the shared store rather than a member of this struct. Each pair
        // is distinct, heard0 with meant0 up to heard59 with meant59, and all have the same
        // application scope.
        for (int i = 0; i < 60; ++i) {
            DictationLearningStore::shared().learnRule(LearnedDictationReplacement(
                "heard" + std::to_string(i), "meant" + std::to_string(i), DictationLearningScope::application,
                "com.example.notes", "Notes"));
        }
    }
};

// The setting is built and the page opened before the timed loop, so neither is in the figures.
// Iterations share that one setting; only the renderer and its view tree are new each time, so
// whatever the process keeps from earlier drawing can make later iterations faster than the first,
// which timeEach notes separately as first_ms.
void featurePageFirstDrawing(benchmark::State& state, V4Page page) {
    FeaturePagesSetting setting;
    setting.v4.open(page);
    bench::timeEach(state, [&] {
        // The root takes pointers into the setting, which must therefore outlive the renderer. The
        // renderer is destroyed inside the step, so its teardown is timed too.
        ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
        // At scale 2 the 900 × 640 window becomes 1800 × 1280 pixels. DoNotOptimize keeps the
        // unused picture from being optimized away.
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}

} // namespace

// Takes the same path as the pages below with only the page differing, so its figures compare
// directly with theirs.
static void BM_FeatureWindowWithTitledPageFirstDrawBaseline(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::home);
}
// No iteration count is fixed, so the library chooses it and may call the function several times,
// each call building a new setting.
BENCHMARK(BM_FeatureWindowWithTitledPageFirstDrawBaseline)->Unit(benchmark::kMillisecond);

static void BM_CommandsPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::commands);
}
BENCHMARK(BM_CommandsPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_ImprovePageFirstBuildLayoutAndDraw(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::improve);
}
BENCHMARK(BM_ImprovePageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_LayoutPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::layout);
}
BENCHMARK(BM_LayoutPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_ExclusionsPageWith500WordsFirstBuildLayoutAndDraw(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::exclusions);
}
BENCHMARK(BM_ExclusionsPageWith500WordsFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

// The 200 and 60 in the name repeat the bounds of the setting's loops and must be changed with
// them.
static void BM_WordsPageWith200RulesAnd60LearnedFirstBuildLayoutAndDraw(benchmark::State& state) {
    featurePageFirstDrawing(state, V4Page::words);
}
BENCHMARK(BM_WordsPageWith200RulesAnd60LearnedFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);
