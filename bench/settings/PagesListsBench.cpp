// The settings pages' long word lists, each with the median and 95th and 99th percentiles of its wall
// time: one keystroke in the Layout exceptions chips field holding 500 chips (the press delivered by the
// stand-in desktop, the chips rebuilt and the 900 × 640 window laid out and drawn at 2×; against the
// 16 ms of one frame); one word added there through the controller with 499 stored, the switcher's
// checks, the list's refresh and the window's redraw included (against 100 ms); and the Dictionary page
// with 500 vocabulary words and 200 replacement rules laid out the first time, then also drawn. The
// exceptions window drawn again without a change is the baseline of the first two.
#include "account/MarletSupabaseAccount.hpp"
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutWordData.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// Letters only, so the switcher takes them: a prefix no language knows and the number in letters.
std::string letterWord(std::string prefix, int number) {
    do {
        prefix += static_cast<char>('a' + number % 26);
        number /= 26;
    } while (number > 0);
    return prefix;
}

std::vector<std::string> letterWords(const std::string& prefix, int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(letterWord(prefix, i));
    }
    return words;
}

// The controller reaches only the layout switcher here; no account is configured.
PrefsWindow::Services switcherOnly() {
    PrefsWindow::Services services;
    services.layoutSwitcher = &LayoutSwitcher::shared();
    services.account = [] { return std::shared_ptr<MarletSupabaseAccount>(); };
    return services;
}

struct ListsBenchSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    ListsBenchSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
    }
};

// The Layout exceptions page in a key window of the app over a controller of its own, with `stored`
// exception words in the switcher's list.
struct ExclusionsWindow : ListsBenchSetting {
    platform::Desktop& desktop = platform::Desktop::current();
    PrefsWindow controller{switcherOnly()};
    std::shared_ptr<ui::HostingWindow> host;

    explicit ExclusionsWindow(int stored) {
        const std::vector<std::string> words = letterWords("zqxv", stored);
        (void)platform::Defaults::standard().set(LayoutWordData::EXC_KEY,
                                                 platform::Defaults::Array(words.begin(), words.end()));
        controller.refreshWordCount();
        controller.v4State().open(V4Page::exclusions);
        host = ui::HostingWindow::make(
            {.title = "Settings", .frame = {{100, 100}, V4State::windowSize}},
            ui::View(V4Root{&controller.state(), &controller.v4State(), &controller, &local}));
        desktop.application().activate();
        host->window().makeKeyAndOrderFront();
        clock->runUntilIdle();
        benchmark::DoNotOptimize(host->render(2));
    }
    ~ExclusionsWindow() {
        host->window().close();
        clock->runUntilIdle();
    }
    // The chips' draft field, the page's only text field.
    ui::TextFieldControl* chipsField() {
        for (ui::Node* node : ui::findAll(*host->graph().root(), [](const ui::Node& n) {
                 return dynamic_cast<ui::TextFieldControl*>(ui::hostedControl(n)) != nullptr;
             })) {
            return dynamic_cast<ui::TextFieldControl*>(ui::hostedControl(*node));
        }
        return nullptr;
    }
    void type(std::uint16_t key) {
        desktop.inputEvents().pressKey(key);
        desktop.inputEvents().releaseKey(key);
        clock->runUntilIdle();
    }
    std::size_t storedWords() { return controller.state().layoutWordExclusions.get().size(); }
};

// Typing a letter and taking it back, one keystroke after the other.
const std::uint16_t chipKeystrokes[] = {platform::KeyCode::a, platform::KeyCode::deleteKey};

} // namespace

