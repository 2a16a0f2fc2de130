#pragma once

// A click as a person meets it the first time after a launch, beside the same click warm. The
// library's own count of a benchmark's iterations runs it again and again in one process until the
// figures settle, and each run finds what the runs before it drew (layers, shadows, text layouts,
// fonts, pictures) still kept: what it reports is the click made for the hundredth time. So each click
// is registered twice: "<name>FirstPass", a fixed count of clicks in a single run that first lets go
// of what the process drew before, as the app does once no window shows a picture, and then sets up
// only what the person has before the first click (the page as opened, drawn once); and `name`, the
// warm figure. In a run of the whole program the first pass comes before its warm twin, so none of its
// own warm runs has drawn for it; run alone (`--benchmark_filter='^<name>FirstPass/'`, the fixed count
// ending its name in "/iterations:20") it is the first thing the process draws. `scripts/first-pass` runs each in a process of its own.
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/render/DrawingCaches.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace marlet::bench {

// The clicks a first pass times.
inline constexpr int firstPassClicks = 20;

// Nothing kept of what the process drew before, as in the app once no window shows a picture. The
// caches are the thread's; the platform is there only for the release to run in.
inline void letGoOfWhatWasDrawn() {
    platform::Platform releasing{std::make_shared<platform::ManualClock>()};
    platform::ui::DrawingCaches::release();
}

inline bool registerClick(const std::string& name, void (*click)(benchmark::State&)) {
    benchmark::RegisterBenchmark((name + "FirstPass").c_str(),
                                 [click](benchmark::State& state) {
                                     letGoOfWhatWasDrawn();
                                     click(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(firstPassClicks);
    benchmark::RegisterBenchmark(name.c_str(), click)->Unit(benchmark::kMillisecond);
    return true;
}

} // namespace marlet::bench

// Registers the click benchmark `click` and its first pass, as BENCHMARK does a benchmark.
#define CLICK_BENCHMARK(click)                                                                               \
    [[maybe_unused]] static const bool click##Registered = ::marlet::bench::registerClick(#click, click)
