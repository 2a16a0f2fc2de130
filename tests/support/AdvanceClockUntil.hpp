#pragma once

#include "platform/runtime/ManualClock.hpp"

#include <functional>

namespace marlet::testing {

// The real time an answer from outside may take before the test fails naming it: it only ends a
// hang.
inline constexpr double answerCeilingSeconds = platform::ManualClock::workCeilingSeconds;

// How `advanceClockUntil` moves the manual clock: `step` seconds at a time, `clockSeconds` at most,
// an awaited answer given `ceilingSeconds` of real time.
struct ClockSteps {
    double step = 0.01;
    double clockSeconds = 60;
    double ceilingSeconds = answerCeilingSeconds;
};

// The one way a test moves the manual clock while the app works with the world outside the process
// (child processes, servers). Before each step every answer the app awaits from outside
// (`platform::AwaitedAnswer`) is let come, the main loop running meanwhile; while the app polls for
// one on the clock, the step first waits its own length in real time. The step then runs the work due
// at the new instant on every runtime thread (`ManualClock::advance`). So no deadline of the app runs
// out while its answer is on its way, however loaded the machine. `done` is asked before each step and
// while an answer is awaited; false when `clockSeconds` passed first, or when an answer did not come
// within `ceilingSeconds`, a failure of the test that names it.
bool advanceClockUntil(platform::ManualClock& clock, const std::function<bool()>& done,
                       ClockSteps steps = {});
// Moves the clock on by `seconds` so.
void advanceClockBy(platform::ManualClock& clock, double seconds, double step = 0.01);

} // namespace marlet::testing
