#include "accessibility/AXText.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "clipboard/PasteboardSnapshot.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DictationEditorSearch.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationLeadingSpace.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

// The caret in the middle of a field of `size` bytes of prose.
DeliveryRepair::FieldSnapshot fieldOf(std::size_t size) {
    std::string value;
    while (value.size() < size) {
        value += "the quick brown fox jumps over the lazy dog, ";
    }
    value.resize(size);
    return {value, static_cast<std::int64_t>(size / 2), 0, std::nullopt};
}

using Desk = marlet::testing::BenchDesk;

} // namespace

// The spacing decision reads at most 256 units on each side of the caret, whatever the field's size;
// the caret's offset is still located from the field's start.
static void BM_SpacedIn20Characters(benchmark::State& state) {
    const auto field = fieldOf(20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DictationLeadingSpace::spaced("next words", field));
    }
}
BENCHMARK(BM_SpacedIn20Characters);

static void BM_SpacedIn1MB(benchmark::State& state) {
    const auto field = fieldOf(1 << 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DictationLeadingSpace::spaced("next words", field));
    }
}
BENCHMARK(BM_SpacedIn1MB);

// A 300-character text that is not in a 100 KB field: containment, then the fuzzy search of the
// field's last 1456 characters.
static void BM_PresenceOf300In100KB(benchmark::State& state) {
    const std::string text = fieldOf(300).value;
    const std::string value = fieldOf(100 * 1024).value + "x";
    std::string missing = text;
    for (std::size_t i = 0; i < missing.size(); i += 20) {
        missing[i] = '#';
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DeliveryRepair::presence(missing, value));
    }
}
BENCHMARK(BM_PresenceOf300In100KB)->Unit(benchmark::kMillisecond);

static void BM_SnapshotOf10MBImage(benchmark::State& state) {
    Desk desk;
    auto item = platform::PasteboardItem::make();
    item->setData(std::string(platform::Pasteboard::pngType), std::string(10 << 20, '\x42'));
    item->setData(std::string(platform::Pasteboard::stringType), "caption");
    desk.desktop.pasteboard().writeFrom(4242, {item});
    for (auto _ : state) {
        benchmark::DoNotOptimize(Paste::snapshotPasteboard(desk.desktop.pasteboard()));
    }
}
BENCHMARK(BM_SnapshotOf10MBImage)->Unit(benchmark::kMillisecond);

// 200 characters as marked Unicode key events, until the stand-in editor's field holds them.
static void BM_Type200Characters(benchmark::State& state) {
    Desk desk;
    auto editor = platform::StandInApps::launchTextEditor(desk.desktop.workspace());
    const std::string text(200, 'a');
    for (auto _ : state) {
        LayoutSwitcher::shared().typeText(text, TextWriteOrigin::dictation, false);
        desk.clock->runUntilIdle();
    }
    benchmark::DoNotOptimize(editor->fieldValue());
}
BENCHMARK(BM_Type200Characters)->Unit(benchmark::kMillisecond);

// A window of 4096 groups around one text area, walked with the window-editor read's budget.
static void BM_EditorSearchOver4096Nodes(benchmark::State& state) {
    Desk desk;
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.example.Canvas";
    auto app = desk.desktop.workspace().launch(profile);
    auto window = app->addWindow("Canvas", platform::Rect{{100, 100}, {600, 400}});
    app->modify([&] {
        for (int i = 0; i < 4094; ++i) {
            window->addChild(platform::AXNode::make("AXGroup"));
        }
    });
    app->addField({.multiline = true}, window);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DictationLeadingSpace::readEditor(app->pid()));
    }
}
BENCHMARK(BM_EditorSearchOver4096Nodes)->Unit(benchmark::kMillisecond);

// The baseline of the target check: one read of the editor's focused element.
static void BM_FocusedElementRead(benchmark::State& state) {
    Desk desk;
    auto editor = platform::StandInApps::launchTextEditor(desk.desktop.workspace());
    for (auto _ : state) {
        benchmark::DoNotOptimize(AXText::focusedElementOfApp(editor->pid()));
    }
}
BENCHMARK(BM_FocusedElementRead);

// A whole check of a focused text field, through the check queue and back to the main thread: one
// focus read decides it.
static void BM_TargetCheckOnTextField(benchmark::State& state) {
    Desk desk;
    auto editor = platform::StandInApps::launchTextEditor(desk.desktop.workspace());
    int done = 0;
    for (auto _ : state) {
        DeliveryTargetCheck::perform(editor->pid(), "com.apple.TextEdit", true, true,
                                     [&](const DeliveryTargetCheck::Result&) { ++done; });
        desk.clock->advance(DeliveryTargetCheck::deadlineSeconds); // lets the spent deadline go
    }
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_TargetCheckOnTextField)->Unit(benchmark::kMicrosecond);

// A page of 5000 elements without input: the walk stops at its budget of 4096.
static void BM_PageWalkOver4096Elements(benchmark::State& state) {
    Desk desk;
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.google.Chrome";
    auto app = desk.desktop.workspace().launch(profile);
    app->addWindow("Page", platform::Rect{{100, 100}, {800, 600}});
    platform::StandInWebPage page(app);
    page.addText(4999);
    const auto root = page.root()->element();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DeliveryTargetCheck::readPageInputs(root));
    }
}
BENCHMARK(BM_PageWalkOver4096Elements)->Unit(benchmark::kMillisecond);

// The dictation key press on the main thread: the request is made and its lookup queued, nothing more.
static void BM_FocusRequestBegin(benchmark::State& state) {
    Desk desk;
    platform::StandInApps::launchTextEditor(desk.desktop.workspace());
    desk.clock->runUntilIdle();
    for (auto _ : state) {
        auto request = DictationFocusRequest::begin(std::nullopt, [](auto) {});
        state.PauseTiming();
        request->stopPreparing();
        desk.clock->advance(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FocusRequestBegin)->Unit(benchmark::kMicrosecond);
