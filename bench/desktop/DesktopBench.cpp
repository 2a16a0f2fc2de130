#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>

using namespace marlet::platform;

namespace {

constexpr int keyPresses = 50000; // a key-down and a key-up each: 100,000 events

// Types keyPresses letters into the text editor and waits until the field holds them all.
void typeIntoEditor(benchmark::State& state, bool throughTap) {
    Platform platform(std::make_shared<SystemClock>());
    Desktop& desktop = Desktop::current();
    auto editor = StandInApps::launchTextEditor(desktop.workspace());
    auto field = editor->focusedField();

    RunLoop* loop = nullptr;
    Semaphore started;
    Thread tapThread("com.marlet.bench.input-tap", [&] {
        loop = &RunLoop::current();
        loop->perform([&] { started.signal(); });
        loop->run();
    });
    started.wait();
    std::shared_ptr<EventTap> tap;
    if (throughTap) {
        EventMask keys = eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp);
        tap = desktop.inputEvents().createTap(
            TapLocation::session, TapPlacement::headInsert, TapOptions::active, keys,
            [](EventTap&, EventType, const Event& e) { return std::optional(e); });
        tap->addToRunLoop(*loop);
    }
    for (auto _ : state) {
        editor->modify([&] { field->setValue(""); });
        for (int i = 0; i < keyPresses; ++i) {
            desktop.inputEvents().tapKey(KeyCode::a);
        }
        while (editor->fieldValue().size() < static_cast<std::size_t>(keyPresses)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * keyPresses);
    loop->stop();
}

} // namespace

// 100,000 physical key events through an active tap on its own thread's run loop into a field.
static void BM_KeyEventsThroughTapIntoField(benchmark::State& state) {
    typeIntoEditor(state, true);
}
BENCHMARK(BM_KeyEventsThroughTapIntoField)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same events straight to the field, no tap on the way.
static void BM_KeyEventsIntoFieldWithoutTap(benchmark::State& state) {
    typeIntoEditor(state, false);
}
BENCHMARK(BM_KeyEventsIntoFieldWithoutTap)->Unit(benchmark::kMillisecond)->UseRealTime();