static void BM_ExclusionsChipsKeystrokeWith500Chips(benchmark::State& state) {
    ExclusionsWindow window(500);
    ui::TextFieldControl* field = window.chipsField();
    if (window.storedWords() != 500 || !field || !window.host->makeFirstResponder(field)) {
        state.SkipWithError("the 500 chips or their field are missing");
        return;
    }
    // The field focused, as the person sees it before the first keystroke.
    benchmark::DoNotOptimize(window.host->render(2));
    std::size_t next = 0;
    std::optional<std::uint16_t> held;
    bool letterReached = false;
    bench::timeEach(
        state,
        [&] {
            held = chipKeystrokes[next++ % std::size(chipKeystrokes)];
            window.desktop.inputEvents().pressKey(*held);
            window.clock->runUntilIdle();
            benchmark::DoNotOptimize(window.host->render(2));
        },
        [&] {
            if (held) {
                window.desktop.inputEvents().releaseKey(*held);
                window.clock->runUntilIdle();
                letterReached = letterReached || (*held == platform::KeyCode::a && field->text() == "a");
            }
        });
    if (state.iterations() > 1 && !letterReached) {
        state.SkipWithError("the keystrokes do not reach the chips field");
    }
}
CLICK_BENCHMARK(BM_ExclusionsChipsKeystrokeWith500Chips);

static void BM_ExclusionsWordAddedWith499StoredAndRedrawn(benchmark::State& state) {
    ExclusionsWindow window(499);
    if (window.storedWords() != 499) {
        state.SkipWithError("the 499 words were not stored");
        return;
    }
    // The switcher's word data and the spelling service's dictionaries, which the app's launch reads off
    // the main thread (LayoutSwitcher::start) long before a person's first click, read here by a first
    // add and waited for; nothing is drawn.
    window.controller.state().layoutWordInput.set("zqxwarm");
    window.controller.addWordExclusion();
    window.clock->runUntilIdle();
    window.controller.removeWordExclusion("zqxwarm");
    int next = 0;
    std::string added;
    bench::timeEach(
        state,
        [&] {
            window.controller.state().layoutWordInput.set(added);
            window.controller.addWordExclusion();
            window.clock->runUntilIdle();
            benchmark::DoNotOptimize(window.host->render(2));
        },
        [&] {
            if (!added.empty()) {
                window.controller.removeWordExclusion(added);
            }
            added = letterWord("zqxw", next++);
        });
    if (window.storedWords() != 500) {
        state.SkipWithError("the word was not added");
    }
}
CLICK_BENCHMARK(BM_ExclusionsWordAddedWith499StoredAndRedrawn);

static void BM_ExclusionsWindowRedrawBaseline(benchmark::State& state) {
    ExclusionsWindow window(500);
    bench::timeEach(state, [&] { benchmark::DoNotOptimize(window.host->render(2)); });
}
BENCHMARK(BM_ExclusionsWindowRedrawBaseline)->Unit(benchmark::kMillisecond);

namespace {

struct DictionarySetting : ListsBenchSetting {
    PrefsState st;
    V4State v4;

    DictionarySetting() {
        std::string vocabulary;
        for (const std::string& word : letterWords("Term", 500)) {
            vocabulary += word + "\n";
        }
        st.vocabText.set(std::move(vocabulary));
        std::string rules;
        for (int i = 0; i < 200; ++i) {
            rules += "short" + std::to_string(i) + " = the full text number " + std::to_string(i) + "\n";
        }
        st.replacementsText.set(std::move(rules));
        st.myWordsText.set("Marlet, Torvane");
        v4.open(V4Page::words);
    }
    ui::View root() { return V4Root{&st, &v4, nullptr, &local}; }
};

} // namespace

static void BM_WordsPageWith500WordsAnd200RulesFirstLayout(benchmark::State& state) {
    DictionarySetting setting;
    bench::timeEach(state, [&] {
        ui::ViewGraph graph(setting.root());
        benchmark::DoNotOptimize(graph.layout(ui::ProposedSize::of(V4State::windowSize)));
    });
}
BENCHMARK(BM_WordsPageWith500WordsAnd200RulesFirstLayout)->Unit(benchmark::kMillisecond);

static void BM_WordsPageWith500WordsAnd200RulesFirstBuildLayoutAndDraw(benchmark::State& state) {
    DictionarySetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(setting.root());
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}
BENCHMARK(BM_WordsPageWith500WordsAnd200RulesFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);
