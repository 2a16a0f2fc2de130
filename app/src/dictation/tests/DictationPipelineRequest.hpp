#pragma once

// What the pipeline tests share: a request for one capture file, and the run of the manual clock
// until that dictation finished.
#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationTiming.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "tests/support/AdvanceClockUntil.hpp"

#include <filesystem>
#include <vector>

namespace marlet::testing {

// Timing begins now on `clock`; each finish the pipeline reports is added to `finishes`.
inline DictationPipeline::Request
pipelineRequest(const std::filesystem::path& file, platform::ManualClock& clock,
                std::vector<DictationVisualCompletion>& finishes,
                std::optional<DictationContext> context = DictationContext{"com.example.Editor", "Editor"}) {
    DictationPipeline::Request made;
    made.recordingURL = file;
    made.timing = DictationTiming::shared().beginRequest(std::nullopt, clock.now(), clock.uptime());
    made.context = std::move(context);
    made.finish = [&finishes](DictationVisualCompletion state) { finishes.push_back(state); };
    return made;
}

// Moves the clock in 0.1 s steps (`advanceClockUntil`) until the dictation finished (at most 30 s),
// then past every timer it left.
inline void runUntilFinished(platform::ManualClock& clock,
                             const std::vector<DictationVisualCompletion>& finishes) {
    (void)advanceClockUntil(clock, [&] { return !finishes.empty(); }, {0.1, 30});
    clock.advance(30);
}

} // namespace marlet::testing
